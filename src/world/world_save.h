#pragma once
// The whole persistent world in one plain record, held by WorldData as
// WorldData::S. Fields in declaration order are the order of the stored
// JSON; defaults are those of a newly constructed record (a generated world
// then fills in its own starting values). Every time is an absolute
// WorldData::Now() value in seconds, 0 = never or none.
#include <vector>

#include "world/city_data.h"
#include "world/clan_data.h"
#include "world/npc_data.h"

namespace qv {

struct WorldSave {
    int version = 0;                          // every stored world has 2
    int gold = 0;
    std::vector<int> army = std::vector<int>(3, 0);  // ships at home per UnitType
    std::vector<CityData> cities;             // every city, the player's too
    std::vector<ClanData> clans;              // index = clan number
    double lastIncome = 0.0;                  // income credited up to this time
    int rivalRallies = 0;
    std::vector<int> buildings = std::vector<int>(8, 0);   // level 0..10 per BuildingType
    std::vector<int> shipLevels = std::vector<int>(3, 0);  // level 0..10 per UnitType
    // Shop and loyalty.
    int trovePoints = 0;
    bool starterBought = false;
    double passUntil = 0.0;
    int passDay = 0;
    std::vector<int> spells = std::vector<int>(6, 0);         // owned per Spell
    std::vector<double> spellUntil = std::vector<double>(6, 0.0);  // running until, per Spell
    // Weekly event.
    int eventWeek = -1;
    int eventPoints = 0;
    int eventClaimed = 0;  // bit i = milestone i claimed
    std::vector<int> eventBought = std::vector<int>(4, 0);
    std::vector<bool> relics = std::vector<bool>(20, false);  // set * 4 + i; loading makes it 32 long
    // Tides mode.
    int tideBest = 0;
    int tideDepth = 0;
    int tideDailyDay = -1;
    int tideDailyBestDay = -1;
    float tideDailyBest = 0.0f;  // seconds
    int freeMinorDay = -1;
    int freeGreaterWeek = -1;
    // Clan gifts and protection.
    int clanSpoilsGold = 0;
    int clanSpoilsPearls = 0;
    double nextClanSpoils = 0.0;
    bool newcomerGiven = false;
    int troveDay = -1;
    int troveWeek = -1;
    double lastOffer = 0.0;
    // Vacation.
    double vacationStart = 0.0;
    double vacationEnd = 0.0;
    double vacationCooldown = 0.0;
    std::vector<int> research = std::vector<int>(12, 0);  // 1 = researched, per ResearchType
    // Progression.
    int vault = 0;
    std::vector<int> stats = std::vector<int>(13, 0);  // lifetime count per Stat
    int captainLevel = 1;
    int xp = 0;  // within the current level
    std::vector<int> goals = {0, 1, 2};  // goal number per goal slot
    std::vector<int> goalStart = std::vector<int>(3, 0);
    int nextGoal = 3;
    int lastDailyDay = 0;
    int dailyStreak = 0;
    double nextChest = 0.0;
    std::vector<NpcData> npcs;  // sea monsters, treasure islands, pirate hideouts
    int trophies = 0;           // Leviathan trophies
    double nextPirates = 0.0;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("gold", gold);
        v("army", army);
        v("cities", cities);
        v("clans", clans);
        v("lastIncome", lastIncome);
        v("rivalRallies", rivalRallies);
        v("buildings", buildings);
        v("shipLevels", shipLevels);
        v("trovePoints", trovePoints);
        v("starterBought", starterBought);
        v("passUntil", passUntil);
        v("passDay", passDay);
        v("spells", spells);
        v("spellUntil", spellUntil);
        v("eventWeek", eventWeek);
        v("eventPoints", eventPoints);
        v("eventClaimed", eventClaimed);
        v("eventBought", eventBought);
        v("relics", relics);
        v("tideBest", tideBest);
        v("tideDepth", tideDepth);
        v("tideDailyDay", tideDailyDay);
        v("tideDailyBestDay", tideDailyBestDay);
        v("tideDailyBest", tideDailyBest);
        v("freeMinorDay", freeMinorDay);
        v("freeGreaterWeek", freeGreaterWeek);
        v("clanSpoilsGold", clanSpoilsGold);
        v("clanSpoilsPearls", clanSpoilsPearls);
        v("nextClanSpoils", nextClanSpoils);
        v("newcomerGiven", newcomerGiven);
        v("troveDay", troveDay);
        v("troveWeek", troveWeek);
        v("lastOffer", lastOffer);
        v("vacationStart", vacationStart);
        v("vacationEnd", vacationEnd);
        v("vacationCooldown", vacationCooldown);
        v("research", research);
        v("vault", vault);
        v("stats", stats);
        v("captainLevel", captainLevel);
        v("xp", xp);
        v("goals", goals);
        v("goalStart", goalStart);
        v("nextGoal", nextGoal);
        v("lastDailyDay", lastDailyDay);
        v("dailyStreak", dailyStreak);
        v("nextChest", nextChest);
        v("npcs", npcs);
        v("trophies", trophies);
        v("nextPirates", nextPirates);
    }
};

}  // namespace qv
