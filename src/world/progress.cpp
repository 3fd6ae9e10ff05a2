// Captain progression rules.
#include "world/progress.h"

#include <algorithm>
#include <string>

#include "app/juice.h"
#include "audio/sound.h"
#include "platform/numbers.h"
#include "world/bonuses.h"
#include "world/counter.h"
#include "world/economy.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/shop.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {

namespace {

WorldSave* World() { return WorldData::S ? &*WorldData::S : nullptr; }

int StatIndex(Stat s) { return static_cast<int>(s); }

// Has to hold before a Stat indexes XpPerStat or the saved counters.
bool ValidStat(Stat s) { return StatIndex(s) >= 0 && StatIndex(s) < StatCount; }

bool ValidSlot(int slot) { return slot >= 0 && slot < Progress::GoalSlots; }

// The goal number a slot holds; a slot the list lacks reads as goal 0.
int StoredGoal(const WorldSave& w, int slot) { return counter::Entry(w.goals, static_cast<std::size_t>(slot)); }

}  // namespace

// Brings a stored record into the ranges the other methods rely on. The order matters: the
// statistics are fitted first because goal starts are read from them without a bounds check, and
// the level is clamped before it sets the XP step.
void Progress::Repair(WorldSave& s) {
    // Only a short list is changed; counters beyond StatCount are kept.
    if (s.stats.size() < static_cast<std::size_t>(StatCount)) s.stats.resize(StatCount, 0);
    counter::NotNegative(s.stats);

    s.captainLevel = std::clamp(s.captainLevel, 1, WorldData::MaxStoredLevel);
    // XP is what is left within the current level, so it is below the step.
    const int step = XpToNext(s.captainLevel);
    if (s.xp < 0) s.xp = 0;
    // At level 1 the step is 80, so a stored 500 becomes 79 and brings no level-up by itself.
    if (step > 0 && s.xp >= step) s.xp = step - 1;

    if (s.dailyStreak < 0) s.dailyStreak = 0;
    if (s.vault < 0) s.vault = 0;
    // A claim can never lie in a later day than today, nor the chest further
    // away than one waiting time: such values would lock the reward out.
    const int today = Today();
    if (s.lastDailyDay > today) s.lastDailyDay = today;
    const double chestWait = static_cast<double>(Economy::ChestMinutes) * 60.0;
    if (s.nextChest > WorldData::Now() + chestWait) s.nextChest = WorldData::Now() + chestWait;

    // Goal slots: a stored goal number outside 0 .. GoalLimit - 1 (the load
    // marks an unreadable one -1), a missing slot or a second copy of a goal
    // already held gets the next goal number. Every number up to the highest
    // stored one has been handed out, and so have 0 to 2 in any world.
    const std::size_t had = std::min(s.goals.size(), static_cast<std::size_t>(GoalSlots));
    // Both lengths are taken before the resize, since afterwards a stored entry looks like a
    // filled one.
    const std::size_t hadStart = std::min(s.goalStart.size(), static_cast<std::size_t>(GoalSlots));
    s.goals.resize(GoalSlots, -1);
    s.goalStart.resize(GoalSlots, 0);
    const auto held = [&](std::size_t i) { return i < had && s.goals[i] >= 0 && s.goals[i] < GoalLimit; };
    int top = GoalSlots - 1;
    for (std::size_t i = 0; i < GoalSlots; i++)
        if (held(i)) top = std::max(top, s.goals[i]);
    // With stored goals 4, 4, -1 and nextGoal 2, top is 4 and nextGoal becomes 5. Slot 0 keeps 4,
    // the copy in slot 1 gets 5, slot 2 gets 6, and nextGoal ends at 7.
    if (s.nextGoal <= top || s.nextGoal > GoalLimit) s.nextGoal = top + 1;
    for (std::size_t i = 0; i < GoalSlots; i++) {
        // Searches only the slots before this one, so the first holder keeps its goal and later
        // copies are replaced.
        const bool copy = std::find(s.goals.begin(), s.goals.begin() + static_cast<std::ptrdiff_t>(i), s.goals[i]) !=
                          s.goals.begin() + static_cast<std::ptrdiff_t>(i);
        if (!held(i) || copy) {
            s.goals[i] = s.nextGoal;
            s.nextGoal += 1;
            // A replacement goal starts at the present count, so earlier successes do not fill it.
            s.goalStart[i] = s.stats[static_cast<std::size_t>(StatIndex(GoalNumber(s.goals[i]).stat))];
            continue;
        }
        const int count = s.stats[static_cast<std::size_t>(StatIndex(GoalNumber(s.goals[i]).stat))];
        // A missing start becomes the count, which means no progress yet. A stored start of 50
        // with a count of 30 becomes 30, and -5 becomes 0.
        if (i >= hadStart || s.goalStart[i] < 0 || s.goalStart[i] > count) {
            // Counts only grow, so a start above the count is damage.
            s.goalStart[i] = i >= hadStart ? count : std::clamp(s.goalStart[i], 0, count);
        }
    }
}

// ---- Statistics and XP ----

int Progress::XpFor(Stat s) { return ValidStat(s) ? XpPerStat[static_cast<std::size_t>(StatIndex(s))] : 0; }

// Raises the lifetime counter and pays the XP for it, which can bring level-ups. It does not save
// the record; OpenChest, for one, saves after calling it.
void Progress::Record(Stat s, int amount) {
    WorldSave* w = World();
    if (amount <= 0 || !w || !ValidStat(s)) return;
    int& count = counter::EntryToWrite(w->stats, static_cast<std::size_t>(StatIndex(s)));
    count = counter::Add(count, amount);
    // The product is formed in 64 bits and then cut to the int range, so a large amount cannot
    // overflow.
    AddXp(counter::Clamp(static_cast<long long>(amount) * XpFor(s)));
}

// XP beyond a step carries over, and one call can raise several levels. At level 1 with 70 XP, a
// gain of 50 makes 120: the step of 80 is taken off, leaving level 2 with 40 XP, and 400 gold and
// 7 Pearls are paid.
void Progress::AddXp(int xp) {
    WorldSave* w = World();
    if (!w) return;
    w->captainLevel = std::clamp(w->captainLevel, 1, WorldData::MaxStoredLevel);
    w->xp = std::max(0, counter::Add(w->xp, xp));
    // Each step is at least 80 XP and grows with the level, and the level
    // stops at the bound of a stored level, so the loop is short.
    while (w->captainLevel < WorldData::MaxStoredLevel) {
        const int step = XpToNext(w->captainLevel);
        if (step <= 0 || w->xp < step) break;
        w->xp -= step;
        w->captainLevel += 1;
        // Rewards belong to the level just reached, so they are read after the increment.
        const int gold = LevelUpGold(w->captainLevel);
        const int pearls = LevelUpPearls(w->captainLevel);
        w->gold = counter::Add(w->gold, gold);
        PlayerWallet::AddPearls(pearls);
        Juice::LevelUp(w->captainLevel, gold, pearls);
    }
}

int Progress::XpToNext(int level) { return Economy::XpToNext(level); }

int Progress::LevelUpPearls(int level) { return Economy::LevelUpPearls(level); }

int Progress::LevelUpGold(int level) { return counter::Clamp(200LL * level); }

float Progress::LevelFraction() {
    WorldSave* w = World();
    if (!w) return 0.0f;
    const int step = XpToNext(std::clamp(w->captainLevel, 1, WorldData::MaxStoredLevel));
    if (step <= 0) return 1.0f;
    // At the highest stored level AddXp takes no more steps off, so XP can pass the step and the
    // fraction is held at 1.
    return num::Clamp01(static_cast<float>(w->xp) / static_cast<float>(step));
}

// ---- Goals ----

Progress::Goal Progress::GoalNumber(int n) {
    // Goals repeat without end: the row picks the goal and the cycle scales its amount and
    // rewards. Number SequenceLength is row 0 again at double size. A negative number stays at
    // cycle 1.
    const int row = num::PositiveMod(n, SequenceLength);
    const long long cycle = n >= 0 ? n / SequenceLength + 1 : 1;
    Goal g = Sequence[static_cast<std::size_t>(row)];
    g.amount = counter::Clamp(g.amount * cycle);
    g.gold = counter::Clamp(g.gold * cycle);
    g.pearls = counter::Clamp(g.pearls * cycle);
    return g;
}

// Without a record or with a bad slot this still answers a goal, number 0, while Done gives 0 and
// Ready false.
Progress::Goal Progress::Active(int slot) {
    WorldSave* w = World();
    if (!w || !ValidSlot(slot)) return GoalNumber(0);
    return GoalNumber(StoredGoal(*w, slot));
}

int Progress::Done(int slot) {
    WorldSave* w = World();
    if (!w || !ValidSlot(slot)) return 0;
    const Goal g = GoalNumber(StoredGoal(*w, slot));
    // Progress is the growth of the counter since the goal was taken: a start of 12 and a count of
    // 20 make 8, shown as 5 if the goal asks for 5.
    const long long made = static_cast<long long>(counter::Entry(w->stats, static_cast<std::size_t>(StatIndex(g.stat)))) -
                           counter::Entry(w->goalStart, static_cast<std::size_t>(slot));
    return counter::Clamp(std::clamp(made, 0LL, static_cast<long long>(g.amount)));
}

bool Progress::Ready(int slot) {
    if (!World() || !ValidSlot(slot)) return false;
    // Done is capped at the amount, so a finished goal compares equal however far the counter has
    // run on.
    return Done(slot) >= Active(slot).amount;
}

int Progress::ReadyCount() {
    int n = 0;
    for (int slot = 0; slot < GoalSlots; slot++)
        if (Ready(slot)) n++;
    return n;
}

void Progress::Claim(int slot, Vec2 from) {
    if (!Ready(slot)) return;
    WorldSave& w = *World();
    // Read before the slot gets its next number below, after which Active would answer the new
    // goal.
    const Goal g = Active(slot);
    w.gold = counter::Add(w.gold, g.gold);
    PlayerWallet::AddPearls(g.pearls);
    Juice::Reward(from, g.gold, g.pearls);
    AddXp(ClaimXp);
    const std::size_t i = static_cast<std::size_t>(slot);
    // The slot takes nextGoal and the counter moves on, so the next claim in another slot gets a
    // different goal.
    const int next = counter::EntryToWrite(w.goals, i) = w.nextGoal;
    w.nextGoal = counter::Add(w.nextGoal, 1);
    // The new goal counts from now: with the counter at 20 and an amount of 5 it is done at 25.
    counter::EntryToWrite(w.goalStart, i) = counter::Entry(w.stats, static_cast<std::size_t>(StatIndex(GoalNumber(next).stat)));
    WorldData::Save();
}

// ---- Daily reward ----

int Progress::Today() { return WorldData::DayNumber(); }

bool Progress::DailyWaiting() {
    WorldSave* w = World();
    if (!w) return false;
    return w->lastDailyDay < Today();
}

int Progress::DailyIndex() {
    WorldSave* w = World();
    if (!w) return 0;
    // Only a claim made yesterday continues the streak: after day 100, day 101 goes on and day 102
    // starts again at index 0. The 64-bit sum keeps the + 1 from overflowing.
    const bool goesOn = static_cast<long long>(Today()) == static_cast<long long>(w->lastDailyDay) + 1;
    return goesOn ? num::PositiveMod(w->dailyStreak, DailyDays) : 0;
}

void Progress::ClaimDaily(Vec2 from, int multiplier) {
    if (!DailyWaiting()) return;
    WorldSave& w = *World();
    // Depends on both dailyStreak and lastDailyDay, so it has to be read before they change.
    const int i = DailyIndex();
    // Holds the index for tomorrow; after the last day it equals DailyDays, which DailyIndex wraps
    // to 0.
    w.dailyStreak = i + 1;
    w.lastDailyDay = Today();
    const int gold = counter::Clamp(static_cast<long long>(multiplier) * DailyGold[static_cast<std::size_t>(i)]);
    const int pearls = counter::Clamp(static_cast<long long>(multiplier) * DailyPearls[static_cast<std::size_t>(i)]);
    w.gold = counter::Add(w.gold, gold);
    PlayerWallet::AddPearls(pearls);
    Juice::Reward(from, gold, pearls);
    WorldData::Save();
}

// ---- Vault ----

int Progress::VaultMax() {
    // Follows the current income and bonus, so the limit moves with them and is not stored.
    return num::RoundToInt(WorldData::Income() * Economy::VaultHours * 3600.0f * Bonuses::VaultMultiplier());
}

void Progress::CollectVault(Vec2 from) {
    WorldSave* w = World();
    if (!w || w->vault <= 0) return;
    const int gold = w->vault;
    w->gold = counter::Add(w->gold, gold);
    w->vault = 0;
    Juice::Reward(from, gold, 0);
    // Counts one collection however much gold was in the vault. This method does not call
    // WorldData::Save.
    Record(Stat::Collects, 1);
    Sound::Play(Sfx::Coin, 0.6f);
}

// ---- Map chest ----

bool Progress::ChestHere() {
    WorldSave* w = World();
    if (!w) return false;
    return WorldData::Now() >= w->nextChest;
}

int Progress::ChestGold() {
    WorldSave* w = World();
    const int level = w ? std::clamp(w->captainLevel, 1, WorldData::MaxStoredLevel) : 1;
    // Level 10 gives 150 + 600 = 750 before the treasure bonus.
    const float base = static_cast<float>(150LL + 60LL * level);
    return num::RoundToInt(Bonuses::TreasureMultiplier() * base);
}

int Progress::ChestPearls() {
    WorldSave* w = World();
    return Economy::ChestPearls(w ? std::clamp(w->captainLevel, 1, WorldData::MaxStoredLevel) : 1);
}

// Tests for a record but not ChestHere, so each call with a record pays out and restarts the wait.
void Progress::OpenChest(Vec2 from, int multiplier) {
    WorldSave* w = World();
    if (!w) return;
    // Both factors apply to gold and Pearls alike: a multiplier of 2 with a loot multiplier of 2
    // pays four times as much.
    const long long m = static_cast<long long>(multiplier) * Shop::LootMultiplier();
    Sound::Play(Sfx::Chest, 0.8f);
    Events::Add(EventAction::Chest, from);
    // Worked out before Record below, whose XP may raise the captain level and with it the chest's
    // content.
    const int gold = counter::Clamp(m * ChestGold());
    const int pearls = counter::Clamp(m * ChestPearls());
    w->gold = counter::Add(w->gold, gold);
    PlayerWallet::AddPearls(pearls);
    Juice::Reward(from, gold, pearls);
    w->nextChest = WorldData::Now() + static_cast<double>(Economy::ChestMinutes) * 60.0;
    Record(Stat::Chests, 1);
    // Comes last so that the gold, event points, chest time, statistics and XP changed above are
    // saved together.
    WorldData::Save();
}

}  // namespace qv
