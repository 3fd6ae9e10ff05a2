#pragma once
// WorldData holds the one world record (S), the world clock, the lookups by
// plot, loading and saving through the key-value store, world generation
// (world_data_generation.cpp) and the player's city actions with their
// prices, income and power (world_data_actions.cpp). Every screen reads and
// changes S in place and calls Save when a change must last.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cell.h"
#include "battle/tower_def.h"
#include "battle/unit_type.h"
#include "world/building_type.h"
#include "world/research_type.h"
#include "world/world_save.h"

namespace qv {

class WorldData {
public:
    static constexpr int PlotSize = 3;  // a plot is 3 x 3 cells
    static constexpr int PlotsX = 18;
    static constexpr int PlotsY = 12;
    static constexpr int Width = 54;  // cells
    static constexpr int Height = 36;
    static constexpr const char* SaveKey = "world";
    // The last stored text that did not load (unreadable, another version, no
    // cities), kept before a new world replaces it; older ones move to
    // UnreadableKey + ".1", ".2", ... A world that loads only after a mend
    // that large (two player cities) is kept there too.
    static constexpr const char* UnreadableKey = "world.unreadable";
    static constexpr int Version = 2;
    static constexpr int CatchRewardGold = 3000;
    static constexpr int CatchRewardPearls = 40;
    static constexpr double NewcomerDays = 14.0;
    static constexpr float NewcomerMargin = 1.2f;
    // Bound of a stored captain or place level, so no loop over levels runs away.
    static constexpr int MaxStoredLevel = 1000;
    // Bound of the clan spoils waiting (gold, and Pearls): far above what
    // years of gifts bring, so a damaged count cannot overflow a sum.
    static constexpr int MaxClanSpoils = 1000000000;
    // Longest stored name (captain, city, clan; the account too), in characters.
    static constexpr std::size_t MaxNameChars = 32;
    // Cuts text to its first `chars` characters, never inside a UTF-8 character.
    static void CutText(std::string& text, std::size_t chars = MaxNameChars);

    // The 8 tower slots of a city as offsets from its centre cell, in slot order.
    static constexpr std::array<Cell, 8> SlotOffsets{{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

    // Captain names of generation, taken as Names[n mod 28] from a running counter.
    static constexpr std::array<std::string_view, 28> Names{
        "Marina", "Captain Rook", "Old Salt", "Nerissa", "Brine Baron", "Tidecaller", "Gale",
        "Morwen", "Captain Vex", "Saltbeard", "Coralie", "Deepwatch", "Ondine", "Barnacle Bess",
        "Stormy", "Kai", "Wavebreaker", "Pearl Hunter", "Ishmael", "Undertow", "Captain Mako",
        "Lorelei", "Riptide", "Flotsam", "Jetsam", "Skerry", "Admiral Tusk", "Seafoam"};

    // The current record; null until Load. Only Load (and Reset) set it.
    static inline std::unique_ptr<WorldSave> S;
    // The player's ships at sea now (rallies, city attacks) per UnitType; not
    // saved, counted as home while writing.
    static inline std::array<int, UnitTypeCount> Away{};

    // Tests: no record, nothing at sea.
    static void Reset();

    // Unix seconds (UTC, millisecond resolution).
    static double Now();
    // Whole days since 1970-01-01 UTC.
    static int DayNumber();
    // Shop weeks begin on Thursday 00:00 UTC.
    static int ShopWeek();
    // Event weeks begin on Monday 00:00 UTC; 1970-01-05 starts week 0.
    static int EventWeek();

    // Lookups; null / -1 when there is no record or nothing there.
    static CityData* Player();
    static ClanData* PlayerClan();
    static CityData* CityAt(int px, int py);
    static int CatchAt(int px, int py);
    static int NpcAt(int px, int py);

    // Writes S under SaveKey (ships at sea counted as home), flushes the
    // store and marks the progress for upload.
    static void Save();
    // Reads the stored record or makes a new world, range-checks it and saves
    // it (world_data_load.cpp). The only place the stored record is mended.
    static void Load();
    // The text last stored under SaveKey; empty when none.
    static std::string SavedJson();

    // --- World generation (world_data_generation.cpp). Load calls these in
    // order; they are public for tests and the benchmark.
    static std::unique_ptr<WorldSave> Generate();
    static void AddNpcs(WorldSave& s);
    static void AddRegions(WorldSave& s);
    static void GiveNewcomerProtection(WorldSave& s);
    // Clan `index` (0..2) as a new world starts it, with a full Catch.
    static ClanData StartingClan(int index);
    // A new fort for a hideout of that level; not added to the cities.
    static CityData PirateFort(int level, int seed);
    static float LeviathanHp(int level);
    static float MonsterHp(const NpcData& n);

    // --- Prices (world_data_actions.cpp).
    static int BuildCost(const TowerDef& def);
    static int SlotUpgradeCost(const TowerDef& def, int level);
    static int SlotSellValue(const TowerDef& def, int level);
    static int HqUpgradeCost(int level);

    // --- City actions on the player's city: the empty text on success (after
    // saving), else the refusal, which changes nothing.
    static std::string BuildTower(int slot, const TowerDef& def);
    static std::string UpgradeTower(int slot);
    static std::string SellTower(int slot);
    static void MoveTower(int from, int to);
    static std::string UpgradeFortress();
    static std::string UpgradeBuilding(BuildingType t);
    static std::string UpgradeShip(UnitType t);
    static std::string DoResearch(ResearchType t);

    // --- Income, power and the newcomer rule.
    static float Income();
    static int PowerOf(const CityData& c);
    static bool IsNewcomer(const CityData& c);
    static bool TooStrongFor(const CityData& attacker, const CityData& target);

private:
    static std::vector<int> Resize(const std::vector<int>& old, size_t length);
};

}  // namespace qv
