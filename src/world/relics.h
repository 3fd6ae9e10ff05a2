#pragma once
// Relics: collectibles in eight sets of four. Certain successes roll for a
// relic of a set; a complete set gives a permanent bonus that other rules
// multiply in. The owned relics are the flags WorldSave::relics, flag
// set * 4 + i for relic i of a set. Rolls draw from the engine's unseeded
// generator (Random), which tests seed.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vec.h"
#include "world/relic_set.h"

namespace qv {

class Relics {
public:
    struct SetDef {
        RelicSet set = RelicSet::Island;
        std::string_view name;
        std::string_view source;  // where its relics are found
        std::string_view bonus;   // the complete-set bonus
        std::string_view key;     // picture key
        float chance = 0.0f;      // probability of a find per roll
        std::array<std::string_view, 4> relics;
    };

    static constexpr int PerSet = 4;
    static constexpr int Total = PerSet * RelicSetCount;  // 32
    static const std::array<SetDef, RelicSetCount> Sets;

    static bool Has(int set, int i);
    static int Count(int set);
    static bool Complete(RelicSet set);
    static int Found();
    static std::string Icon(int set, int i);
    static float ChanceNow(int set);

    // A roll for a relic of the set: the empty text when nothing is found.
    static std::string TryFind(RelicSet set, std::optional<Vec2> at = std::nullopt);
    // The incomplete set with the most relics (first on ties); -1 when all are complete.
    static int NextMissing();
    static std::string GiveNextMissing();

    // Set bonuses, 1 while the set is incomplete.
    static float IslandGold();
    static float HideoutLoot();
    static float ShipHealth();
    static float Income();
    static float TidePearls();
    static float MonsterLoot();
    static float ShipSpeed();
    static float TrainCost();

private:
    static std::string Give(int set, std::optional<Vec2> at);
};

}  // namespace qv
