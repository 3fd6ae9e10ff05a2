// The attack: the ship queue, the gates, the ships' way home, the loot and
// its double through the advert, and stored data that must not break it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/ads.h"
#include "app/juice.h"
#include "battle/harbor.h"
#include "battle/tower.h"
#include "platform/sprite_renderer.h"
#include "city_fixture.h"
#include "platform/camera.h"
#include "world/player_wallet.h"
#include "world/regions.h"

namespace qv {
namespace {

using test::CityRig;
using U = UnitType;

// ---- The queue: ships enter in rotation Boat, Kraken, Siren.

struct QueueCase {
    const char* name;
    std::array<int, 3> send;
    std::vector<U> order;
};

class QueueOrder : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueOrder, DealsTheTypesInRotation) {
    EXPECT_EQ(CityBattle::QueueOrder(GetParam().send), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Sends, QueueOrder,
    ::testing::Values(
        QueueCase{"three_boats_one_kraken_two_sirens", {3, 1, 2}, {U::Boat, U::Kraken, U::Siren, U::Boat, U::Siren, U::Boat}},
        QueueCase{"ten_boats_one_siren", {10, 0, 1},
                  {U::Boat, U::Siren, U::Boat, U::Boat, U::Boat, U::Boat, U::Boat, U::Boat, U::Boat, U::Boat, U::Boat}},
        QueueCase{"krakens_only", {0, 2, 0}, {U::Kraken, U::Kraken}},
        QueueCase{"nothing", {0, 0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Attacks on the rig's world.

class CityAttack : public ::testing::Test {
protected:
    void Open(CityData& city) {
        rig.battle->Open(city);
        rig.rig->Step();
    }
    // Steps until every queued ship has entered, noting the gate of each new ship.
    std::vector<int> GatesOfEntries(int ships) {
        std::vector<int> gates;
        std::vector<const Enemy*> seen;
        for (int frame = 0; frame < 400 && static_cast<int>(gates.size()) < ships; ++frame) {
            rig.rig->Step();
            for (Enemy* e : rig.Ships()) {
                if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
                seen.push_back(e);
                gates.push_back(GateAt(e->WorldPosition()));
            }
        }
        return gates;
    }
    int GateAt(Vec3 p) const {
        for (int g = 0; g < 4; ++g) {
            const Vec3 c = rig.battle->field->CellCenter(Harbor::Outside[static_cast<std::size_t>(g)]);
            if (std::abs(c.x - p.x) < 0.45f && std::abs(c.y - p.y) < 0.45f) return g;
        }
        return -1;
    }

    CityRig rig;
};

TEST_F(CityAttack, OpenPreselectsTheHomeArmyAndAnEmptyArmyCannotAttack) {
    CityRig::SetArmy(7, 0, 3);
    Open(CityRig::Rival());
    EXPECT_EQ(rig.battle->send, (std::array<int, 3>{7, 0, 3}));
    EXPECT_NE(test::FindDrawn("Attack  (10)"), nullptr);

    CityRig::SetArmy(0, 0, 0);
    Open(CityRig::Rival());
    rig.rig->Step();
    EXPECT_NE(test::FindDrawn("Pick ships"), nullptr);
    ASSERT_TRUE(test::Click("Pick ships"));
    rig.rig->Step();
    rig.battle->Launch();
    EXPECT_EQ(rig.battle->phase, CityBattle::Phase::Deploy);
    EXPECT_EQ(WorldData::Away, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(CityAttack, LaunchMovesTheShipsToSeaAndRemovesTheRoutePreview) {
    CityRig::SetArmy(5, 2, 1);
    Open(CityRig::Rival());
    ASSERT_NE(rig.battle->root->FindChild("RouteDot"), nullptr);
    ASSERT_TRUE(test::Click("Attack  (8)"));
    rig.rig->Step();
    EXPECT_EQ(rig.battle->phase, CityBattle::Phase::Fighting);
    EXPECT_EQ(CityRig::Army(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(WorldData::Away, (std::array<int, 3>{5, 2, 1}));
    rig.rig->Step();
    EXPECT_EQ(rig.battle->root->FindChild("RouteDot"), nullptr);
    EXPECT_NE(rig.battle->root->FindChild("Gate"), nullptr);
}

TEST_F(CityAttack, TheCountButtonsKeepTheChoiceWithinTheHomeArmy) {
    CityRig::SetArmy(25, 4, 0);
    Open(CityRig::Rival());
    rig.rig->Step();
    // The first row is the boats': each press, then the boats and the krakens chosen.
    struct Press {
        const char* button;
        int boats;
    };
    const Press presses[] = {{"0", 0},   {"<b>+10</b>", 10}, {"<b>+10</b>", 20}, {"<b>+10</b>", 25},
                             {"<b>-10</b>", 15}, {"All", 25}, {"0", 0}, {"<b>-10</b>", 0}};
    for (const Press& p : presses) {
        ASSERT_TRUE(test::Click(p.button)) << p.button;
        rig.rig->Step(2);
        EXPECT_EQ(rig.battle->send[0], p.boats) << p.button;
        EXPECT_EQ(rig.battle->send[1], 4) << p.button;
    }
    EXPECT_NE(test::FindDrawn("Attack  (4)"), nullptr);
}

TEST_F(CityAttack, AllGatesShareOneRotationThatGoesOnAcrossAttacks) {
    rig.battle->gateIndex = 0;
    CityRig::SetArmy(2, 0, 1);
    Open(CityRig::Rival());
    rig.battle->Launch();
    // Boat, Siren, Boat: left, right, bottom whatever their types.
    EXPECT_EQ(GatesOfEntries(3), (std::vector<int>{0, 1, 2}));
    rig.battle->Finish(false);

    CityRig::SetArmy(0, 2, 1);
    Open(CityRig::Rival());
    // The siren keeps to the top gate and takes no turn of the rotation.
    rig.battle->gateFor[static_cast<std::size_t>(U::Siren)] = 3;
    rig.battle->Launch();
    // Kraken, Siren, Kraken: top (the counter stood at 3), top (chosen), left.
    EXPECT_EQ(GatesOfEntries(3), (std::vector<int>{3, 3, 0}));
    EXPECT_EQ(rig.battle->gateIndex, 5);
}

TEST_F(CityAttack, AChosenGateBrightensItsLaneAndTheButtonStepsThroughTheGates) {
    CityRig::SetArmy(3, 0, 0);
    Open(CityRig::Rival());
    auto laneColors = [&] {
        std::vector<Color> colors;
        for (GameObject* child : rig.battle->root->Children()) {
            if (child->Name() == "Gate") colors.push_back(child->GetComponent<SpriteRenderer>()->color);
        }
        return colors;
    };
    const Color dim{0.15f, 0.55f, 0.7f, 1.0f};
    const Color bright{0.4f, 0.95f, 0.85f, 1.0f};
    EXPECT_EQ(laneColors(), (std::vector<Color>{dim, dim, dim, dim}));

    // The boats' gate button: All gates -> Left -> Right.
    ASSERT_TRUE(test::Click("All gates"));
    rig.rig->Step(2);
    EXPECT_EQ(rig.battle->gateFor[0], 0);
    EXPECT_EQ(laneColors(), (std::vector<Color>{bright, dim, dim, dim}));
    ASSERT_TRUE(test::Click("Left gate"));
    rig.rig->Step(2);
    EXPECT_EQ(rig.battle->gateFor[0], 1);
    EXPECT_EQ(laneColors(), (std::vector<Color>{dim, bright, dim, dim}));
}

TEST_F(CityAttack, RetreatSendsQueuedAndSailingShipsHome) {
    CityRig::SetArmy(10, 0, 1);
    Open(CityRig::Rival());
    rig.battle->Launch();
    rig.rig->Step(2);  // one ship afloat, ten queued
    ASSERT_EQ(rig.Ships().size(), 1u);
    ASSERT_TRUE(test::Click("Retreat"));
    rig.rig->Step();
    EXPECT_EQ(rig.battle->phase, CityBattle::Phase::Done);
    EXPECT_EQ(rig.battle->returned, (std::array<int, 3>{10, 0, 1}));
    EXPECT_EQ(rig.battle->lost, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(CityRig::Army(), (std::array<int, 3>{10, 0, 1}));
    EXPECT_EQ(WorldData::Away, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rig.battle->lootGold, 0);
    const std::string hp = std::to_string(80 * CityBattle::HqLevel(CityRig::Rival()));
    EXPECT_EQ(rig.battle->resultText, "Your attack on " + CityRig::Rival().name + " was beaten back.\nFortress left at " + hp +
                                          "/" + hp + ".\n\nLost: Boats 0  Krakens 0  Sirens 0\nCame home: Boats 10  Krakens 0  Sirens 1");
    // After a loss there is no advert to offer: one "Map" button.
    rig.rig->Step();
    EXPECT_EQ(test::FindDrawn("Watch ad: double loot"), nullptr);
    ASSERT_TRUE(test::Click("Map"));
    rig.rig->Step();
    EXPECT_FALSE(rig.battle->Enabled());
}

// A captain's name made possessive: an "s" at its end takes the apostrophe alone.
TEST_F(CityAttack, TheVictoryLineNamesTheFallenFortressesCaptainPossessive) {
    for (const auto& [captain, possessive] : {std::pair{"Barnacle Bess", "Barnacle Bess'"}, std::pair{"Marina", "Marina's"}}) {
        CityRig::SetArmy(6, 0, 0);
        CityData& city = CityRig::Rival();
        city.name = captain;
        city.shieldUntil = 0.0;
        Open(city);
        rig.battle->Launch();
        rig.rig->Step(2);
        rig.battle->hqHp = -3.0f;
        rig.rig->Step();
        ASSERT_EQ(rig.battle->phase, CityBattle::Phase::Done);
        const std::string first = rig.battle->resultText.substr(0, rig.battle->resultText.find('\n'));
        EXPECT_EQ(first, std::string("VICTORY! ") + possessive + " Fortress has fallen.");
    }
}

TEST_F(CityAttack, AFallenFortressWinsWithShipsStillQueuedAndCountsThemHome) {
    CityRig::SetArmy(6, 0, 0);
    CityData& city = CityRig::Rival();
    Open(city);
    rig.battle->Launch();
    rig.rig->Step(2);
    ASSERT_EQ(rig.Ships().size(), 1u);
    rig.SinkAll();  // one boat lost
    const int goldBefore = WorldData::S->gold;
    const CityBattle::Loot loot = CityBattle::LootOf(city);
    rig.battle->hqHp = -3.0f;
    rig.rig->Step();
    EXPECT_EQ(rig.battle->phase, CityBattle::Phase::Done);
    EXPECT_EQ(rig.battle->lost, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(rig.battle->returned, (std::array<int, 3>{5, 0, 0}));
    EXPECT_EQ(CityRig::Army(), (std::array<int, 3>{5, 0, 0}));
    EXPECT_EQ(WorldData::Away, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(WorldData::S->gold, goldBefore + loot.gold);
    EXPECT_GT(city.shieldUntil, WorldData::Now());
    EXPECT_EQ(rig.battle->resultText, "VICTORY! " + city.name + "'s Fortress has fallen.\n+" + std::to_string(loot.gold) +
                                          " gold   +" + std::to_string(loot.pearls) +
                                          " Pearls\n\nLost: Boats 1  Krakens 0  Sirens 0\nCame home: Boats 5  Krakens 0  Sirens 0");
    // Finish runs once per attack.
    rig.battle->Finish(true);
    EXPECT_EQ(WorldData::S->gold, goldBefore + loot.gold);
    // Hit points driven below zero show as 0.
    rig.rig->Step();
    EXPECT_NE(test::FindDrawn("0/" + std::to_string(80 * CityBattle::HqLevel(city))), nullptr);
}

TEST_F(CityAttack, HidingAFightingAttackBringsItsShipsHome) {
    CityRig::SetArmy(4, 2, 0);
    Open(CityRig::Rival());
    rig.battle->Launch();
    rig.rig->Step(2);
    rig.SinkAll();
    rig.rig->Step(25);  // a second ship entered
    ASSERT_EQ(rig.battle->lost, (std::array<int, 3>{1, 0, 0}));
    rig.battle->Hide();
    EXPECT_FALSE(rig.battle->Enabled());
    EXPECT_EQ(CityRig::Army(), (std::array<int, 3>{3, 2, 0}));
    EXPECT_EQ(WorldData::Away, (std::array<int, 3>{0, 0, 0}));
    // The next attack starts from a clean slate and leaves the settled ships alone.
    Open(CityRig::Rival());
    EXPECT_EQ(CityRig::Army(), (std::array<int, 3>{3, 2, 0}));
    EXPECT_EQ(rig.battle->phase, CityBattle::Phase::Deploy);
}

TEST_F(CityAttack, TheDoubleLootPaysTheAmountsFixedWhenTheAdvertStarted) {
    Ads::SetEnabled(true);
    CityRig::SetArmy(3, 0, 0);
    CityData& city = CityRig::Rival();
    Open(city);
    rig.battle->Launch();
    rig.rig->Step();
    rig.battle->hqHp = 0.0f;
    rig.rig->Step(2);
    ASSERT_EQ(rig.battle->phase, CityBattle::Phase::Done);
    const int gold = rig.battle->lootGold;
    const int pearls = rig.battle->lootPearls;
    ASSERT_GT(gold, 0);
    ASSERT_TRUE(test::Click("Watch ad: double loot"));
    rig.rig->Step(2);
    EXPECT_TRUE(rig.battle->lootDoubled);
    EXPECT_EQ(test::FindDrawn("Watch ad: double loot"), nullptr);
    ASSERT_TRUE(Juice::I->adReward);

    // A new attack opens before the advert pays: it pays what the old one won.
    Open(CityRig::Rival());
    ASSERT_EQ(rig.battle->lootGold, 0);
    const int goldBefore = WorldData::S->gold;
    const int pearlsBefore = PlayerWallet::Pearls();
    auto reward = Juice::I->adReward;
    reward();
    EXPECT_EQ(WorldData::S->gold, goldBefore + gold);
    EXPECT_EQ(PlayerWallet::Pearls(), pearlsBefore + pearls);
}

// ---- Stored data is outside input.

TEST_F(CityAttack, BadStoredPiecesAreSkippedAndLevelsClamped) {
    CityData& city = CityRig::Rival();
    city.hq = 0;
    city.harborHq = 0;  // a computer city would get a fresh layout; keep this one
    city.isPlayer = false;
    city.slotType = {0, 42, -7, -1, -1, -1, -1, -1};
    city.slotLevel = {99, 1, 1, 0, 0, 0, 0, 0};
    city.harbor = {
        {.x = 3, .y = 1, .type = 0, .level = 50},  // a cannon: level 3
        {.x = 3, .y = 2, .type = 99, .level = 1},  // no such type
        {.x = 1, .y = 4, .type = 0, .level = 1},   // a reserved cell
        {.x = 40, .y = 2, .type = 0, .level = 1},  // off the harbour
        {.x = 3, .y = 1, .type = 1, .level = 1},   // the cell is taken
        {.x = 10, .y = 6, .type = 6, .level = 1},  // a second Fortress
        {.x = 11, .y = 1, .type = 3, .level = 9},  // a reef
    };
    EXPECT_EQ(CityBattle::UsablePieces(city), (std::vector<int>{0, 6}));
    // u = 3 (slot) + 3 (cannon), q = 1: 60 x 6 + 250 = 610 gold, 3 Pearls (region 0, no event).
    city.region = 0;
    EXPECT_EQ(CityBattle::LootOf(city), (CityBattle::Loot{610, 3}));

    // Harbor::Prepare would regenerate a computer city's layout: look at the scene of a copy held as the player's.
    CityData copy = city;
    copy.isPlayer = true;
    CityRig::SetArmy(2, 0, 0);
    rig.battle->Open(copy);
    EXPECT_FLOAT_EQ(rig.battle->hqMax, 80.0f);
    int towers = 0;
    for (GameObject* child : rig.battle->root->Children()) towers += child->GetComponent<Tower>() ? 1 : 0;
    EXPECT_EQ(towers, 2);
    rig.battle->Launch();
    rig.rig->Step(3);
    // A Fortress of level 0 still has its 80 hit points: no instant win.
    EXPECT_EQ(rig.battle->phase, CityBattle::Phase::Fighting);
}

TEST_F(CityAttack, ASealedStoredLayoutKeepsAWayForTheShips) {
    CityData city = CityRig::Rival();
    city.isPlayer = true;
    city.harbor.clear();
    // Towers round the left gate (0, 4) and its approach (1, 4): with the first
    // four the gate still gets out along the edge through (0, 5); the fifth
    // closes that too and is left out.
    city.harbor = {{.x = 1, .y = 3, .type = 0, .level = 1}, {.x = 1, .y = 5, .type = 0, .level = 1},
                   {.x = 2, .y = 4, .type = 0, .level = 1}, {.x = 0, .y = 3, .type = 0, .level = 1},
                   {.x = 0, .y = 5, .type = 0, .level = 1}};
    EXPECT_EQ(CityBattle::UsablePieces(city), (std::vector<int>{0, 1, 2, 3}));
}

// ---- Loot: 60 u + 250 q gold, then the events, hideout and region factors,
// each product rounded half to even. Expected values by hand from the rules.

struct LootCase {
    const char* name;
    int clan;     // -2: a hideout's fort
    int region;
    int hq;
    std::vector<int> slotLevels;     // Cannons in the first slots
    std::vector<int> pieceLevels;    // Harpoons on free cells
    int weeksLater;                  // 0: no event on the rig's date; 1 storm week; 2 ghost fleet
    CityBattle::Loot loot;
};

class LootTable : public ::testing::TestWithParam<LootCase> {};

TEST_P(LootTable, PaysTheRulesAmounts) {
    const LootCase& c = GetParam();
    test::RigOptions options;
    options.startUtc += 604800.0 * c.weeksLater;
    CityRig rig(options);
    CityData city;
    city.id = 900;
    city.clan = c.clan;
    city.region = c.region;
    city.hq = c.hq;
    for (std::size_t i = 0; i < c.slotLevels.size(); ++i) {
        city.slotType[i] = 0;
        city.slotLevel[i] = c.slotLevels[i];
    }
    for (std::size_t i = 0; i < c.pieceLevels.size(); ++i) {
        city.harbor.push_back({.x = 2 + static_cast<int>(i), .y = 1, .type = 1, .level = c.pieceLevels[i]});
    }
    EXPECT_EQ(CityBattle::LootOf(city), c.loot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LootTable,
    ::testing::Values(
        // The worked example: u = 5 + 4 = 9, q = 2: 540 + 500 = 1,040 gold and 3 x 2 = 6 Pearls.
        LootCase{"worked_example", -1, 0, 2, {2, 3}, {1, 3}, 0, {1040, 6}},
        // Fort: u = 2, q = 1: G = 370, doubled 740; Pearls 2 q = 2.
        LootCase{"hideout_doubles", -2, 0, 1, {}, {2}, 0, {740, 2}},
        // Region 1 (x1.5, x1.25), q = 2: 500 -> 750; 6 x 1.25 = 7.5 -> 8.
        LootCase{"coral_half_rounds_up_to_even", 0, 1, 2, {}, {}, 0, {750, 8}},
        // Region 2 (x2, x1.5), q = 1: 250 -> 500; 3 x 1.5 = 4.5 -> 4.
        LootCase{"frost_half_rounds_down_to_even", 0, 2, 1, {}, {}, 0, {500, 4}},
        // Fort in region 3 (x2.75, x1.75), u = 1: G = 310 -> 620 -> 1,705; 2 x 1.75 = 3.5 -> 4.
        LootCase{"hideout_in_the_trench", -2, 3, 1, {}, {1}, 0, {1705, 4}},
        // Ghost fleet (battle loot x1.5), u = 1, q = 1: 310 -> 465; 3 x 1.5 = 4.5 -> 4.
        LootCase{"ghost_fleet_city", -1, 0, 1, {1}, {}, 2, {465, 4}},
        // The battle loot factor leaves forts alone: 250 x 2 = 500, 2 Pearls.
        LootCase{"ghost_fleet_fort", -2, 0, 1, {}, {}, 2, {500, 2}},
        // Ghost fleet in region 1, each product rounded on its own: 310 -> 465 -> 697.5 -> 698;
        // Pearls 3 x 1.5 = 4.5 -> 4, then x 1.25 = 5 (one rounding of 5.625 would give 6).
        LootCase{"ghost_fleet_in_the_coral_rounds_twice", -1, 1, 1, {1}, {}, 2, {698, 5}},
        // Storm week (hideout loot x1.5): u = 1: 620 x 1.5 = 930; 2 x 1.5 = 3.
        LootCase{"storm_week_fort", -2, 0, 1, {1}, {}, 1, {930, 3}},
        // A Fortress level out of range counts as 3: 750 gold, 9 Pearls.
        LootCase{"fortress_level_clamped", -1, 0, 7, {}, {}, 0, {750, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
