// Relic rolls, gifts and set bonuses.
#include "world/relics.h"

#include "app/hints.h"
#include "app/juice.h"
#include "audio/sound.h"
#include "platform/color.h"
#include "platform/format.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "world/counter.h"
#include "world/events.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {

namespace {

WorldSave* World() { return WorldData::S ? &*WorldData::S : nullptr; }

bool ValidSet(int set) { return set >= 0 && set < RelicSetCount; }

}  // namespace

// Flags are numbered set * 4 + i, so relic 2 of set 5 is flag 22. A record whose array is too
// short for the flag counts as not owning the relic, and so does a missing record.
bool Relics::Has(int set, int i) {
    const WorldSave* w = World();
    if (!w || !ValidSet(set) || i < 0 || i >= PerSet) return false;
    const std::size_t flag = static_cast<std::size_t>(set * PerSet + i);
    return flag < w->relics.size() && w->relics[flag];
}

int Relics::Count(int set) {
    int n = 0;
    for (int i = 0; i < PerSet; i++)
        if (Has(set, i)) n++;
    return n;
}

bool Relics::Complete(RelicSet set) { return Count(static_cast<int>(set)) == PerSet; }

int Relics::Found() {
    int n = 0;
    for (int set = 0; set < RelicSetCount; set++) n += Count(set);
    return n;
}

std::string Relics::Icon(int set, int i) {
    if (!ValidSet(set)) return {};
    return fmt::Sub("relic_{0}_{1}", {Sets[static_cast<std::size_t>(set)].key, std::to_string(i)});
}

// The table chance times the current event multiplier: 0.15 with a multiplier of 2 gives 0.3.
float Relics::ChanceNow(int set) {
    if (!ValidSet(set)) return 0.0f;
    return Sets[static_cast<std::size_t>(set)].chance * Events::RelicChanceMul();
}

std::string Relics::TryFind(RelicSet set, std::optional<Vec2> at) {
    const int index = static_cast<int>(set);
    // A complete set leaves before the roll, so it draws no random number.
    if (!World() || !ValidSet(index) || Complete(set)) return {};
    if (!(Random::Value() < ChanceNow(index))) return {};
    return Give(index, at);
}

int Relics::NextMissing() {
    int best = -1;
    int bestCount = -1;
    for (int set = 0; set < RelicSetCount; set++) {
        const int c = Count(set);
        // Full sets are skipped, and the strict comparison keeps the earlier set on a tie. With
        // counts 4, 2, 3, 3 and then zeros, set 2 wins. Starting bestCount at -1 lets a set with
        // no relics be chosen.
        if (c < PerSet && c > bestCount) {
            best = set;
            bestCount = c;
        }
    }
    return best;
}

std::string Relics::GiveNextMissing() {
    const int set = NextMissing();
    if (set < 0) return {};
    return Give(set, std::nullopt);
}

std::string Relics::Give(int set, std::optional<Vec2> at) {
    WorldSave* w = World();
    if (!w || !ValidSet(set)) return {};
    const int missing = PerSet - Count(set);
    if (missing <= 0) return {};
    // Picks among the missing relics only, so a duplicate is never given. If relics 0 and 2 are
    // owned, missing is 2; n = 1 passes over relic 1 and chooses relic 3.
    const int n = Random::Range(0, missing);
    int chosen = -1;
    for (int i = 0, seen = 0; i < PerSet; i++) {
        if (Has(set, i)) continue;
        if (seen == n) {
            chosen = i;
            break;
        }
        seen++;
    }
    if (chosen < 0) return {};
    counter::EntryToWrite(w->relics, static_cast<std::size_t>(set * PerSet + chosen), false) = true;
    // Saved before the sound and the floating text, so the relic is already stored when the player
    // is told.
    WorldData::Save();

    const SetDef& def = Sets[static_cast<std::size_t>(set)];
    // Counted again after the write, so it includes the new relic; reaching 4 here selects the
    // set-complete text.
    const int count = Count(set);
    const std::string text =
        count == PerSet
            ? "SET COMPLETE! " + std::string(def.name) + ": " + std::string(def.bonus) + " forever."
            : fmt::Sub("Relic found: {0}! ({1}/{2} {3})",
                       {def.relics[static_cast<std::size_t>(chosen)], std::to_string(count), std::to_string(PerSet), def.name});
    Sound::Play(Sfx::Pearl, 0.9f);
    // Without a given point the text starts at the middle of the screen's width, 35% down its
    // height.
    const Vec2 where = at ? *at : Vec2{0.5f * Screen::Width(), 0.35f * Screen::Height()};
    Juice::Float(text, where, Color{1.0f, 0.7f, 1.0f, 1.0f}, 2.6f);
    Hints::Trigger("relic");
    return text;
}

// ---- Set bonuses ----

float Relics::IslandGold() { return Complete(RelicSet::Island) ? 1.1f : 1.0f; }
// Each bonus is worked out from the owned flags on every call, so it applies as soon as the last
// relic is given.
float Relics::HideoutLoot() { return Complete(RelicSet::Pirate) ? 1.1f : 1.0f; }
float Relics::ShipHealth() { return Complete(RelicSet::Leviathan) ? 1.1f : 1.0f; }
float Relics::Income() { return Complete(RelicSet::Ghost) ? 1.05f : 1.0f; }
float Relics::TidePearls() { return Complete(RelicSet::Abyss) ? 1.1f : 1.0f; }
float Relics::MonsterLoot() { return Complete(RelicSet::Coral) ? 1.1f : 1.0f; }
float Relics::ShipSpeed() { return Complete(RelicSet::Frost) ? 1.1f : 1.0f; }
// The one bonus below 1, as it multiplies a price: 200 would become 180.
float Relics::TrainCost() { return Complete(RelicSet::Maw) ? 0.9f : 1.0f; }

}  // namespace qv
