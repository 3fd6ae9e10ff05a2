// Saving, loading and the repairs of a stored world; expectations from the
// rules of the world record and from hand calculation.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "platform/json.h"
#include "platform/log.h"
#include "world/player_wallet.h"
#include "world_fixture.h"

namespace qv {
namespace {

using WorldRecord = WorldTest;

// Stores `s` as the world text, as a save of an older run would have.
void Store(const WorldSave& s) { Prefs::SetString(WorldData::SaveKey, ToJson(s)); }

// A world text with one member replaced by `value` (raw JSON).
std::string WithMember(const std::string& name, const std::string& value) {
    // Starts from the text now in the store, so a caller who wants several changes has to store
    // each result before asking for the next. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    Json j;
    EXPECT_TRUE(json::Parse(WorldData::SavedJson(), j));
    Json v;
    EXPECT_TRUE(json::Parse(value, v));
    j[name] = v;
    return j.dump();
}

TEST_F(WorldRecord, JsonMembersFollowTheRecordOrder) {
    NewWorld();
    Json j;
    ASSERT_TRUE(json::Parse(WorldData::SavedJson(), j));
    const char* names[] = {"version", "gold", "army", "cities", "clans", "lastIncome", "rivalRallies", "buildings",
                           "shipLevels", "trovePoints", "starterBought", "passUntil", "passDay", "spells",
                           "spellUntil", "eventWeek", "eventPoints", "eventClaimed", "eventBought", "relics",
                           "tideBest", "tideDepth", "tideDailyDay", "tideDailyBestDay", "tideDailyBest",
                           "freeMinorDay", "freeGreaterWeek", "clanSpoilsGold", "clanSpoilsPearls",
                           "nextClanSpoils", "newcomerGiven", "troveDay", "troveWeek", "lastOffer",
                           "vacationStart", "vacationEnd", "vacationCooldown", "research", "vault", "stats",
                           "captainLevel", "xp", "goals", "goalStart", "nextGoal", "lastDailyDay", "dailyStreak",
                           "nextChest", "npcs", "trophies", "nextPirates"};
    // Checked first with ASSERT, since the loop below would read past the end of names if the text
    // had more members.
    ASSERT_EQ(j.size(), std::size(names));
    size_t i = 0;
    for (const auto& [key, value] : j.items()) EXPECT_EQ(key, names[i++]);
    EXPECT_EQ(j.dump(), WorldData::SavedJson());  // compact
    const Json& clan = j["clans"][0]["color"];
    ASSERT_EQ(clan.size(), 4u);
    EXPECT_EQ(clan.begin().key(), "r");
    EXPECT_EQ(j["npcs"][0]["kind"], 0);
    EXPECT_FALSE(j["npcs"][0].contains("fort"));  // a monster has no fort
    EXPECT_TRUE(j["npcs"][4].contains("fort"));
}

// The clock moves on an hour between saving and loading, so a load that put the current time into
// the stored text would be noticed.
TEST_F(WorldRecord, SavedWorldReloadsByteForByte) {
    NewWorld();
    const std::string first = WorldData::SavedJson();
    WorldData::Reset();
    Clock::Advance(3600.0);
    WorldData::Load();
    EXPECT_EQ(WorldData::SavedJson(), first);
}

// Compares whole texts, so member names, their order and the number format are all fixed. Floats
// are written in their short form: 0.88f gives 0.88, not the longer digits of its value as a
// double, and 800.0f gives 800. Reading the text back must give the same colour and the same fort.
TEST_F(WorldRecord, ClanColourAndPlaceFortKeepTheirStoredForm) {
    ClanData clan;
    clan.name = "Abyssal Tide";
    clan.tag = "ABY";
    clan.color = {0.25f, 0.88f, 0.77f, 1.0f};
    clan.catchPx = 2;
    clan.catchPy = 4;
    clan.catchHp = clan.catchMax = 800.0f;
    clan.isPlayers = true;
    const std::string clanText =
        R"({"name":"Abyssal Tide","tag":"ABY","color":{"r":0.25,"g":0.88,"b":0.77,"a":1},)"
        R"("catchPx":2,"catchPy":4,"catchHp":800,"catchMax":800,"recoverUntil":0,"isPlayers":true})";
    EXPECT_EQ(ToJson(clan), clanText);
    ClanData clanBack;
    ASSERT_TRUE(FromJson(clanText, clanBack));
    EXPECT_EQ(clanBack.color, clan.color);

    NpcData monster;
    monster.px = 5;
    monster.py = 1;
    monster.hp = monster.hpMax = 700.0f;
    const std::string monsterText =
        R"({"kind":0,"px":5,"py":1,"level":1,"monster":0,"hp":700,"hpMax":700,"readyAt":0,"exploring":false,"sent":[0,0,0]})";
    EXPECT_EQ(ToJson(monster), monsterText);  // no fort member at all

    NpcData hideout;
    hideout.kind = NpcKind::PirateHideout;
    hideout.fort = CityData{};
    hideout.fort->name = "Pirate Hideout";
    hideout.fort->id = -1;
    hideout.fort->clan = -2;
    const std::string hideoutText =
        R"({"kind":2,"px":0,"py":0,"level":1,"monster":0,"hp":0,"hpMax":0,"readyAt":0,"exploring":false,"sent":[0,0,0],)"
        R"("fort":{"id":-1,"name":"Pirate Hideout","clan":-2,"px":0,"py":0,"hq":1,"slotType":[-1,-1,-1,-1,-1,-1,-1,-1],)"
        R"("slotLevel":[0,0,0,0,0,0,0,0],"isPlayer":false,"shieldUntil":0,"newUntil":0,"region":-1,"harbor":[],"harborHq":0}})";
    EXPECT_EQ(ToJson(hideout), hideoutText);

    NpcData read;
    ASSERT_TRUE(FromJson(hideoutText, read));
    ASSERT_TRUE(read.fort.has_value());
    EXPECT_EQ(read.fort->clan, -2);
    EXPECT_EQ(ToJson(read), hideoutText);
    NpcData none;
    // Text without the member leaves the fort empty instead of creating a default one.
    ASSERT_TRUE(FromJson(monsterText, none));
    EXPECT_FALSE(none.fort.has_value());
}

// Ships away are added for the written text only: 10 + 3, 4 + 0 and 2 + 1 give 13, 4 and 3, while
// the army in memory keeps its numbers. A game closed with ships at sea thus loses none of them.
TEST_F(WorldRecord, ShipsAtSeaAreWrittenAsHome) {
    WorldSave& s = NewWorld();
    s.army = {10, 4, 2};
    WorldData::Away = {3, 0, 1};
    WorldData::Save();
    EXPECT_EQ(s.army, (std::vector<int>{10, 4, 2}));
    Json j;
    ASSERT_TRUE(json::Parse(WorldData::SavedJson(), j));
    EXPECT_EQ(j["army"], Json::parse("[13,4,3]"));
    EXPECT_TRUE(Online::ProgressMarked());
}

TEST_F(WorldRecord, ArmyIsRestoredWhenTheStoreCannotWrite) {
    // The process id keeps test runs at the same time out of each other's folder. A real folder is
    // needed because the failure below is made in the file system.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv-world-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(Prefs::Open(dir.string()));
    // The world is created while the store can still write; the folder that blocks the journal
    // comes after it.
    WorldSave& s = NewWorld();
    // A folder in the journal's place makes every later write fail.
    std::filesystem::create_directory(dir / "prefs.db-journal");
    s.army = {5, 5, 5};
    WorldData::Away = {2, 2, 2};
    {
        LogCapture log;
        WorldData::Save();
        EXPECT_TRUE(log.Contains("saving failed"));
    }
    // The ships away must be taken off again when writing fails too. Otherwise this would be 7, 7,
    // 7, and a further save would count them once more.
    EXPECT_EQ(s.army, (std::vector<int>{5, 5, 5}));
    // Closed before the folder is removed, so that the database is no longer in use.
    Prefs::Close();
    std::filesystem::remove_all(dir);
}

// JSON has no form for NaN or infinity, so each is written as 0 and the text still parses. The
// three values cover a float in the record, a float inside a list entry and a double.
TEST_F(WorldRecord, NonFiniteValuesAreNeverWritten) {
    WorldSave& s = NewWorld();
    s.tideDailyBest = std::numeric_limits<float>::quiet_NaN();
    s.npcs[0].hp = std::numeric_limits<float>::infinity();
    s.passUntil = -std::numeric_limits<double>::infinity();
    WorldData::Save();
    const std::string text = WorldData::SavedJson();
    Json j;
    ASSERT_TRUE(json::Parse(text, j));
    EXPECT_EQ(j["tideDailyBest"], 0);
    EXPECT_EQ(j["npcs"][0]["hp"], 0);
    EXPECT_EQ(j["passUntil"], 0);
}

TEST_F(WorldRecord, ArraysAreRepairedToTheirLengths) {
    NewWorld();
    std::string text = WorldData::SavedJson();
    for (const auto& [name, value] :
         std::initializer_list<std::pair<std::string, std::string>>{{"stats", "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]"},
                                                                      {"eventBought", "[1,1,1]"},
                                                                      {"relics", "[true,false,true,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,true]"},
                                                                      {"buildings", "[3,4]"},
                                                                      {"research", "[1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,1]"},
                                                                      {"shipLevels", "[]"},
                                                                      {"spells", "[2]"},
                                                                      {"spellUntil", "[5.5]"},
                                                                      {"army", "[7]"}}) {
        // Each round stores the text so far, and WithMember then builds on it, so the changes add
        // up. The last one is still only in text when the loop ends, which is why it is stored
        // once more below.
        Prefs::SetString(WorldData::SaveKey, text);
        text = WithMember(name, value);
    }
    Prefs::SetString(WorldData::SaveKey, text);
    WorldData::Reset();
    WorldData::Load();
    const WorldSave& s = *WorldData::S;
    // Stats have a minimum length but no maximum, unlike research, whose 16 entries are cut to 12
    // and lose the 1 at the end.
    EXPECT_EQ(s.stats.size(), 15u);  // longer stays
    EXPECT_EQ(s.stats[14], 15);
    // Three entries do not become 1, 1, 1, 0: the whole list comes back as zeros.
    EXPECT_EQ(s.eventBought, (std::vector<int>{0, 0, 0, 0}));
    // The 20 stored flags keep their places and the new ones are false, so the count below stays
    // at 3.
    ASSERT_EQ(s.relics.size(), 32u);
    EXPECT_TRUE(s.relics[0]);
    EXPECT_TRUE(s.relics[2]);
    EXPECT_TRUE(s.relics[19]);
    EXPECT_EQ(std::count(s.relics.begin(), s.relics.end(), true), 3);
    EXPECT_EQ(s.buildings, (std::vector<int>{3, 4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.research, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.shipLevels, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(s.spells, (std::vector<int>{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.spellUntil, (std::vector<double>{5.5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.army, (std::vector<int>{7, 0, 0}));

    // Shorter stats get zeros up to 13.
    Prefs::SetString(WorldData::SaveKey, WithMember("stats", "[1,2,3,4,5,6,7,8,9,10,11,12]"));
    WorldData::Reset();
    WorldData::Load();
    EXPECT_EQ(WorldData::S->stats.size(), 13u);
    EXPECT_EQ(WorldData::S->stats[11], 12);
    EXPECT_EQ(WorldData::S->stats[12], 0);
}

// Breaks many fields of one record at once and expects the load to mend each by its own rule.
// Store writes the record straight to the preferences, without the steps WorldData::Save takes.
TEST_F(WorldRecord, StoredValuesAreClampedToTheirRanges) {
    WorldSave& s = NewWorld();
    s.gold = -50;
    s.captainLevel = 2000000000;
    s.xp = -7;
    s.buildings[0] = 99;
    s.shipLevels[1] = -4;
    s.research[2] = 5;
    CityData& rival = s.cities[0];
    rival.hq = 9;
    rival.clan = 17;
    rival.region = 12;
    rival.px = 400;
    rival.slotType = {40, 0, -9};
    rival.slotLevel = {1, 8};
    rival.harbor = {{-1, 4, 3, 1}, {3, 3, 0, 7}, {7, 4, 0, 1}, {2, 2, 99, 1}, {4, 4, 3, 3}};
    rival.harborHq = 3;  // the repaired Fortress level: the layout is kept through the load
    s.cities[30].isPlayer = true;  // a second player flag
    // The load drops this place, so those after it move down by one: places 1, 4 and 5 here are
    // checked as 0, 3 and 4 below.
    s.npcs[0].kind = static_cast<NpcKind>(7);
    s.npcs[1].level = -5;
    s.npcs[1].sent = {1};
    s.npcs[4].fort.reset();  // a hideout that lost its fort
    s.npcs[5].monster = 40;
    // The missing clan is expected back at its old position with its name and full catch.
    s.clans.pop_back();
    s.clans[1].catchHp = 5000.0f;
    Store(s);
    WorldData::Reset();
    WorldData::Load();
    const WorldSave& t = *WorldData::S;
    EXPECT_EQ(t.gold, 0);
    EXPECT_EQ(t.captainLevel, WorldData::MaxStoredLevel);
    EXPECT_EQ(t.xp, 0);
    EXPECT_EQ(t.buildings[0], 10);
    EXPECT_EQ(t.shipLevels[1], 0);
    EXPECT_EQ(t.research[2], 1);
    ASSERT_EQ(t.clans.size(), 3u);
    EXPECT_EQ(t.clans[2].name, "Iron Gulls");
    EXPECT_EQ(t.clans[2].catchHp, 1600.0f);
    EXPECT_EQ(t.clans[1].catchHp, 900.0f);  // no more than its maximum
    const CityData& c = t.cities[0];
    EXPECT_EQ(c.hq, 3);
    // Neither clan 17 nor region 12 exists, so both references become -1, the value for none, and
    // are not moved to the nearest valid number.
    EXPECT_EQ(c.clan, -1);
    EXPECT_EQ(c.region, -1);
    // A position is clamped instead: 400 becomes the last plot of the row.
    EXPECT_EQ(c.px, WorldData::PlotsX - 1);
    EXPECT_EQ(c.slotType, (std::vector<int>{-1, 0, -1, -1, -1, -1, -1, -1}));
    // Levels follow the mended types. The first slot lost its unknown type 40 and with it its
    // level 1; the second keeps type 0 and has its level 8 cut to 3.
    EXPECT_EQ(c.slotLevel, (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 0}));
    // Off the harbour, on the Fortress and of an unknown type are dropped; a reef stays at level 1.
    EXPECT_EQ(c.harbor, (std::vector<HarborPiece>{{3, 3, 0, 3}, {4, 4, 3, 1}}));
    // Only one city may be the player's; the extra flag is cleared and the original city stays the
    // player.
    EXPECT_FALSE(t.cities[30].isPlayer);
    EXPECT_EQ(WorldData::Player()->name, "Your city");
    // The place of unknown kind is gone; the others are mended.
    // Starting places are added only to an empty list, so the dropped one stays gone.
    ASSERT_EQ(t.npcs.size(), 14u);
    EXPECT_EQ(t.npcs[0].level, 1);
    // The single stored count keeps its place and zeros fill the rest.
    EXPECT_EQ(t.npcs[0].sent, (std::vector<int>{1, 0, 0}));
    // A hideout cannot do without a fort, so the load builds a new one, with four towers.
    ASSERT_TRUE(t.npcs[3].fort.has_value());
    EXPECT_EQ(t.npcs[3].fort->TowerCount(), 4);
    EXPECT_EQ(t.npcs[4].monster, 3);
}

// With no places left the load creates the 15 starting ones. A pirate time of 0 is replaced by one
// 240 seconds after the load, not after the world's beginning, hence the extra 100.
TEST_F(WorldRecord, EmptyPlaceListGetsTheStartingPlacesAgain) {
    WorldSave& s = NewWorld();
    s.npcs.clear();
    s.nextPirates = 0.0;
    Store(s);
    WorldData::Reset();
    Clock::Advance(100.0);
    WorldData::Load();
    EXPECT_EQ(WorldData::S->npcs.size(), 15u);
    EXPECT_DOUBLE_EQ(WorldData::S->nextPirates, kStart + 100.0 + 240.0);
}

// Days are whole multiples of 86400. Shop weeks are day / 7 and turn on Thursday; event weeks are
// (day - 4) / 7 and turn on Monday. The division must round down: day 3 gives -1 / 7, which is -1
// here, while plain integer division would give 0.
TEST_F(WorldRecord, DayAndWeekNumbers) {
    struct Case {
        double now;
        int day, shopWeek, eventWeek;
    };
    const Case cases[] = {
        {0.0, 0, 0, -1},
        {345599.0, 3, 0, -1},
        {345600.0, 4, 0, 0},
        {604800.0, 7, 1, 0},
        {950400.0, 11, 1, 1},
        {kStart, 20514, 2930, 2930},
    };
    for (const Case& c : cases) {
        Clock::SetUtc(c.now);
        EXPECT_EQ(WorldData::DayNumber(), c.day) << c.now;
        EXPECT_EQ(WorldData::ShopWeek(), c.shopWeek) << c.now;
        EXPECT_EQ(WorldData::EventWeek(), c.eventWeek) << c.now;
    }
}

// City lookups return null without a world, and searches by plot return -1 where nothing stands. A
// plot is 3 cells wide, so plot (5, 3) covers the block from cell (15, 9), with its centre one
// cell further at (16, 10).
TEST_F(WorldRecord, LookupsByPlot) {
    EXPECT_EQ(WorldData::Player(), nullptr);
    EXPECT_EQ(WorldData::CityAt(5, 3), nullptr);
    NewWorld();
    EXPECT_EQ(WorldData::CityAt(5, 3), WorldData::Player());
    EXPECT_EQ(WorldData::PlayerClan(), &WorldData::S->clans[0]);
    EXPECT_EQ(WorldData::CatchAt(10, 5), 2);
    EXPECT_EQ(WorldData::CatchAt(5, 3), -1);
    EXPECT_EQ(WorldData::NpcAt(5, 1), 0);
    EXPECT_EQ(WorldData::NpcAt(10, 9), 14);
    EXPECT_EQ(WorldData::Player()->Block(), (CellRect{15, 9, 3, 3}));
    EXPECT_EQ(WorldData::Player()->Center(), (Cell{16, 10}));
    EXPECT_EQ(WorldData::S->clans[0].CatchBlock(), (CellRect{6, 12, 3, 3}));
    EXPECT_EQ(WorldData::SlotOffsets[4], (Cell{1, 0}));
}

// Both states end at the stored second itself, so after exactly ten seconds the clan has
// recovered. A place being explored does not count as away, even though its time is still ahead.
TEST_F(WorldRecord, TimedStates) {
    WorldSave& s = NewWorld();
    s.clans[1].recoverUntil = kStart + 10.0;
    s.npcs[1].readyAt = kStart + 10.0;
    EXPECT_TRUE(s.clans[1].Recovering());
    EXPECT_TRUE(s.npcs[1].Away());
    s.npcs[1].exploring = true;
    EXPECT_FALSE(s.npcs[1].Away());
    Clock::Advance(10.0);
    EXPECT_FALSE(s.clans[1].Recovering());
}

// Pearls are kept outside the world record, so dropping the world leaves them alone. A new world
// adds 25 to the 100 already there; loading a stored one must not pay them again.
TEST_F(WorldRecord, WalletSurvivesANewWorld) {
    PlayerWallet::AddPearls(100);
    NewWorld();
    EXPECT_EQ(PlayerWallet::Pearls(), 125);
    WorldData::Reset();
    WorldData::Load();  // a stored world: no new Pearls
    EXPECT_EQ(PlayerWallet::Pearls(), 125);
}

}  // namespace
}  // namespace qv
