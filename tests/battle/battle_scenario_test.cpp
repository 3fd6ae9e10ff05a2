// A scripted battle on a small sea: three waves sail one route past reefs and
// towers, and every hit, heal, slow, sinking and arrival is checked against
// what the rules give for this layout.
//
//   y6  . . . . . . . . . . . W . . . .      W Whirlpool   S Spring (the attackers' side)
//   y5  . . . . S . s s s s s s s s s s      C Cannon      M Mortar   H Harpoon
//   y4  . . . . . . s r . . . . . . . F      L Lighthouse (level 1 at x 13, level 2 at x 12)
//   y3  > k k k k k k r k k k k k k k F      r reef        F the Fortress block
//   y2  . . . C . . . r . . . . . . . F      s surface ships' way, k the divers' way
//   y1  . . . . . . . . . . M . . H . .
//   y0  . . . . . . . . . . . . L L . .
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "battle/battle_rig.h"

namespace qv {
namespace {

using test::BattleTest;

constexpr int Defenders = 1;
constexpr int Attackers = 7;

struct Track {
    Handle<Enemy> ship;
    UnitType type;
    float hp = 0.0f;
    Vec3 at;
    std::vector<float> drops{};  // hit points lost in one frame
    std::vector<float> rises{};  // hit points healed in one frame
    int reports = 0;
    bool passedReef = false;
    float slowedTop = 0.0f;    // longest step of a frame begun in the whirlpool's reach
    float freeTop = 0.0f;      // longest step of a frame begun outside it
};

using BattleScenario = BattleTest;

TEST_F(BattleScenario, WavesSailTheRouteAndTheTowersSinkWhatTheRulesSay) {

    const Vec3 origin{100.0f, 50.0f, 0.0f};
    SeaField field(16, 7, origin);
    field.SetUnitsRoot(GameObject::Create("Units"));
    // Ids only: a reported ship is freed at the end of its frame.
    std::vector<ObjectId> killed;
    std::vector<ObjectId> arrived;
    std::vector<Track> tracks;
    auto report = [&](const Enemy& e) {
        for (Track& t : tracks) t.reports += t.ship.Id() == e.Id() ? 1 : 0;
    };
    int pulses = 0;
    int pulsesThisFrame = 0;
    const Vec3 goalPoint = field.CellCenter({15, 3});
    field.Killed = [&](Enemy& e) {
        killed.push_back(e.Id());
        report(e);
        for (Track& t : tracks)
            if (t.ship.Id() == e.Id()) t.drops.push_back(t.hp - e.Hp);  // the sinking hit
        EXPECT_LE(e.Hp, 0.0f);
    };
    field.Arrived = [&](Enemy& e) {
        arrived.push_back(e.Id());
        report(e);
        EXPECT_LE(Vec3::Distance(e.transform.Position(), goalPoint), 0.001f);
    };
    field.SpringPulse = [&](Tower&, float) {
        ++pulses;
        ++pulsesThisFrame;
    };

    const CellRect fortress{15, 2, 1, 3};
    field.SetBlock(fortress, true);
    for (Cell reef : {Cell{7, 2}, Cell{7, 3}, Cell{7, 4}}) AddTower(field, TowerType::Reef, reef, Defenders);
    AddTower(field, TowerType::Cannon, {3, 2}, Defenders);
    AddTower(field, TowerType::Mortar, {10, 1}, Defenders);
    Tower* harpoon = AddTower(field, TowerType::Harpoon, {13, 1}, Defenders);
    AddTower(field, TowerType::Lighthouse, {13, 0}, Defenders, 1);
    AddTower(field, TowerType::Lighthouse, {12, 0}, Defenders, 2);
    Tower* whirlpool = AddTower(field, TowerType::Whirlpool, {11, 6}, Defenders);
    AddTower(field, TowerType::Spring, {4, 5}, Attackers);
    field.RefreshSupport();
    const int route = field.AddRoute(fortress, goalPoint);

    // The largest lighthouse boost, not the sum of both.
    const float boost = 1.0f + 0.3f * (1.0f + 0.4f * 1.0f * 1.0f);
    ASSERT_FLOAT_EQ(field.TowerBoost(*harpoon), boost);
    const float harpoonOnKraken = 40.0f * boost * 2.0f;
    const float cannonOnBoat = 20.0f * 2.0f;
    const float cannonOnOthers = 20.0f * 0.5f;
    const float mortarHit = 24.0f;  // no counter
    const float sirenHeal = 35.0f * 0.06f;

    const Vec3 spawn = field.CellCenter({-1, 3});
    auto launch = [&](UnitType type, bool elite) {
        Enemy* ship = AddShip(field, type, {0, 3}, spawn, Defenders, route, Attackers, elite);
        tracks.push_back({.ship = ship, .type = type, .hp = ship->Hp, .at = ship->transform.Position()});
    };
    const Vec3 poolAt = whirlpool->transform.Position();
    const float poolReach = whirlpool->Range();

    int frame = 0;
    while (frame < 3000 && killed.size() + arrived.size() < 4) {
        if (frame == 0) launch(UnitType::Boat, false);
        if (frame == 240) launch(UnitType::Siren, false);
        if (frame == 480) {  // two elite Krakens on one spot
            launch(UnitType::Kraken, true);
            launch(UnitType::Kraken, true);
        }
        const std::size_t reportsBefore = killed.size() + arrived.size();
        pulsesThisFrame = 0;
        Step();
        ++frame;
        const float dt = Time::DeltaTime();
        for (Track& t : tracks) {
            Enemy* ship = t.ship.Get();
            if (!ship) continue;
            const float change = ship->Hp - t.hp;
            if (change < -1e-4f) t.drops.push_back(-change);
            if (change > 1e-4f && pulsesThisFrame > 0) t.rises.push_back(change);
            const Vec3 at = ship->transform.Position();
            const float step = Vec3::Distance(at, t.at);
            const Vec3 fromPool = t.at - poolAt;
            const bool slowed = fromPool.x * fromPool.x + fromPool.y * fromPool.y <= poolReach * poolReach;
            (slowed ? t.slowedTop : t.freeTop) = std::max(slowed ? t.slowedTop : t.freeTop, step / dt);
            const Cell cell = field.CellAt(at);
            if (cell == Cell{7, 3}) t.passedReef = true;
            // Before the goal point no ship is ever inside a wall; divers only pass reefs.
            if (cell.x < 15 && field.Blocked.Get(cell)) {
                EXPECT_TRUE(field.Reef.Get(cell) && t.type == UnitType::Kraken);
            }
            t.hp = ship->Hp;
            t.at = at;
        }
        // Whoever was reported is gone for every holder.
        for (std::size_t i = reportsBefore; i < killed.size() + arrived.size(); ++i) {
            const ObjectId id = i < killed.size() ? killed[i] : arrived[i - killed.size()];
            EXPECT_EQ(SceneObject::Lookup(id), nullptr);
        }
    }

    // Counts: the Boat sank; the Siren and both elite Krakens reached the Fortress.
    ASSERT_EQ(killed.size(), 1u);
    ASSERT_EQ(arrived.size(), 3u);
    EXPECT_TRUE(field.Enemies().empty());
    for (const Track& t : tracks) EXPECT_TRUE(t.ship.IsNone());

    const Track& boat = tracks[0];
    const Track& siren = tracks[1];
    const Track& first = tracks[2];
    const Track& second = tracks[3];
    EXPECT_EQ(boat.drops, (std::vector<float>{cannonOnBoat, cannonOnBoat}));

    // The Siren: two cannon hits at half damage, healed by its side's spring, slowed by the whirlpool.
    ASSERT_EQ(siren.drops.size(), 2u);
    for (float d : siren.drops) EXPECT_NEAR(d, cannonOnOthers, 1e-3f);
    ASSERT_FALSE(siren.rises.empty());
    for (float r : siren.rises) EXPECT_NEAR(r, sirenHeal, 1e-3f);
    EXPECT_NEAR(siren.freeTop, 2.4f, 1e-3f);
    EXPECT_NEAR(siren.slowedTop, 2.4f * (1.0f - 0.35f), 1e-3f);
    EXPECT_FALSE(siren.passedReef);

    // The Krakens dive under the reef. The cannon and the harpoon shoot the first of two equals;
    // the mortar's splash hits both at once.
    EXPECT_TRUE(first.passedReef);
    EXPECT_TRUE(second.passedReef);
    std::map<int, int> hits;  // 10, 24, boosted harpoon
    for (float d : first.drops) {
        if (std::fabs(d - cannonOnOthers) < 1e-3f) ++hits[0];
        else if (std::fabs(d - mortarHit) < 1e-3f) ++hits[1];
        else if (std::fabs(d - harpoonOnKraken) < 1e-2f) ++hits[2];
        else ADD_FAILURE() << "unexpected hit of " << d;
    }
    EXPECT_GE(hits[0], 5);
    EXPECT_EQ(hits[1], 3);
    EXPECT_EQ(hits[2], 2);
    EXPECT_EQ(second.drops, (std::vector<float>{mortarHit, mortarHit, mortarHit}));
    EXPECT_TRUE(second.rises.empty());  // never hurt while near the spring
    EXPECT_FLOAT_EQ(second.hp, 360.0f - 3.0f * mortarHit);

    // One report per ship; the spring pulsed once a second from its first frame.
    for (const Track& t : tracks) EXPECT_EQ(t.reports, 1);
    EXPECT_GE(pulses, frame / 60);
    EXPECT_LE(pulses, frame / 60 + 1);
}

}  // namespace
}  // namespace qv
