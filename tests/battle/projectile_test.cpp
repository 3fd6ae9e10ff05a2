/*
 * Fires shots and spawns effects on a small sea field, then steps frames to check damage, looks
 * and lifetimes. Projectile::Fire makes an object called "Shot" under the units root that flies at
 * a ship, while hits, sinkings and direct Fx calls leave objects called "Fx" under the same root.
 * Tests find both through Named, and some rely on the order of the children. Movement, growth and
 * fading are checked against values worked out from Time::DeltaTime.
 */
#include "battle/projectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/battle_rig.h"
#include "battle/fx.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"

namespace qv {
namespace {

using test::BattleTest;

class ShotTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        field = std::make_unique<SeaField>(12, 6, Vec3{0.0f, 0.0f, 0.0f});
        field->SetUnitsRoot(GameObject::Create("Units"));
        // AddShip takes a route, so there has to be one even though the ships made by Still do not
        // sail along it.
        route = field->AddRoute({11, 5, 1, 1}, {});
    }

    // Ships that stay where they are put.
    Enemy* Still(UnitType type, Vec3 at, int targetTeam) {
        // The last argument of 0 keeps the ship from moving, so its distance to a splash stays
        // exact.
        Enemy* ship = AddShip(*field, type, field->CellAt(at), at, targetTeam, route, -1, false, 0.0f);
        return ship;
    }

    // Looks at direct children and keeps their order, which the tests on sinkings use to pick
    // ring, blob and droplets by index.
    std::vector<GameObject*> Named(const char* name) const {
        std::vector<GameObject*> found;
        for (GameObject* child : field->UnitsRoot()->Children())
            if (child->Name() == name) found.push_back(child);
        return found;
    }

    void StepUntilNoShots() {
        // The limit of 120 frames keeps a shot that does not land from hanging the test.
        for (int i = 0; i < 120 && !Named("Shot").empty(); ++i) Step();
    }

    std::unique_ptr<SeaField> field;
    int route = -1;
};

TEST_F(ShotTest, ASplashHitsEveryShipInItsRadiusThatTheSourceMayTargetWithTheFullDamage) {
    // The mortar is on side 1 and decides whom the splash may hit: the rival boat is just 0.5 from
    // the target but belongs to side 2's targets, so it is spared.
    Tower* mortar = AddTower(*field, TowerType::Mortar, {0, 0}, 1);
    Enemy* target = Still(UnitType::Boat, {5.0f, 3.0f, 0.0f}, 1);
    Enemy* near = Still(UnitType::Kraken, {5.0f, 4.1f, 0.0f}, 1);    // exactly at the radius
    Enemy* far = Still(UnitType::Siren, {6.2f, 3.0f, 0.0f}, 1);      // 1.2 away
    Enemy* rival = Still(UnitType::Boat, {4.5f, 3.0f, 0.0f}, 2);     // another side's target
    Projectile::Fire({5.0f, 1.0f, 0.0f}, target, 24.0f, {0.95f, 0.45f, 0.3f, 1.0f}, "shot_cannon",
                     field->UnitsRoot(), 1.1f, field.get(), mortar);
    StepUntilNoShots();
    EXPECT_FLOAT_EQ(target->Hp, 60.0f - 24.0f);
    // The Kraken at the very edge, 4.1 - 3.0 = 1.1, loses the full 24: the radius is inclusive and
    // damage does not fall off with distance.
    EXPECT_FLOAT_EQ(near->Hp, 120.0f - 24.0f);
    EXPECT_FLOAT_EQ(far->Hp, 35.0f);
    EXPECT_FLOAT_EQ(rival->Hp, 60.0f);

    // The ring grows twice the radius a second: after one frame 0.3 + 2.2 dt.
    Step();
    // Other effects may be present under the same name, so one with the ring's size is enough.
    bool ring = false;
    for (GameObject* fx : Named("Fx"))
        ring = ring || std::fabs(fx->transform.LocalScale().x - (0.3f + 2.2f * Time::DeltaTime())) < 1e-5f;
    EXPECT_TRUE(ring);

    // Once its tower is sold, a splash spares no side.
    Projectile::Fire({5.0f, 1.0f, 0.0f}, target, 24.0f, {}, "shot_cannon", field->UnitsRoot(), 1.1f, field.get(),
                     mortar);
    // The tower goes while the shot is in flight. The splash then has no source to ask about
    // sides, so the rival loses 24 as well, and the target is down to 60 - 48 = 12.
    mortar->gameObject.Destroy();
    StepUntilNoShots();
    EXPECT_FLOAT_EQ(target->Hp, 60.0f - 48.0f);
    EXPECT_FLOAT_EQ(rival->Hp, 60.0f - 24.0f);
}

TEST_F(ShotTest, AShotWhoseTargetSankFirstVanishesWithoutEffect) {
    Enemy* boat = Still(UnitType::Boat, {5.0f, 3.0f, 0.0f}, 1);
    Enemy* bystander = Still(UnitType::Boat, {5.2f, 3.0f, 0.0f}, 1);
    // The shot starts 5 units away, so it is still in flight after one frame. The bystander is 0.2
    // from the target, well inside the radius of 1, and would be hurt if the shot still burst.
    Projectile::Fire({0.0f, 3.0f, 0.0f}, boat, 30.0f, {}, "shot_cannon", field->UnitsRoot(), 1.0f, field.get(),
                     nullptr);
    Step();
    boat->TakeDamage(100.0f);  // sunk by someone else
    // Counted after the sinking, which makes effects of its own; any further one would have to
    // come from the shot.
    const std::size_t effects = Named("Fx").size();
    Step();
    EXPECT_TRUE(Named("Shot").empty());
    EXPECT_EQ(Named("Fx").size(), effects);
    EXPECT_FLOAT_EQ(bystander->Hp, 60.0f);
}

TEST_F(ShotTest, ShotLooksByKind) {
    Enemy* boat = Still(UnitType::Boat, {8.0f, 3.0f, 0.0f}, 1);
    struct Case {
        const char* art;
        float splash;
        float scale;
        bool turns;
    };
    // The picture alone does not decide the size: shot_cannon is 0.4 with a splash and 0.25
    // without. The harpoon is the one case that turns along its flight.
    const Case cases[] = {{"shot_cannon", 1.1f, 0.4f, false},
                          {"shot_harpoon", 0.0f, 0.45f, true},
                          {"shot_bell", 0.0f, 0.45f, false},
                          {"shot_cannon", 0.0f, 0.25f, false}};
    for (const Case& c : cases) {
        // Zero damage keeps the one boat afloat through all the cases.
        Projectile* p = Projectile::Fire({0.0f, 0.0f, 0.0f}, boat, 0.0f, {0.2f, 0.4f, 0.6f, 1.0f}, c.art,
                                         field->UnitsRoot(), c.splash, field.get(), nullptr);
        EXPECT_FLOAT_EQ(p->transform.LocalScale().x, c.scale) << c.art;
        const SpriteRenderer* sr = p->GetComponent<SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        EXPECT_EQ(sr->sortingOrder, 20);
        EXPECT_EQ(sr->color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));  // no picture here: the fallback colour
        Step();
        // Flying toward (8, 3): a harpoon points along it, atan2(3, 8) - 90 degrees.
        const float want = c.turns ? std::atan2(3.0f, 8.0f) * 57.2957795f - 90.0f : 0.0f;
        EXPECT_NEAR(p->transform.Rotation(), want, 1e-3f) << c.art;
        p->gameObject.Destroy();
    }
}

TEST_F(ShotTest, AnEffectFadesOverItsLifeAndGoesWhenItsAgeReachesIt) {
    // The first 0.5 is the size and the second the life in seconds; the later 1.0 is growth per
    // second. At age 0.25 the alpha is 0.8 x 0.5 = 0.4 and the scale 0.75.
    Fx::Spawn({1.0f, 1.0f, 0.0f}, {}, Shape::Circle, {1.0f, 0.5f, 0.0f, 0.8f}, 0.5f, 0.5f, {}, 1.0f,
              field->UnitsRoot(), 25);
    GameObject* object = Named("Fx").at(0);
    const Handle<GameObject> held = object;
    const SpriteRenderer* sr = object->GetComponent<SpriteRenderer>();
    float age = 0.0f;
    while (true) {
        Step();
        age += Time::DeltaTime();
        // The age is summed frame by frame as DeltaTime gives it, so the frame that reaches the
        // end of life is known. The break has to come before the checks, because the object and
        // its renderer are gone in that frame.
        if (age / 0.5f >= 1.0f) break;
        ASSERT_FALSE(held.IsNone());
        EXPECT_NEAR(sr->color.a, 0.8f * (1.0f - age / 0.5f), 1e-5f);
        EXPECT_GT(sr->color.a, 0.0f);
        EXPECT_NEAR(object->transform.LocalScale().x, 0.5f + 1.0f * age, 1e-5f);
    }
    EXPECT_TRUE(held.IsNone());
}

TEST_F(ShotTest, ABigSinkingThrowsTwelveDropletsAlternatingPaleAndTheShipsColour) {
    const Color hull{0.62f, 0.32f, 0.85f, 1.0f};
    Fx::Sink({4.0f, 4.0f, 0.0f}, hull, field->UnitsRoot(), true);
    const std::vector<GameObject*> made = Named("Fx");
    ASSERT_EQ(made.size(), 14u);  // ring, blob, droplets
    // Start positions are kept because direction varies from droplet to droplet: the distance
    // covered in one frame gives the speed without knowing the angle.
    std::vector<Vec3> before;
    for (GameObject* fx : made) before.push_back(fx->transform.Position());
    Step();
    const float dt = Time::DeltaTime();
    for (std::size_t i = 2; i < made.size(); ++i) {
        const float speed = Vec3::Distance(made[i]->transform.Position(), before[i]) / dt;
        EXPECT_NEAR(speed, 2.2f * 1.5f, 1e-3f);
        const Color c = made[i]->GetComponent<SpriteRenderer>()->color;
        // Droplets start at index 2, after ring and blob, so even ones are pale and odd ones take
        // the hull colour. Alpha is left out of the comparison, as effects fade with age.
        const Color want = (i - 2) % 2 == 0 ? Color{0.85f, 0.97f, 1.0f, 1.0f} : hull;
        EXPECT_FLOAT_EQ(c.r, want.r);
        EXPECT_FLOAT_EQ(c.g, want.g);
        EXPECT_FLOAT_EQ(c.b, want.b);
    }
    // A big sinking makes the ring start at 0.45 and grow by 3.3 a second. The blob starts larger
    // too, at 0.75, but shrinks by the same 0.8 whatever the size of the ship.
    EXPECT_NEAR(made[0]->transform.LocalScale().x, 0.3f * 1.5f + 2.2f * 1.5f * dt, 1e-5f);
    EXPECT_NEAR(made[1]->transform.LocalScale().x, 0.5f * 1.5f - 0.8f * dt, 1e-5f);
}

TEST_F(ShotTest, ALongFrameNeverSendsAnEffectBackwards) {
    // A frame of 2/3 s (the longest step at double speed) would make the drag factor 1 - 3 dt negative.
    engine_.reset();
    // The clock is set before the new Engine is made, so the engine runs on half-second frames
    // from its start.
    Clock::UseVirtual(1.7e9, 0.5);
    engine_ = std::make_unique<Engine>();
    Step();
    // The root made in SetUp belonged to the engine that was just dropped, so the field gets a new
    // one.
    field->SetUnitsRoot(GameObject::Create("Units"));
    Time::SetTimeScale(2.0f);
    Fx::Spawn({0.0f, 0.0f, 0.0f}, {}, Shape::Circle, {}, 0.1f, 10.0f, {1.0f, 0.0f, 0.0f}, 0.0f, field->UnitsRoot(),
              26);
    GameObject* drop = Named("Fx").at(0);
    float lastX = 0.0f;
    for (int i = 0; i < 4; ++i) {
        Step();
        // Above 1/3 s the factor 1 - 3 dt is below zero; with shorter frames the test would prove
        // nothing. Standing still is allowed, moving back is not.
        ASSERT_GT(Time::DeltaTime(), 1.0f / 3.0f);
        EXPECT_GE(drop->transform.Position().x, lastX);
        lastX = drop->transform.Position().x;
    }
    EXPECT_GT(lastX, 0.0f);
}


// Droplet i leaves at (r x 0.5 + i) x 2 pi / n, with a fresh draw r for each.
TEST_F(ShotTest, SinkDropletsSpreadRoundTheCircleEachWithItsOwnDraw) {
    // The same seed is used twice: first to note the eight draws, then for Sink to take them
    // again. This works as long as Sink draws once per droplet, in order, and nothing before them.
    Random::Seed(77);
    std::vector<double> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Value());
    Random::Seed(77);
    const Vec3 at{4.0f, 4.0f, 0.0f};
    Fx::Sink(at, {0.65f, 0.42f, 0.22f, 1.0f}, field->UnitsRoot(), false);
    const std::vector<GameObject*> made = Named("Fx");
    ASSERT_EQ(made.size(), 10u);
    Step();
    const double dt = Time::DeltaTime();
    for (int i = 0; i < 8; ++i) {
        // With eight droplets each has a sector of 45 degrees and starts in its first half. For r
        // = 0.5, droplet 0 leaves at 0.25 x 45 = 11.25 degrees and droplet 2 at 101.25.
        const double angle = (draws[static_cast<std::size_t>(i)] * 0.5 + i) * 2.0 * 3.14159265358979 / 8.0;
        const Vec3 p = made[static_cast<std::size_t>(i) + 2]->transform.Position();
        EXPECT_NEAR(p.x, at.x + 2.2 * std::cos(angle) * dt, 1e-4) << i;
        EXPECT_NEAR(p.y, at.y + 2.2 * std::sin(angle) * dt, 1e-4) << i;
        EXPECT_FLOAT_EQ(made[static_cast<std::size_t>(i) + 2]->transform.LocalScale().x, 0.1f - 0.12f * static_cast<float>(dt));
    }
}

}  // namespace
}  // namespace qv
