/*
 * Checks the glints on the sea in two parts: the crest picture pixel by pixel, and the running
 * crests while a headless engine is stepped frame by frame. The fixture places the camera and
 * creates the shimmer on the host; a test then steps and reads places, ages, colours and scales
 * back from the crests. The sea's area is static state that limits where crests may appear, and
 * without it they spread over the camera's view. A change of area, camera or time scale shows in a
 * later frame, so tests step before they check it.
 */
#include "app/sea_shimmer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "overlay_fixture.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace qv::test {
namespace {

class SeaShimmerTest : public OverlayTest {
protected:
    // The base runs first because it makes the camera and host used here. Clearing the area before
    // Create keeps a sea set by another test from confining these crests.
    void SetUp() override {
        OverlayTest::SetUp();
        SeaShimmer::Area.reset();
        cam = screen->camera;
        cam->orthographicSize = 6.0f;
        cam->transform.SetPosition(Vec3{20, 10, -10});
        SeaShimmer::Create(host, cam);
        shimmer = SeaShimmer::I;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // shimmer without a null check.
        ASSERT_NE(shimmer, nullptr);
    }
    void TearDown() override {
        SeaShimmer::Area.reset();
        OverlayTest::TearDown();
    }
    Vec3 At(const SeaShimmer::Crest& c) const { return c.renderer->transform.Position(); }
    // Within the camera's view grown by margin (1 = the view itself).
    bool InView(Vec3 p, float grow = 1.0f, float slack = 0.05f) const {
        // orthographicSize is half the view's height: at size 6 and camera y 10 the view spans y 4
        // to 16.
        const Vec3 cp = cam->transform.Position();
        return std::fabs(p.x - cp.x) <= grow * cam->orthographicSize * cam->Aspect() + slack &&
               std::fabs(p.y - cp.y) <= grow * cam->orthographicSize + slack;
    }
    Camera* cam = nullptr;
    SeaShimmer* shimmer = nullptr;
};

TEST(SeaShimmerPicture, TheCrestArchesUpwardsAndFadesAtItsEnds) {
    const auto sprite = SeaShimmer::CrestSprite();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->texture->Width(), 64);
    ASSERT_EQ(sprite->texture->Height(), 16);
    EXPECT_FLOAT_EQ(sprite->WorldSize().x, 1.0f);
    EXPECT_FLOAT_EQ(sprite->WorldSize().y, 0.25f);
    EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0.5f}));
    // Alpha bytes from tests/app/sea_shimmer_reference.py.
    struct Px {
        int c, r, alpha;
    };
    const Px cases[] = {{0, 5, 0},      {63, 5, 0},   {32, 11, 254}, {31, 11, 254}, {16, 8, 53},
                        {8, 6, 24},     {50, 9, 153}, {40, 10, 197}, {20, 12, 41},  {32, 0, 0}};
    for (const Px& p : cases) {
        const Color px = sprite->texture->GetPixel(p.c, p.r);
        // Rounding undoes the byte-to-float division; plain truncation could turn 53 into 52.
        EXPECT_EQ(static_cast<int>(std::lround(px.a * 255.0f)), p.alpha) << p.c << "," << p.r;
        EXPECT_EQ(px.r, 1.0f);
    }
}

TEST_F(SeaShimmerTest, FortyCrestsAppearAnywhereInViewWithoutAnArea) {
    Step(1);
    ASSERT_TRUE(shimmer->Ready());
    GameObject* root = GameObject::Find("Sea Shimmer");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Children().size(), 40u);
    // The spread asked for at the end is half the view's width, since the full width is twice
    // orthographicSize times the aspect.
    float minX = 1e9f, maxX = -1e9f;
    for (const SeaShimmer::Crest& c : shimmer->crests) {
        ASSERT_TRUE(c.renderer);
        EXPECT_EQ(c.renderer->sortingOrder, 1);
        EXPECT_TRUE(InView(At(c))) << At(c).x << "," << At(c).y;
        EXPECT_GE(c.life, 2.2f);
        EXPECT_LE(c.life, 4.5f);
        EXPECT_LE(c.age, c.life);
        minX = std::min(minX, At(c).x);
        maxX = std::max(maxX, At(c).x);
    }
    // Spread over the view, not bunched in a corner.
    EXPECT_GT(maxX - minX, cam->orthographicSize * cam->Aspect());
}

TEST_F(SeaShimmerTest, ZoomingInMovesCrestsOutsideTheWiderViewBackIntoIt) {
    Step(2);
    // From 6 to 2 the view shrinks to a third, so crests placed for the wide view now lie outside.
    // The check allows a tenth beyond the edge: 2.2 up or down, plus the slack.
    cam->orthographicSize = 2.0f;
    Step(1);
    for (const SeaShimmer::Crest& c : shimmer->crests) EXPECT_TRUE(InView(At(c), 1.1f)) << At(c).x << "," << At(c).y;
}

TEST_F(SeaShimmerTest, ALookBeyondTheSeaPutsEveryCrestAtTheClampedCornerEachFrame) {
    SeaShimmer::Area = Rect{0, 0, 16, 9};
    cam->transform.SetPosition(Vec3{100, 100, -10});  // far from the sea
    Step(1);
    const float h = cam->orthographicSize;
    const Vec2 lo{100 - h * cam->Aspect(), 100 - h};  // the view's corner beats the sea's margin
    for (int frame = 0; frame < 3; ++frame) {
        Step(1);
        for (const SeaShimmer::Crest& c : shimmer->crests) {
            // Respawned at lo this frame, then drifted by one frame.
            const float k = std::clamp(0.09f * h, 0.3f, 2.2f);
            // Here k is 0.54, so one frame moves a crest right by at least 0.54 * 0.15 / 64, about
            // 0.0013. A missed respawn would therefore exceed the tolerance.
            EXPECT_NEAR(At(c).x, lo.x + k * c.drift.x * Frame, 1e-3f);
            EXPECT_NEAR(At(c).y, lo.y + k * c.drift.y * Frame, 1e-3f);
            // The respawn frame moves a crest but does not age it.
            EXPECT_EQ(c.age, 0.0f);
        }
    }
}

TEST_F(SeaShimmerTest, WithASeaCrestsKeepOffItsEdges) {
    SeaShimmer::Area = Rect{18, 6, 10, 6};
    Step(3);
    for (const SeaShimmer::Crest& c : shimmer->crests) {
        const Vec3 p = At(c);
        EXPECT_GE(p.x, 18.3f - 0.01f);
        EXPECT_LE(p.x, 18 + 10 - 0.8f + 0.05f);
        EXPECT_GE(p.y, 6.2f - 0.01f);
        EXPECT_LE(p.y, 6 + 6 - 0.2f + 0.05f);
    }
}

TEST_F(SeaShimmerTest, CrestsFadeStretchAndDriftWithTheirAge) {
    Step(2);
    const SeaShimmer::Crest& c = shimmer->crests[0];
    const float h = cam->orthographicSize;
    // At size 6 this gives 0.54, inside both limits; the lower one takes over below a size of
    // about 3.3, the upper above about 24.4.
    const float k = std::clamp(0.09f * h, 0.3f, 2.2f);
    const float f = c.age / c.life;
    // The sine is zero at birth and at the end of life and peaks at 0.2 halfway, so a crest can
    // jump to a new place unseen.
    EXPECT_NEAR(c.renderer->color.a, 0.2f * std::sin(3.14159265f * f), 1e-5f);
    EXPECT_EQ(c.renderer->color.r, 0.8f);
    EXPECT_NEAR(c.renderer->transform.LocalScale().x, (0.8f + 0.4f * f) * k * c.size, 1e-5f);
    EXPECT_NEAR(c.renderer->transform.LocalScale().y, k * c.size, 1e-5f);
    EXPECT_GE(c.drift.x, 0.15f);
    EXPECT_LE(c.drift.x, 0.35f);
    EXPECT_GE(c.drift.y, -0.05f);
    EXPECT_LE(c.drift.y, 0.08f);
}

TEST_F(SeaShimmerTest, CrestsFreezeAtTimeScaleZero) {
    Step(3);
    Time::SetTimeScale(0.0f);
    Step(1);  // the frame that reads the new scale
    std::array<Vec3, SeaShimmer::Count> where{};
    std::array<float, SeaShimmer::Count> ages{};
    for (int i = 0; i < SeaShimmer::Count; ++i) {
        where[static_cast<size_t>(i)] = At(shimmer->crests[static_cast<size_t>(i)]);
        ages[static_cast<size_t>(i)] = shimmer->crests[static_cast<size_t>(i)].age;
    }
    // These 320 frames last 5 s against a longest life of 4.5 s, so ageing by unscaled time would
    // show up as respawns.
    Step(64 * 5);  // longer than any crest's life
    for (int i = 0; i < SeaShimmer::Count; ++i) {
        EXPECT_EQ(At(shimmer->crests[static_cast<size_t>(i)]), where[static_cast<size_t>(i)]);
        EXPECT_EQ(shimmer->crests[static_cast<size_t>(i)].age, ages[static_cast<size_t>(i)]);
    }
    Time::SetTimeScale(1.0f);
    Step(2);
    bool moved = false;
    for (int i = 0; i < SeaShimmer::Count; ++i) moved |= !(At(shimmer->crests[static_cast<size_t>(i)]) == where[static_cast<size_t>(i)]);
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace qv::test
