#pragma once
// Weekly sea events. Each event week (Monday 00:00 UTC to Monday) one of four
// events runs: it changes some rules of the world through the week
// multipliers and doubles the points of one action. Points, milestone claims
// and event shop purchases belong to one week (WorldSave::eventWeek) and
// start over at the first read or change after the week turns. Without a
// world record the state operations do nothing.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vec.h"
#include "world/event_action.h"
#include "world/event_kind.h"

namespace qv {

struct WorldSave;

class Events {
public:
    struct Def {
        EventKind kind = EventKind::TreasureTide;
        std::string_view name;
        std::string_view icon;
        std::string_view blurb;
        EventAction featured = EventAction::Island;  // its points are doubled
    };

    struct Item {
        std::string_view name;
        std::string_view icon;
        int cost = 0;   // event points
        int limit = 0;  // purchases per event week
    };

    struct Granted {
        int gold = 0;
        int pearls = 0;
    };

    static constexpr double Epoch = 345600.0;  // Monday 1970-01-05 00:00 UTC
    static constexpr double Week = 604800.0;
    static constexpr int MilestoneCount = 5;
    static constexpr int ShopItemCount = 4;

    static const std::array<Def, EventKindCount> All;
    static const std::array<int, MilestoneCount> Milestones;
    static const std::array<Item, ShopItemCount> ShopItems;

    // Calendar.
    static int WeekNumber();
    static double SecondsLeft();
    static const Def& Current();
    static bool Is(EventKind k);

    // Week state. Sync and Add do not save.
    static void Sync();
    static int Points();
    static int BasePointsOf(EventAction a);
    static void Add(EventAction a, std::optional<Vec2> at = std::nullopt);

    // Milestones 0..4.
    static bool Claimed(int i);
    static bool CanClaim(int i);
    static int ReadyCount();
    static int GoldReward();
    static std::string MilestoneText(int i);
    static std::string_view MilestoneIcon(int i);
    static Granted Claim(int i);

    // Event shop, items 0..3. Buy answers the text to announce; the empty
    // text means it was refused.
    static int Bought(int item);
    static bool CanBuy(int item);
    static std::string Buy(int item, int& gold);

    // Week multipliers, 1 outside their event's week.
    static float IslandRestockMul();
    static float IslandGoldMul();
    static float RelicChanceMul();
    static float BossRespawnMul();
    static float BossRewardMul();
    static float HideoutRebuildMul();
    static float HideoutLootMul();
    static float PirateGapMul();
    static float CityShieldMul();
    static float BattleLootMul();

private:
    static const std::array<int, EventActionCount> BasePoints;
};

}  // namespace qv
