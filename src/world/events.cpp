// Weekly sea event rules.
#include "world/events.h"

#include <algorithm>
#include <cmath>

#include "app/juice.h"
#include "app/ui.h"
#include "platform/color.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "world/counter.h"
#include "world/player_wallet.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {

namespace {

// Null while there is no world record; the operations on week state test this before they touch a
// field.
WorldSave* World() { return WorldData::S ? &*WorldData::S : nullptr; }

bool ValidMilestone(int i) { return i >= 0 && i < Events::MilestoneCount; }

bool ValidItem(int item) { return item >= 0 && item < Events::ShopItemCount; }

// The Spell value is the index into spells. A list too short for it grows, and the count stops at
// INT_MAX. Claim and Buy save afterwards.
void AddSpell(WorldSave& w, Spell s) {
    int& owned = counter::EntryToWrite(w.spells, static_cast<std::size_t>(s));
    owned = counter::Add(owned, 1);
}

}  // namespace

// ---- Calendar ----

int Events::WeekNumber() { return WorldData::EventWeek(); }

// The running week ends where the next one starts: week 0 ends at 604800 + 345600 = 950400.
double Events::SecondsLeft() { return (static_cast<double>(WeekNumber()) + 1.0) * Week + Epoch - WorldData::Now(); }

// PositiveMod keeps the index in range for a negative week too. Week 5 gives 5 mod 4 = 1, the
// Kraken Migration.
const Events::Def& Events::Current() { return All[static_cast<std::size_t>(num::PositiveMod(WeekNumber(), EventKindCount))]; }

bool Events::Is(EventKind k) { return Current().kind == k; }

// ---- Week state ----

void Events::Sync() {
    WorldSave* w = World();
    if (!w) return;
    const int week = WeekNumber();
    // Any difference counts as a new week, even a smaller number. The stored week changes together
    // with the counters, so a second call in the same week leaves them alone.
    if (w->eventWeek == week) return;
    w->eventWeek = week;
    w->eventPoints = 0;
    w->eventClaimed = 0;
    w->eventBought.assign(ShopItemCount, 0);
}

// Syncs before reading, so points of an earlier week are not returned; a negative stored value
// reads as 0.
int Events::Points() {
    WorldSave* w = World();
    if (!w) return 0;
    Sync();
    return std::max(0, w->eventPoints);
}

int Events::BasePointsOf(EventAction a) {
    const int i = static_cast<int>(a);
    return i >= 0 && i < EventActionCount ? BasePoints[static_cast<std::size_t>(i)] : 0;
}

void Events::Add(EventAction a, std::optional<Vec2> at) {
    WorldSave* w = World();
    if (!w) return;
    Sync();
    int points = BasePointsOf(a);
    // A Boss in the Kraken Migration week is worth 60 * 2 = 120. Doubling comes first, so the
    // balance and the floating text use the same figure.
    if (a == Current().featured) points *= 2;
    if (points <= 0) return;
    w->eventPoints = counter::Add(w->eventPoints, points);
    if (at) {
        Juice::Float(fmt::Sub("+{0} event points", {std::to_string(points)}),
                     Vec2{at->x, at->y + 0.6f * Ui::Bar()}, Color{0.6f, 0.95f, 1.0f, 1.0f}, 1.4f);
    }
}

// ---- Milestones ----

bool Events::Claimed(int i) {
    WorldSave* w = World();
    if (!w || !ValidMilestone(i)) return false;
    // One bit per milestone: an eventClaimed of 5 is binary 101, so milestones 0 and 2 are taken.
    return (w->eventClaimed >> i & 1) != 0;
}

bool Events::CanClaim(int i) {
    if (!World() || !ValidMilestone(i)) return false;
    // Milestones are thresholds, not prices: a claim leaves the points as they are, while shop
    // purchases draw on the same balance.
    return !Claimed(i) && Points() >= Milestones[static_cast<std::size_t>(i)];
}

int Events::ReadyCount() {
    if (!World()) return 0;
    int n = 0;
    for (int i = 0; i < MilestoneCount; i++)
        if (CanClaim(i)) n++;
    return n;
}

// One hour of the income at the moment of the call, but at least 1000: 0.2 gold a second would
// make 720 and pays 1000.
int Events::GoldReward() { return std::max(1000, num::RoundToInt(WorldData::Income() * 3600.0f)); }

// The amounts here repeat those in Claim's switch, so both have to change together.
std::string Events::MilestoneText(int i) {
    switch (i) {
        case 0: return fmt::N0(static_cast<long long>(GoldReward())) + " gold";
        case 1: return "10 Pearls";
        case 2: return "Minor Tide";
        case 3: return "25 Pearls + Lucky Nets";
        default: return "50 Pearls + Greater Tide";
    }
}

std::string_view Events::MilestoneIcon(int i) {
    switch (i) {
        case 0: return "icon_gold";
        case 1: return "icon_pearl";
        case 2: return "spell_reset1";
        case 3: return "icon_pearl";
        default: return "spell_reset2";
    }
}

// Granted carries no spells, so milestone 2 answers zeros just as a refusal does.
Events::Granted Events::Claim(int i) {
    // CanClaim covers the index and the record as well, which is why World() can be dereferenced
    // below.
    if (!CanClaim(i)) return {};
    WorldSave& w = *World();
    w.eventClaimed |= 1 << i;
    Granted g;
    switch (i) {
        case 0:
            g.gold = GoldReward();
            w.gold = counter::Add(w.gold, g.gold);
            break;
        case 1: g.pearls = 10; break;
        case 2: AddSpell(w, Spell::ResetMinor); break;
        case 3:
            AddSpell(w, Spell::LuckyNets);
            g.pearls = 25;
            break;
        default:
            AddSpell(w, Spell::ResetGreater);
            g.pearls = 50;
            break;
    }
    // Pearls live in the wallet, which writes itself out; gold, spells and the claim bit need the
    // WorldData::Save below.
    if (g.pearls > 0) PlayerWallet::AddPearls(g.pearls);
    WorldData::Save();
    return g;
}

// ---- Event shop ----

int Events::Bought(int item) {
    WorldSave* w = World();
    if (!w || !ValidItem(item)) return 0;
    Sync();
    return std::max(0, counter::Entry(w->eventBought, static_cast<std::size_t>(item)));
}

bool Events::CanBuy(int item) {
    if (!World() || !ValidItem(item)) return false;
    const Item& it = ShopItems[static_cast<std::size_t>(item)];
    // Item 3 is the relic, which is also refused when no relic is missing.
    return Bought(item) < it.limit && Points() >= it.cost && (item != 3 || Relics::NextMissing() >= 0);
}

std::string Events::Buy(int item, int& gold) {
    gold = 0;
    if (!CanBuy(item)) return {};
    WorldSave& w = *World();
    const Item& it = ShopItems[static_cast<std::size_t>(item)];
    // CanBuy has just synced the week and compared the price, so this cannot take the balance
    // below zero.
    w.eventPoints -= it.cost;
    int& bought = counter::EntryToWrite(w.eventBought, static_cast<std::size_t>(item));
    bought = counter::Add(bought, 1);
    std::string text = std::string(it.name) + "!";
    switch (item) {
        case 0: AddSpell(w, Spell::ResetMinor); break;
        case 1: AddSpell(w, Spell::LuckyNets); break;
        case 2:
            gold = std::max(1000, num::RoundToInt(WorldData::Income() * 7200.0f));
            w.gold = counter::Add(w.gold, gold);
            break;
        // The relic's own text replaces the item name set above.
        default: text = Relics::GiveNextMissing(); break;
    }
    WorldData::Save();
    return text;
}

// ---- Week multipliers ----

float Events::IslandRestockMul() { return Is(EventKind::TreasureTide) ? 0.5f : 1.0f; }
float Events::IslandGoldMul() { return Is(EventKind::TreasureTide) ? 1.5f : 1.0f; }
float Events::RelicChanceMul() { return Is(EventKind::TreasureTide) ? 2.0f : 1.0f; }
// Factors below 1 shorten a time and those above 1 raise a yield. The blurbs in Events::All quote
// them: 0.5 is "twice as fast", 1.25 is "+25%".
float Events::BossRespawnMul() { return Is(EventKind::KrakenMigration) ? 0.5f : 1.0f; }
float Events::BossRewardMul() { return Is(EventKind::KrakenMigration) ? 1.25f : 1.0f; }
float Events::HideoutRebuildMul() { return Is(EventKind::StormWeek) ? 0.5f : 1.0f; }
float Events::HideoutLootMul() { return Is(EventKind::StormWeek) ? 1.5f : 1.0f; }
float Events::PirateGapMul() { return Is(EventKind::StormWeek) ? 0.7f : 1.0f; }
float Events::CityShieldMul() { return Is(EventKind::GhostFleet) ? 0.5f : 1.0f; }
float Events::BattleLootMul() { return Is(EventKind::GhostFleet) ? 1.5f : 1.0f; }

}  // namespace qv
