// Shop rules: products, crates, spells, free resets, loyalty and the offer.
#include "world/shop.h"

#include <algorithm>
#include <cmath>

#include "app/tutorial.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "world/counter.h"
#include "world/player_wallet.h"
#include "world/vacation.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {

namespace {

// Applies the shop's rules to the one world record: each call reads the clock and WorldData::S
// afresh, so apart from the once-per-run offer flag nothing is remembered here. Purchases check
// and take Pearls first, then add the goods through counter::Add, then save. Timed effects are
// stored as end times and compared with the current time, while daily and weekly claims store the
// day or week number of the last claim and are open whenever that number differs. Without a
// record, queries fall back to neutral values and actions do nothing.
WorldSave* World() { return WorldData::S ? &*WorldData::S : nullptr; }

int SpellIndex(Spell s) { return static_cast<int>(s); }

// Must hold before a spell is cast to an index: a negative value would become a huge std::size_t.
bool ValidSpell(Spell s) { return SpellIndex(s) >= 0 && SpellIndex(s) < SpellCount; }

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

int Shop::Day() { return WorldData::DayNumber(); }

int Shop::Week() { return WorldData::ShopWeek(); }

// ---- Products ----

int Product::BonusPercent() const {
    if (kind != ProductKind::Pearls) return 0;
    // Compares the pack with the rate of the smallest one, 80 Pearls for 0.99, or about 80.808 per
    // unit of price. For 13000 Pearls at 99.99 the base is about 8080, the ratio 1.609, and the
    // result 61.
    return num::RoundToInt((static_cast<float>(pearls) / (price * 80.80808f) - 1.0f) * 100.0f);
}

// Grant does not repeat these checks, so the caller has to ask here first.
bool Shop::CanBuy(const Product& p) {
    const WorldSave* w = World();
    if (!w) return false;
    switch (p.kind) {
        case ProductKind::Pass: return !PassActive();
        case ProductKind::Starter: return !w->starterBought;
        default: return true;
    }
}

int Shop::Grant(const Product& p) {
    WorldSave* w = World();
    if (!w) return 0;
    // Read before any points are added, because the return value is the difference. From 0 points,
    // a product worth 1000 points returns 1.
    const int levelBefore = TroveLevel();
    if (p.pearls > 0) PlayerWallet::AddPearls(p.pearls);
    if (p.gold > 0) w->gold = counter::Add(w->gold, p.gold);
    if (p.kind == ProductKind::Starter) {
        w->starterBought = true;
        int& barriers = counter::EntryToWrite(w->spells, static_cast<std::size_t>(Spell::Barrier));
        barriers = counter::Add(barriers, 1);
    } else if (p.kind == ProductKind::Pass) {
        // The term counts from now and replaces the old end time rather than extending it.
        w->passUntil = WorldData::Now() + PassDays * 86400.0;
        // Marks today as claimed, so the first daily Pearls come on the next UTC day, not on top
        // of the Pearls just granted.
        w->passDay = Day();
    }
    w->trovePoints = counter::Add(w->trovePoints, p.trovePoints);
    WorldData::Save();
    return TroveLevel() - levelBefore;
}

bool Shop::PassActive() {
    const WorldSave* w = World();
    return w && WorldData::Now() < w->passUntil;
}

int Shop::PassDaysLeft() {
    if (!PassActive()) return 0;
    const float days = static_cast<float>((World()->passUntil - WorldData::Now()) / 86400.0);
    // Rounds up, so a started day still counts: 36 hours left shows as 2, and the last minute as
    // 1.
    return num::CeilToInt(days);
}

// Only the last claimed day is kept, so missed days do not add up.
bool Shop::PassReady() { return PassActive() && World()->passDay != Day(); }

void Shop::ClaimPass() {
    if (!PassReady()) return;
    World()->passDay = Day();
    PlayerWallet::AddPearls(PassDaily);
    WorldData::Save();
}

// ---- Crates ----

int Shop::CrateGold(const Crate& c) {
    // Income is per second here, hence 3600 times the hours. With 0.5 gold per second a one-hour
    // crate gives 1800; with 0.1 it would give 360, so its minimum of 1000 applies. Without a
    // player city the income is 0 and the minimum is paid.
    return std::max(c.minimum, num::RoundToInt(WorldData::Income() * 3600.0f * c.hours));
}

bool Shop::BuyCrate(const Crate& c) {
    WorldSave* w = World();
    if (!w || PlayerWallet::Pearls() < c.pearls) return false;
    PlayerWallet::SpendPearls(c.pearls);
    w->gold = counter::Add(w->gold, CrateGold(c));
    WorldData::Save();
    return true;
}

// ---- Spells ----

bool Shop::BuySpell(const SpellDef& d) {
    WorldSave* w = World();
    if (!w || !ValidSpell(d.type) || PlayerWallet::Pearls() < d.pearls) return false;
    PlayerWallet::SpendPearls(d.pearls);
    int& owned = counter::EntryToWrite(w->spells, static_cast<std::size_t>(d.type));
    owned = counter::Add(owned, 1);
    WorldData::Save();
    return true;
}

int Shop::Owned(Spell s) {
    WorldSave* w = World();
    if (!w || !ValidSpell(s)) return 0;
    return std::max(0, counter::Entry(w->spells, static_cast<std::size_t>(s)));
}

bool Shop::SpellActive(Spell s) {
    const WorldSave* w = World();
    // The stored list may be shorter than SpellCount; a spell without an entry counts as not
    // running.
    if (!w || !ValidSpell(s) || static_cast<std::size_t>(SpellIndex(s)) >= w->spellUntil.size()) return false;
    return WorldData::Now() < w->spellUntil[static_cast<std::size_t>(s)];
}

float Shop::SpellLeft(Spell s) {
    // SpellActive has already checked the record, the range and the list length, which the direct
    // access below relies on.
    if (!SpellActive(s)) return 0.0f;
    return static_cast<float>(World()->spellUntil[static_cast<std::size_t>(s)] - WorldData::Now());
}

// Depends on the order of the enum: a new timed spell has to come before the resets.
bool Shop::IsReset(Spell s) { return SpellIndex(s) > SpellIndex(Spell::LuckyNets); }

std::string Shop::UseSpell(Spell s) {
    if (IsReset(s)) return "Tap a beaten island, hideout or the Leviathan on the map to use this.";
    WorldSave* w = World();
    if (!w || !ValidSpell(s) || Owned(s) <= 0) return "You have none of these.";
    // Refused before the count goes down, so the Barrier is not used up.
    if (s == Spell::Barrier && Vacation::Active()) return "You're already protected while on vacation.";
    const std::size_t i = static_cast<std::size_t>(s);
    counter::EntryToWrite(w->spells, i) -= 1;
    double& until = counter::EntryToWrite(w->spellUntil, i);
    // A second use extends a running spell instead of restarting it: with 300 s of Tailwind left,
    // another 900 s gives 1200 s. An end time in the past is raised to now first, so idle time is
    // not deducted.
    until = std::max(until, WorldData::Now()) + static_cast<double>(Spells[i].seconds);
    if (s == Spell::Barrier) {
        // The city carries its own shield time; the maximum keeps a longer shield from being cut
        // short.
        if (CityData* city = WorldData::Player()) city->shieldUntil = std::max(city->shieldUntil, until);
    }
    WorldData::Save();
    return {};
}

float Shop::TailwindSpeed() { return SpellActive(Spell::Tailwind) ? 1.25f : 1.0f; }

int Shop::LootMultiplier() { return SpellActive(Spell::LuckyNets) ? 2 : 1; }

bool Shop::Protected() { return SpellActive(Spell::Barrier) || Vacation::Active(); }

// ---- Free resets ----

bool Shop::FreeMinorReady() {
    const WorldSave* w = World();
    return w && w->freeMinorDay != Day();
}

bool Shop::FreeGreaterReady() {
    const WorldSave* w = World();
    return w && w->freeGreaterWeek != Week();
}

// Only records that the free reset was used, without checking that it was ready or touching the
// map. Other spells change no mark.
void Shop::UseFree(Spell s) {
    WorldSave* w = World();
    if (!w) return;
    if (s == Spell::ResetGreater) w->freeGreaterWeek = Week();
    else if (s == Spell::ResetMinor) w->freeMinorDay = Day();
    WorldData::Save();
}

// ---- Loyalty ----

int Shop::LevelAt(int points) {
    // Counts the thresholds reached, so the table must rise. 999 points give level 0, 1000 give 1
    // and 6000 give 2.
    int level = 0;
    while (level < TroveTiers && Trove[static_cast<std::size_t>(level)].points <= points) level++;
    return level;
}

int Shop::TroveLevel() {
    const WorldSave* w = World();
    return w ? LevelAt(w->trovePoints) : 0;
}

float Shop::TroveFraction() {
    const WorldSave* w = World();
    if (!w) return 0.0f;
    const int level = LevelAt(w->trovePoints);
    if (level >= TroveTiers) return 1.0f;
    const int reached = level > 0 ? Trove[static_cast<std::size_t>(level - 1)].points : 0;
    const int next = Trove[static_cast<std::size_t>(level)].points;
    // Progress within the current tier: at 3500 points, between 1000 and 6000, it is 2500 / 5000 =
    // 0.5. The top level returned above, as it has no next row.
    return num::Clamp01(static_cast<float>(w->trovePoints - reached) / static_cast<float>(next - reached));
}

std::string Shop::TroveTitle() {
    const int level = TroveLevel();
    return level > 0 ? std::string(Trove[static_cast<std::size_t>(level - 1)].title) : std::string();
}

Color Shop::TroveColor() {
    const int level = TroveLevel();
    return level > 0 ? Trove[static_cast<std::size_t>(level - 1)].color : Color::White();
}

bool Shop::GhostGalleons() { return TroveLevel() >= 1; }

// The levels in this and the next two methods must agree with the perk texts in Trove, which are
// only words and grant nothing.
int Shop::FreeTailwindsPerDay() {
    const int level = TroveLevel();
    return level >= 8 ? 2 : (level >= 2 ? 1 : 0);
}

int Shop::FreeNetsPerDay() {
    const int level = TroveLevel();
    return level >= 10 ? 2 : (level >= 4 ? 1 : 0);
}

int Shop::FreeBarriersPerWeek() {
    const int level = TroveLevel();
    return level >= 12 ? 3 : (level >= 6 ? 2 : (level >= 3 ? 1 : 0));
}

bool Shop::TroveGiftReady() {
    const WorldSave* w = World();
    if (!w) return false;
    const bool daily = FreeTailwindsPerDay() + FreeNetsPerDay() > 0 && w->troveDay != Day();
    const bool weekly = FreeBarriersPerWeek() > 0 && w->troveWeek != Week();
    return daily || weekly;
}

std::string Shop::ClaimTroveGifts() {
    WorldSave* w = World();
    if (!w) return {};
    std::string text;
    const int tailwinds = FreeTailwindsPerDay();
    const int nets = FreeNetsPerDay();
    // Daily and weekly gifts are claimed separately, so one can be paid while the other waits.
    // Reaching a higher level after today's claim pays its larger gift from the next day on.
    if (w->troveDay != Day() && tailwinds + nets > 0) {
        w->troveDay = Day();
        int& ownedTailwinds = counter::EntryToWrite(w->spells, static_cast<std::size_t>(Spell::Tailwind));
        ownedTailwinds = counter::Add(ownedTailwinds, tailwinds);
        int& ownedNets = counter::EntryToWrite(w->spells, static_cast<std::size_t>(Spell::LuckyNets));
        ownedNets = counter::Add(ownedNets, nets);
        if (tailwinds > 0) text += fmt::Sub("{0} Tailwind  ", {std::to_string(tailwinds)});
        if (nets > 0) text += fmt::Sub("{0} Lucky Nets  ", {std::to_string(nets)});
    }
    const int barriers = FreeBarriersPerWeek();
    if (w->troveWeek != Week() && barriers > 0) {
        w->troveWeek = Week();
        int& owned = counter::EntryToWrite(w->spells, static_cast<std::size_t>(Spell::Barrier));
        owned = counter::Add(owned, barriers);
        text += fmt::Sub("{0} Barrier", {std::to_string(barriers)});
    }
    WorldData::Save();
    // The daily parts end in two spaces to separate them from what follows; trimming drops those
    // left when no Barrier comes after. The text is empty when nothing was due.
    return Trimmed(text);
}

// ---- Starter offer ----

bool Shop::TakeSessionOffer() {
    WorldSave* w = World();
    if (!w || offeredThisSession || w->starterBought || w->captainLevel < 3 || Tutorial::Active()) return false;
    const double now = WorldData::Now();
    // The stored time spaces offers 24 hours apart even across restarts, which the run flag alone
    // could not do.
    if (now - w->lastOffer < 86400.0) return false;
    offeredThisSession = true;
    w->lastOffer = now;
    return true;
}

// The stored lastOffer stays, so the 24-hour wait still applies afterwards.
void Shop::ResetSession() { offeredThisSession = false; }

}  // namespace qv
