/*
 * Checks the camera's conversions between world, screen and viewport against points worked out by
 * hand, in both directions, and then which camera Main picks. Both tests start from one tagged
 * orthographic camera on a 1280 x 720 rig.
 */
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

struct ProjectionCase {
    Vec3 world;
    Vec3 screen;    // by hand: 1280 x 720, half height 5 -> 72 px per unit, camera at (2, 3, -10)
    Vec3 viewport;  // screen / (1280, 720)
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* o = GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        o->transform.SetPosition({2, 3, -10});
        camera = o->AddComponent<Camera>();
        camera->orthographicSize = 5;
    }
    // As a member the rig is built before SetUp runs, so the engine is there when the camera's
    // object is created.
    test::EngineRig rig;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldScreenAndViewportPointsConvertBothWays) {
    // The second point lies one unit right of and above the camera: 640 + 72 = 712 and 360 + 72 =
    // 432, or 712 / 1280 = 0.55625 in the viewport. The third shows that points off screen are not
    // clamped. The z value is the distance from the camera, 0 - (-10) = 10.
    const ProjectionCase cases[] = {
        {{2, 3, 0}, {640, 360, 10}, {0.5f, 0.5f, 10}},
        {{3, 4, 0}, {712, 432, 10}, {0.55625f, 0.6f, 10}},
        {{-8, -2, 0}, {-80, 0, 10}, {-0.0625f, 0.0f, 10}},
        {{2 + 640.0f / 72, 3 + 5, 5}, {1280, 720, 15}, {1, 1, 15}},
    };
    for (const ProjectionCase& c : cases) {
        const Vec3 s = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-5f);
        const Vec3 v = camera->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        const Vec3 back = camera->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        EXPECT_NEAR(back.z, c.world.z, 1e-4f);
        const Vec3 fromViewport = camera->ViewportToWorldPoint(c.viewport);
        EXPECT_NEAR(fromViewport.x, c.world.x, 1e-4f);
        EXPECT_NEAR(fromViewport.y, c.world.y, 1e-4f);
    }
    EXPECT_FLOAT_EQ(camera->Aspect(), 1280.0f / 720.0f);
    const Rect view = camera->WorldRect();
    EXPECT_NEAR(view.x, 2 - 5 * 1280.0f / 720.0f, 1e-4f);
    EXPECT_FLOAT_EQ(view.y, -2);
    EXPECT_FLOAT_EQ(view.height, 10);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    GameObject* other = GameObject::Create("Other");
    Camera* untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // An enabled camera still exists, but without the tag it does not count.
    EXPECT_EQ(Camera::Main(), nullptr);
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), untagged);
    Destroy(other);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace qv
