// The two small animators of the world map's city visuals.
#include <gtest/gtest.h>

#include <cmath>

#include "app/sprite_factory.h"
#include "battle/battle_rig.h"
#include "battle/facing.h"
#include "battle/surrender_flag.h"
#include "battle/trove_aura.h"
#include "platform/sprite_renderer.h"
#include "world/city_data.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {
namespace {

using MarksTest = test::BattleTest;

TEST_F(MarksTest, TheWhiteFlagShowsExactlyWhileTheCityIsShieldedAndSways) {
    WorldData::S = std::make_unique<WorldSave>();
    WorldData::S->cities.resize(3);
    // The flag finds its city by id and not by position, so the ids have to be filled in.
    for (int i = 0; i < 3; ++i) WorldData::S->cities[static_cast<std::size_t>(i)].id = i;
    CityData* shielded = &WorldData::S->cities[2];
    // Half a second is about 30 of the 60 frames below, hence the loose bounds of 20 and 40.
    shielded->shieldUntil = WorldData::Now() + 0.5;
    CityData& city = *shielded;
    GameObject* object = GameObject::Create("Flag");
    SpriteRenderer* sr = SpriteFactory::AddRenderer(*object, Shape::Triangle, Color::White(), 3);
    object->AddComponent<SurrenderFlag>()->cityId = 2;
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        // The virtual clock moves on at the end of each frame.
        const bool shielded = WorldData::Now() < city.shieldUntil;
        Step();
        EXPECT_EQ(sr->Enabled(), shielded);
        if (shielded) {
            ++shown;
            // The flag swings up to 4 degrees to each side. The angle is checked just while the
            // flag is shown.
            EXPECT_NEAR(object->transform.LocalRotation(), 4.0f * std::sin(2.5f * Time::GameTime()), 1e-5f);
        }
    }
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 40);
    city.shieldUntil = WorldData::Now() + 100.0;  // a new shield shows it again, without a rebuild
    Step();
    EXPECT_TRUE(sr->Enabled());

    // The list growing (and moving in memory) still finds the city by its id.
    WorldData::S->cities.resize(200);
    // The resize may have moved the cities, which would leave the earlier pointer and reference
    // stale, so the city is fetched again by index.
    WorldData::S->cities[2].shieldUntil = 0.0;
    Step();
    EXPECT_FALSE(sr->Enabled());

    // Without a city it leaves the sprite alone.
    GameObject* bare = GameObject::Create("Flag");
    SpriteRenderer* untouched = SpriteFactory::AddRenderer(*bare, Shape::Triangle, Color::White(), 3);
    // cityId keeps its default here, and no city belongs to it.
    bare->AddComponent<SurrenderFlag>();
    Step(3);
    EXPECT_TRUE(untouched->Enabled());
}

TEST_F(MarksTest, ATroveAuraPulsesBetweenHalfAndAllOfItsAlphaAndSpins) {
    GameObject* object = GameObject::Create("Glow");
    SpriteRenderer* sr = SpriteFactory::AddRenderer(*object, Shape::Circle, {1.0f, 0.8f, 0.2f, 0.8f}, 2);
    TroveAura* aura = object->AddComponent<TroveAura>();
    // Degrees per second, as the sum below shows.
    aura->spin = 90.0f;
    float turned = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Step();
        turned += 90.0f * Time::DeltaTime();
        // The pulse is always taken from the starting alpha of 0.8. Working from the last frame's
        // alpha would make it fade away. The factor runs from 0.5 to 1, so alpha stays between 0.4
        // and 0.8.
        EXPECT_NEAR(sr->color.a, 0.8f * (0.75f + 0.25f * std::sin(2.0f * Time::GameTime())), 1e-5f);
        EXPECT_GE(sr->color.a, 0.4f - 1e-6f);
        EXPECT_LE(sr->color.a, 0.8f + 1e-6f);
        EXPECT_FLOAT_EQ(sr->color.r, 1.0f);
    }
    // The turns add up to about 300 degrees, which the transform may store as another equal angle,
    // so the difference is compared.
    EXPECT_NEAR(Facing::DeltaAngle(object->transform.LocalRotation(), turned), 0.0f, 1e-2f);

    GameObject* still = GameObject::Create("Ray");
    SpriteFactory::AddRenderer(*still, Shape::Square, Color::White(), 2);
    still->AddComponent<TroveAura>();
    Step(10);
    // Without a spin the aura pulses but does not turn.
    EXPECT_FLOAT_EQ(still->transform.LocalRotation(), 0.0f);
}

}  // namespace
}  // namespace qv
