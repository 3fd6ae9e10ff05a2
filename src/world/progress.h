#pragma once
// Captain progression: lifetime statistics and the XP they earn, captain
// levels and their rewards, the three goal slots fed from a repeating goal
// sequence, the seven-day daily reward, the vault and the map chest. All
// state lives in WorldData::S; the world map shows and claims everything
// here, every other subsystem only reports statistics through Record.
//
// Screen points are GUI pixels (origin top-left, y down), where reward
// flyers start.
#include <array>
#include <string_view>

#include "platform/vec.h"
#include "world/stat.h"

namespace qv {

struct WorldSave;

class Progress {
public:
    // One goal of the sequence; `text` holds "{0}" for the amount.
    struct Goal {
        Stat stat = Stat::TowersBuilt;
        int amount = 0;
        int gold = 0;
        int pearls = 0;
        std::string_view icon;
        std::string_view text;
    };

    static constexpr int SequenceLength = 14;
    static constexpr int GoalSlots = 3;
    static constexpr int DailyDays = 7;
    static constexpr int ClaimXp = 25;  // XP for claiming a goal
    // Bound of a stored goal number: far beyond any number a player reaches,
    // low enough that no later goal number or reward overflows.
    static constexpr int GoalLimit = 1 << 24;

    // Daily reward, index = day of the streak 0..6.
    static const std::array<int, DailyDays> DailyGold;
    static const std::array<int, DailyDays> DailyPearls;

    // Statistics and XP. Record and AddXp do not save.
    static int XpFor(Stat s);
    static void Record(Stat s, int amount);
    static void AddXp(int xp);
    static int XpToNext(int level);
    static int LevelUpPearls(int level);
    static int LevelUpGold(int level);
    static float LevelFraction();

    // Goals: slots 0..2 hold goal numbers; number n is sequence row n mod 14
    // scaled by the cycle n / 14 + 1.
    static Goal GoalNumber(int n);
    static Goal Active(int slot);
    static int Done(int slot);
    static bool Ready(int slot);
    static int ReadyCount();
    static void Claim(int slot, Vec2 from);

    // Daily reward; days are whole UTC days since 1970.
    static int Today();
    static bool DailyWaiting();
    static int DailyIndex();
    static void ClaimDaily(Vec2 from, int multiplier);

    // Vault: the world map fills it from income up to VaultMax.
    static int VaultMax();
    static void CollectVault(Vec2 from);

    // Map chest: back 20 minutes after each opening.
    static bool ChestHere();
    static int ChestGold();
    static int ChestPearls();
    static void OpenChest(Vec2 from, int multiplier);

    // The load's range check of the stored progression (WorldData::Load
    // only): array lengths, a level below 1, XP outside its level, negative
    // counts and streaks, claims dated in the future, and goal slots that
    // are missing, unreadable (-1) or copies of a goal already held, which
    // get the next goal numbers. The rules themselves never write while
    // reading: they answer safely on whatever the record holds.
    static void Repair(WorldSave& s);

private:
    static const std::array<Goal, SequenceLength> Sequence;
    static const std::array<int, StatCount> XpPerStat;
};

}  // namespace qv
