// The load is where the stored world is range-checked: damaged goal slots,
// harbour pieces that cannot stand, stored worlds that are replaced, and
// lists and texts longer than the game makes. The rules, in turn, never
// write while reading. Expectations from the rules of the record, the goal
// cycle and the harbour layouts, worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <string>

#include "battle/harbor.h"
#include "platform/json.h"
#include "platform/log.h"
#include "rules_fixture.h"
#include "world/events.h"
#include "world/progress.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world_fixture.h"

namespace qv {
namespace {

using WorldLoad = WorldTest;

Json Stored() {
    Json j;
    EXPECT_TRUE(json::Parse(WorldData::SavedJson(), j));
    return j;
}

void StoreAndLoad(const Json& j) {
    Prefs::SetString(WorldData::SaveKey, j.dump());
    WorldData::Reset();
    WorldData::Load();
}

int PlayerIndex(const Json& j) {
    for (size_t i = 0; i < j["cities"].size(); ++i)
        if (j["cities"][i]["isPlayer"] == true) return static_cast<int>(i);
    return -1;
}

// The Stat of each row of the goal sequence, as its table gives them.
constexpr std::array<int, 14> kRowStat{0, 4, 3, 2, 1, 6, 5, 7, 9, 10, 11, 1, 8, 12};
constexpr int Count(int goal) { return 100 + kRowStat[goal % 14]; }  // stats[i] = 100 + i below

TEST_F(WorldLoad, DamagedGoalSlotsGetTheNextGoalNumbers) {
    struct Case {
        const char* goals;  // raw JSON, nullptr: the member is missing
        int nextGoal;
        std::array<int, 3> wantGoals;
        int wantNext;
        std::array<int, 3> wantStart;
    };
    // Kept slots keep their stored start (1, 2, 3); a slot that gets a new
    // goal starts at the current count of that goal's stat.
    const Case cases[] = {
        {nullptr, 9, {9, 10, 11}, 12, {Count(9), Count(10), Count(11)}},
        {"[]", 3, {3, 4, 5}, 6, {Count(3), Count(4), Count(5)}},
        {"[4]", 7, {4, 7, 8}, 9, {1, Count(7), Count(8)}},
        {R"([5,"x",null])", 8, {5, 8, 9}, 10, {1, Count(8), Count(9)}},
        {"[6,6,2]", 7, {6, 7, 2}, 8, {1, Count(7), 3}},
        {"[0,1,2]", 0, {0, 1, 2}, 3, {1, 2, 3}},
        {"[12,-3,2.5]", 4, {12, 13, 14}, 15, {1, Count(13), Count(14)}},
        {"[40,41,42,43]", 44, {40, 41, 42}, 44, {1, 2, 3}},
        {R"("oops")", 20, {20, 21, 22}, 23, {Count(20), Count(21), Count(22)}},
        {"[3,4,99999999]", 5, {3, 4, 5}, 6, {1, 2, Count(5)}},
        {"[2,1,0]", 3, {2, 1, 0}, 3, {1, 2, 3}},
    };
    NewWorld();
    Json base = Stored();
    base["stats"] = Json::array();
    for (int i = 0; i < 13; ++i) base["stats"].push_back(100 + i);
    base["goalStart"] = Json::parse("[1,2,3]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goals ? c.goals : "no goals member");
        Json j = base;
        if (c.goals) j["goals"] = Json::parse(c.goals);
        else j.erase("goals");
        j["nextGoal"] = c.nextGoal;
        StoreAndLoad(j);
        const WorldSave& s = *WorldData::S;
        EXPECT_EQ(s.goals, (std::vector<int>(c.wantGoals.begin(), c.wantGoals.end())));
        EXPECT_EQ(s.nextGoal, c.wantNext);
        EXPECT_EQ(s.goalStart, (std::vector<int>(c.wantStart.begin(), c.wantStart.end())));
    }
}

TEST_F(WorldLoad, HarbourPiecesThatCannotStandAreDroppedAndASealedGateOpened) {
    NewWorld();
    Json j = Stored();
    const int player = PlayerIndex(j);
    ASSERT_GE(player, 0);
    j["cities"][player]["harbor"] = Json::parse(R"([
        "reef", 5, null, [],
        {"x":10,"y":1,"type":3,"level":2},
        {"x":4,"y":7,"type":0,"level":9},
        {"y":2,"type":0},
        {"x":15,"y":2,"type":3}, {"x":-1,"y":0,"type":3},
        {"x":7,"y":4,"type":3}, {"x":13,"y":4,"type":0}, {"x":0,"y":4,"type":3},
        {"x":4,"y":7,"type":3},
        {"x":5,"y":1,"type":6}, {"x":5,"y":2,"type":9}, {"x":5,"y":3,"type":13}, {"x":5,"y":4,"type":-1},
        {"x":0,"y":3,"type":3}, {"x":0,"y":5,"type":3}, {"x":1,"y":3,"type":3}, {"x":1,"y":5,"type":3},
        {"x":2,"y":4,"type":3},
        {"x":12,"y":7,"type":7,"level":2}
    ])");
    // A pirate fort whose layout fits its Fortress keeps it, minus what cannot stand.
    int hideout = -1;
    for (size_t i = 0; i < j["npcs"].size(); ++i)
        if (j["npcs"][i].contains("fort") && hideout < 0) hideout = static_cast<int>(i);
    ASSERT_GE(hideout, 0);
    j["npcs"][hideout]["fort"]["harbor"] = Json::parse(R"(["x", {"x":3,"y":3,"type":1,"level":2}, {"x":3,"y":3,"type":3}])");

    LogCapture log;
    StoreAndLoad(j);
    // Not objects and an entry without a cell are skipped as the text is
    // read; off the board, reserved (Fortress, approach, gate), a taken cell
    // and kinds that never stand in a harbour are dropped (12 pieces);
    // the reefs around the left gate (0,3) (0,5) (1,3) (1,5) and (2,4)
    // close it, so the pieces go from the last: the Mortar (still closed),
    // then the reef on (2,4), which opens it again.
    const std::vector<HarborPiece> want{
        {10, 1, 3, 1}, {4, 7, 0, 3}, {0, 3, 3, 1}, {0, 5, 3, 1}, {1, 3, 3, 1}, {1, 5, 3, 1}};
    EXPECT_EQ(WorldData::Player()->harbor, want);
    EXPECT_TRUE(Harbor::KeepsAWay(WorldData::Player()->harbor));
    const CityData& fort = *WorldData::S->npcs[static_cast<size_t>(hideout)].fort;
    EXPECT_EQ(fort.harbor, (std::vector<HarborPiece>{{3, 3, 1, 2}}));
    EXPECT_TRUE(log.Contains("Harbor of 'Your city': 12 stored pieces could not stand or sealed a gate"));
    // The mended layouts are what the load stored.
    EXPECT_EQ(WorldData::SavedJson(), ToJson(*WorldData::S));
}

TEST_F(WorldLoad, SlotTowersThatCannotStandInACitysSlotAreDroppedWithAWarning) {
    NewWorld();
    Json j = Stored();
    int rival = -1;
    for (size_t i = 0; i < j["cities"].size() && rival < 0; ++i)
        if (j["cities"][i]["isPlayer"] == false) rival = static_cast<int>(i);
    ASSERT_GE(rival, 0);
    // Cannon, Fortress, Leviathan, Reef, Harpoon, Maw, empty, Spring.
    j["cities"][rival]["slotType"] = Json::parse("[0, 6, 9, 3, 1, 12, -1, 8]");
    j["cities"][rival]["slotLevel"] = Json::parse("[1, 3, 2, 1, 2, 3, 0, 3]");
    const std::string name = j["cities"][rival]["name"].get<std::string>();
    int hideout = -1;
    for (size_t i = 0; i < j["npcs"].size() && hideout < 0; ++i)
        if (j["npcs"][i].contains("fort") && j["npcs"][i]["fort"].is_object()) hideout = static_cast<int>(i);
    ASSERT_GE(hideout, 0);
    j["npcs"][hideout]["fort"]["slotType"] = Json::parse("[10, 2, -1, -1, -1, -1, -1, 11]");
    j["npcs"][hideout]["fort"]["slotLevel"] = Json::parse("[2, 2, 0, 0, 0, 0, 0, 1]");
    const std::string fortName = j["npcs"][hideout]["fort"]["name"].get<std::string>();

    LogCapture log;
    StoreAndLoad(j);
    const CityData& city = WorldData::S->cities[static_cast<size_t>(rival)];
    EXPECT_EQ(city.slotType, (std::vector<int>{0, -1, -1, -1, 1, -1, -1, 8}));
    EXPECT_EQ(city.slotLevel, (std::vector<int>{1, 0, 0, 0, 2, 0, 0, 3}));
    EXPECT_TRUE(log.Contains("Towers of '" + name + "': 4 stored slot towers could not stand in a slot and were dropped"));
    const CityData& fort = *WorldData::S->npcs[static_cast<size_t>(hideout)].fort;
    EXPECT_EQ(fort.slotType, (std::vector<int>{-1, 2, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(fort.slotLevel, (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(log.Contains("Towers of '" + fortName + "': 2 stored slot towers could not stand in a slot and were dropped"));
    // What the load stored is the mended record.
    EXPECT_EQ(WorldData::SavedJson(), ToJson(*WorldData::S));
}

TEST_F(WorldLoad, ProgressionOutOfRangeIsMendedAtLoad) {
    NewWorld();
    Json j = Stored();
    j["captainLevel"] = 0;           // would make every step 0 XP
    j["xp"] = INT_MAX;               // far beyond the level: one step short of it
    j["stats"] = Json::parse("[1,-2]");
    j["dailyStreak"] = -9;
    j["lastDailyDay"] = INT_MAX;     // would lock the daily reward out forever
    j["nextChest"] = 1e12;           // likewise the chest
    j["vault"] = -5;
    j["spells"] = Json::parse("[-4]");
    j["eventPoints"] = -40;
    j["trovePoints"] = -1;
    StoreAndLoad(j);
    const WorldSave& s = *WorldData::S;
    EXPECT_EQ(s.captainLevel, 1);
    EXPECT_EQ(s.xp, 79);  // 80 XP take level 1 to 2
    EXPECT_EQ(s.stats, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.dailyStreak, 0);
    EXPECT_EQ(s.lastDailyDay, 20514);  // today
    EXPECT_DOUBLE_EQ(s.nextChest, kStart + 1200.0);
    EXPECT_EQ(s.vault, 0);
    EXPECT_EQ(s.spells, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.eventPoints, 0);
    EXPECT_EQ(s.trovePoints, 0);
}

TEST_F(WorldLoad, ListsAndTextsLongerThanTheGameMakesAreCut) {
    NewWorld();
    Json j = Stored();
    Json island;
    for (const Json& n : j["npcs"])
        if (n["kind"] == 1) island = n;
    ASSERT_TRUE(island.is_object());
    j["npcs"] = Json::array();
    for (int i = 0; i < 5000; ++i) j["npcs"].push_back(island);
    std::string words;
    while (words.size() < 1000000) words += "word ";
    j["clans"][1]["name"] = words;
    j["clans"][1]["tag"] = "ABCDEFG";
    std::string accents;
    for (int i = 0; i < 100000; ++i) accents += "\xC3\xA9";  // é
    j["cities"][0]["name"] = accents;
    for (int i = 0; i < 300; ++i) j["clans"].push_back(j["clans"][0]);

    StoreAndLoad(j);
    const WorldSave& s = *WorldData::S;
    // 18 x 12 plots: no list of places the game makes is longer.
    const auto islands = std::count_if(s.npcs.begin(), s.npcs.end(), [&](const NpcData& n) {
        return n.kind == NpcKind::TreasureIsland && n.px == island["px"] && n.py == island["py"];
    });
    EXPECT_EQ(islands, 216);
    EXPECT_EQ(s.clans.size(), 3u);
    EXPECT_EQ(s.clans[1].name, "word word word word word word wo");  // 32 characters
    EXPECT_EQ(s.clans[1].tag, "ABC");
    std::string want;
    for (int i = 0; i < 32; ++i) want += "\xC3\xA9";
    EXPECT_EQ(s.cities[0].name, want);  // cut by characters, never inside one
}

// Stored values at the ends of their range. Each stored clock time is held
// to now plus the longest wait the rules ever set for it; one just inside
// stays. Spoils are held to a billion.
TEST_F(WorldLoad, ValuesPastTheEndsOfTheirRangeAreBroughtBackAtLoad) {
    NewWorld();
    const Json fresh = Stored();
    const auto index = [&](const char* list, const std::function<bool(const Json&)>& pick) {
        for (size_t i = 0; i < fresh[list].size(); ++i)
            if (pick(fresh[list][i])) return std::to_string(i);
        ADD_FAILURE() << "none in " << list;
        return std::string("0");
    };
    const std::string player = std::to_string(PlayerIndex(fresh));
    const std::string other = index("cities", [](const Json& c) { return c["isPlayer"] == false; });
    const std::string monster = index("npcs", [](const Json& n) { return n["kind"] == 0; });
    const std::string island = index("npcs", [](const Json& n) { return n["kind"] == 1; });
    const std::string hideout = index("npcs", [](const Json& n) { return n["kind"] == 2; });
    constexpr double kDay = 86400.0;
    struct Case {
        std::string pointer;
        double longest;  // seconds after now
    };
    const Case cases[] = {
        {"/lastIncome", 0.0},                   // credited up to now
        {"/lastOffer", 0.0},                    // a past time
        {"/passUntil", 30 * kDay},              // a pass runs 30 days from its purchase
        {"/nextClanSpoils", 600.0},             // 360 to 600 s between gifts
        {"/nextPirates", 540.0},                // 360 to 540 s between raids
        {"/vacationStart", kDay},               // a day after the request
        {"/vacationEnd", 15 * kDay},            // then at most 14 days
        {"/vacationCooldown", 22 * kDay},       // then a 7-day wait
        {"/spellUntil/0", 100 * 28800.0},       // a hundred Barriers in a row
        {"/spellUntil/1", 100 * 900.0},         // Tailwinds
        {"/spellUntil/2", 100 * 1800.0},        // Lucky Nets
        {"/cities/" + other + "/shieldUntil", 14400.0},  // 4 hours after a defeat
        {"/cities/" + player + "/shieldUntil", 14400.0},  // no Barrier running
        {"/cities/" + other + "/newUntil", 14 * kDay},
        {"/clans/1/recoverUntil", 300.0},       // a plundered Catch
        {"/npcs/" + monster + "/readyAt", 43200.0},  // a slain monster
        {"/npcs/" + island + "/readyAt", 7200.0},    // an island restocking
        {"/npcs/" + hideout + "/readyAt", 0.0},      // a hideout waits on its fort
        {"/npcs/" + hideout + "/fort/shieldUntil", 21600.0},  // a burned fort
    };
    const double now = WorldData::Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        const Json::json_pointer at(c.pointer);
        for (const auto& [stored, expected] : {std::pair{1e30, now + c.longest}, std::pair{now + c.longest - 1.0, now + c.longest - 1.0}}) {
            Json j = fresh;
            j[at] = stored;
            StoreAndLoad(j);
            EXPECT_DOUBLE_EQ(Stored()[at].get<double>(), expected);
        }
    }

    // A running Barrier shields the player's city for as long as it runs.
    Json j = fresh;
    j["spellUntil"][0] = now + 20 * kDay;
    j["cities"][PlayerIndex(fresh)]["shieldUntil"] = 1e30;
    StoreAndLoad(j);
    EXPECT_DOUBLE_EQ(WorldData::Player()->shieldUntil, now + 20 * kDay);

    const struct {
        int stored;
        int expected;
    } spoils[] = {{INT_MAX, 1000000000}, {1000000001, 1000000000}, {999999999, 999999999}, {-3, 0}};
    for (const auto& c : spoils) {
        SCOPED_TRACE(c.stored);
        Json k = fresh;
        k["clanSpoilsGold"] = c.stored;
        k["clanSpoilsPearls"] = c.stored;
        StoreAndLoad(k);
        EXPECT_EQ(WorldData::S->clanSpoilsGold, c.expected);
        EXPECT_EQ(WorldData::S->clanSpoilsPearls, c.expected);
    }
}

// A second city flagged as the player's: the one the record points to (its
// harbour laid out by the player, its clan the player's) stays, the text as
// stored is kept, and a warning names both.
TEST_F(WorldLoad, OfTwoPlayerCitiesTheOneTheRecordPointsToStays) {
    NewWorld();
    Json j = Stored();
    const int player = PlayerIndex(j);
    ASSERT_GE(player, 1);
    // The player's own harbour: two reefs (a new city has none).
    j["cities"][player]["harbor"] = Json::parse(R"([{"x":2,"y":3,"type":3,"level":1},{"x":2,"y":4,"type":3,"level":1}])");
    const std::string playerName = j["cities"][player]["name"];
    struct Case {
        const char* what;
        std::function<bool(const Json&)> pick;  // the city flagged besides the player's
    };
    const Case cases[] = {
        {"a clanmate listed first", [](const Json& c) { return c["clan"] == 0 && c["isPlayer"] == false; }},
        {"a rival", [](const Json& c) { return c["clan"] == 1; }},
        {"a clanless city", [](const Json& c) { return c["clan"] == -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteKey(WorldData::UnreadableKey);
        Json k = j;
        int other = -1;
        for (size_t i = 0; i < k["cities"].size() && other < 0; ++i)
            if (c.pick(k["cities"][i])) other = static_cast<int>(i);
        ASSERT_GE(other, 0);
        ASSERT_LT(other, player);  // the first flagged is the wrong one
        k["cities"][other]["isPlayer"] = true;
        const std::string otherName = k["cities"][other]["name"];
        const std::string text = k.dump();
        Prefs::SetString(WorldData::SaveKey, text);
        WorldData::Reset();
        LogCapture log;
        WorldData::Load();
        ASSERT_NE(WorldData::Player(), nullptr);
        EXPECT_EQ(WorldData::Player()->name, playerName);
        EXPECT_EQ(WorldData::Player()->harbor.size(), 2u);
        EXPECT_FALSE(WorldData::S->cities[static_cast<size_t>(other)].isPlayer);
        EXPECT_EQ(std::count_if(WorldData::S->cities.begin(), WorldData::S->cities.end(),
                                [](const CityData& city) { return city.isPlayer; }),
                  1);
        EXPECT_EQ(Prefs::GetString(WorldData::UnreadableKey), text);
        std::string warning;
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Warning && line.text.find("player's") != std::string::npos) warning = line.text;
        EXPECT_NE(warning.find("\"" + playerName + "\""), std::string::npos) << warning;
        EXPECT_NE(warning.find("\"" + otherName + "\""), std::string::npos) << warning;
        EXPECT_FALSE(log.Contains("couldn't be read"));
    }
}

// Stored worlds that do not load are kept before a new world replaces them.
TEST_F(WorldLoad, AReplacedWorldIsKeptWithTheWarningOnTwoLines) {
    struct Case {
        const char* text;
        const char* message;  // nullptr: the parser's own message
    };
    const Case cases[] = {
        {R"({"version":1,"gold":5,"cities":[{"isPlayer":true}]})", "the world has record version 1, and only version 2 loads"},
        {R"({"version":3,"gold":5,"cities":[{"isPlayer":true}]})",
         "the world was written by a later version of the game (record version 3)"},
        {R"({"gold":5,"cities":[{"isPlayer":true}]})", "the world has record version 0, and only version 2 loads"},
        {R"({"version":2,"gold":5})", "the world holds no cities"},
        {R"({"version":2,"cities":[]})", "the world holds no cities"},
        {R"({"version":2,"cities":[7,"x",null]})", "the world holds no cities"},
        {R"({"version":2,"cities":[{"name":"x"}]})", "the world holds no player city"},
        {"null", "the stored world is not a JSON object"},
        {"[1,2]", "the stored world is not a JSON object"},
        {R"("world")", "the stored world is not a JSON object"},
        {"5", "the stored world is not a JSON object"},
        {R"({"version":2,"gold":)", nullptr},
    };
    const std::string prefix = "World save couldn't be read, starting a new world: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Prefs::DeleteAll();
        WorldData::Reset();
        Prefs::SetString(WorldData::SaveKey, c.text);
        LogCapture log;
        WorldData::Load();
        std::vector<std::string> warnings;
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
        ASSERT_EQ(warnings.size(), 2u);
        if (c.message) {
            EXPECT_EQ(warnings[0], prefix + c.message);
        } else {
            EXPECT_EQ(warnings[0].rfind(prefix, 0), 0u);
            EXPECT_GT(warnings[0].size(), prefix.size());
        }
        EXPECT_EQ(warnings[1], "The old text is kept under \"world.unreadable\".");
        EXPECT_EQ(Prefs::GetString(WorldData::UnreadableKey), c.text);
        EXPECT_EQ(WorldData::S->gold, 900);  // a new world, stored at once
        EXPECT_EQ(WorldData::SavedJson(), ToJson(*WorldData::S));
    }
}

TEST_F(WorldLoad, AnEmptyTextIsReplacedSilently) {
    LogCapture log;
    NewWorld();
    EXPECT_FALSE(log.Contains("couldn't be read"));
    EXPECT_FALSE(Prefs::HasKey(WorldData::UnreadableKey));
}

TEST_F(WorldLoad, AnOlderKeptTextMovesAsideInsteadOfBeingOverwritten) {
    const std::string texts[] = {R"({"version":3,"cities":[{"isPlayer":true}]})", "not json", "[]"};
    for (const std::string& text : texts) {
        WorldData::Reset();
        Prefs::SetString(WorldData::SaveKey, text);
        WorldData::Load();
    }
    // The same text again keeps no second copy.
    WorldData::Reset();
    Prefs::SetString(WorldData::SaveKey, "[]");
    WorldData::Load();
    EXPECT_EQ(Prefs::GetString("world.unreadable"), texts[2]);
    EXPECT_EQ(Prefs::GetString("world.unreadable.1"), texts[0]);
    EXPECT_EQ(Prefs::GetString("world.unreadable.2"), texts[1]);
    EXPECT_FALSE(Prefs::HasKey("world.unreadable.3"));
}

}  // namespace

namespace test {
namespace {

// The rules answer on a damaged record without writing to it; only the load mends.
using DamagedRecordReads = RulesTest;

TEST_F(DamagedRecordReads, ReadsAnswerSafelyAndLeaveTheRecordAsItIs) {
    S().captainLevel = 0;
    S().xp = -50;
    S().stats = {1, 2};
    S().goals = {-7};
    S().goalStart = {};
    S().nextGoal = -1;
    S().lastDailyDay = INT_MAX;
    S().nextChest = 1e12;
    S().spells = {-4};
    S().spellUntil = {};
    S().trovePoints = -1;
    S().eventWeek = Events::WeekNumber();
    S().eventPoints = -40;
    S().eventBought = {1, 1, 1};
    S().relics.assign(20, true);  // an old record: sets 0 to 4
    const std::string before = ToJson(S());

    struct Read {
        const char* what;
        std::function<double()> read;
        double want;
    };
    const Read reads[] = {
        {"LevelFraction", [] { return Progress::LevelFraction(); }, 0.0},
        {"Active(0) of goal -7: row 7", [] { return Progress::Active(0).amount; }, 1.0},
        {"Active(1) of a missing slot: goal 0", [] { return Progress::Active(1).amount; }, 3.0},
        {"Done(0)", [] { return Progress::Done(0); }, 0.0},
        {"Done(2) of goal 0 with one tower built", [] { return Progress::Done(2); }, 1.0},
        {"ReadyCount", [] { return Progress::ReadyCount(); }, 0.0},
        {"DailyWaiting", [] { return Progress::DailyWaiting(); }, 0.0},
        {"DailyIndex", [] { return Progress::DailyIndex(); }, 0.0},
        {"ChestHere", [] { return Progress::ChestHere(); }, 0.0},
        {"Owned(Barrier)", [] { return Shop::Owned(Spell::Barrier); }, 0.0},
        {"Owned(Tailwind)", [] { return Shop::Owned(Spell::Tailwind); }, 0.0},
        {"SpellActive(Tailwind)", [] { return Shop::SpellActive(Spell::Tailwind); }, 0.0},
        {"SpellLeft(LuckyNets)", [] { return Shop::SpellLeft(Spell::LuckyNets); }, 0.0},
        {"TroveLevel", [] { return Shop::TroveLevel(); }, 0.0},
        {"TroveFraction", [] { return Shop::TroveFraction(); }, 0.0},
        {"Events::Points", [] { return Events::Points(); }, 0.0},
        {"Events::Bought(3)", [] { return Events::Bought(3); }, 0.0},
        {"Events::Bought(0)", [] { return Events::Bought(0); }, 1.0},
        {"Events::ReadyCount", [] { return Events::ReadyCount(); }, 0.0},
        {"Relics::Has(7, 3)", [] { return Relics::Has(7, 3); }, 0.0},
        {"Relics::Found", [] { return Relics::Found(); }, 20.0},
        {"Relics::NextMissing", [] { return Relics::NextMissing(); }, 5.0},
        {"Relics::Complete(Abyss)", [] { return Relics::Complete(RelicSet::Abyss); }, 1.0},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        EXPECT_DOUBLE_EQ(r.read(), r.want);
        EXPECT_EQ(ToJson(S()), before);
    }
}

TEST_F(DamagedRecordReads, TheLevelBarIsFullWhenXpReachesTheStep) {
    struct Case { int level, xp; float want; };
    const Case cases[] = {{1, 40, 0.5f}, {1, 80, 1.0f}, {1, 5000, 1.0f}, {2, 243, 1.0f}, {2, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.xp << " XP");
        S().captainLevel = c.level;
        S().xp = c.xp;
        EXPECT_FLOAT_EQ(Progress::LevelFraction(), c.want);
        EXPECT_EQ(S().xp, c.xp);  // reading the bar writes nothing
    }
}

}  // namespace
}  // namespace test
}  // namespace qv
