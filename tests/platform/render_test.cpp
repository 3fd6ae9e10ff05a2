#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

Camera* MakeCamera(float size, Color background = Color::Black()) {
    GameObject* o = GameObject::Create("Main Camera");
    o->SetTag("MainCamera");
    o->transform.SetPosition({0, 0, -10});
    auto* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    c->backgroundColor = background;
    return c;
}

SpriteRenderer* MakeSprite(const char* name, int order, Vec3 position = {}) {
    GameObject* o = GameObject::Create(name);
    o->transform.SetPosition(position);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(Texture::White(), {0, 0, 4, 4}, {0.5f, 0.5f}, 4);
    r->sortingOrder = order;
    return r;
}

TEST(SpriteDrawing, SpritesDrawBySortingOrderStableWithinAnOrder) {
    test::EngineRig rig;
    MakeCamera(5);
    // Enough sprites that an unstable sort would show.
    std::vector<int> orders;
    for (int i = 0; i < 40; ++i) orders.push_back((i * 7 + 3) % 4 - (i % 5 == 0 ? 2 : 0));
    std::vector<SpriteRenderer*> made;
    for (int order : orders) made.push_back(MakeSprite("S", order));
    // Not drawn: disabled, inactive, without a sprite.
    MakeSprite("Off", 0)->SetEnabled(false);
    MakeSprite("Hidden", 0)->gameObject.SetActive(false);
    MakeSprite("Empty", 0)->sprite = nullptr;
    rig.Step();

    // Expected: each order from the lowest up, in creation order within it.
    std::vector<SpriteRenderer*> expected;
    for (int order = -2; order <= 3; ++order) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (orders[i] == order) expected.push_back(made[i]);
        }
    }
    const DrawList& list = rig.LastFrame();
    ASSERT_EQ(list.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.items[i].component, expected[i]->Id()) << i;
        EXPECT_EQ(list.items[i].kind, DrawKind::Sprite);
    }
}

struct QuadCase {
    const char* name;
    bool flipX;
    float rotation;
    // Screen corners (y down) for the source's top-left, top-right, bottom-right, bottom-left.
    Vec2 quad[4];
};

TEST(SpriteDrawing, SpriteQuadsFollowTransformFlipsAndCamera) {
    // A 4 x 2 texture at 2 px per unit is 2 x 1 units, centred on (1, 0);
    // the camera shows half height 5 on 720 px: 72 px per unit, (0, 0) at (640, 360).
    const QuadCase cases[] = {
        {"plain", false, 0.0f, {{640, 324}, {784, 324}, {784, 396}, {640, 396}}},
        {"flipped", true, 0.0f, {{784, 324}, {640, 324}, {640, 396}, {784, 396}}},
        // Turned a quarter counter-clockwise about (1, 0): the top-left corner (0, 0.5) goes to (0.5, -1).
        {"turned", false, 90.0f, {{676, 432}, {676, 288}, {748, 288}, {748, 432}}},
    };
    for (const QuadCase& c : cases) {
        test::EngineRig rig;
        MakeCamera(5);
        GameObject* o = GameObject::Create("S");
        o->transform.SetPosition({1, 0, 0});
        o->transform.SetRotation(c.rotation);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(Texture::Create(4, 2, Color::White()), {0, 0, 4, 2}, {0.5f, 0.5f}, 2);
        r->flipX = c.flipX;
        r->color = {1, 0, 0, 0.5f};
        rig.Step();
        ASSERT_EQ(rig.LastFrame().items.size(), 1u);
        const DrawItem& item = rig.LastFrame().items[0];
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(item.quad[k].x, c.quad[k].x, 1e-3f) << c.name << " corner " << k;
            EXPECT_NEAR(item.quad[k].y, c.quad[k].y, 1e-3f) << c.name << " corner " << k;
        }
        EXPECT_EQ(item.source, Rect(0, 0, 4, 2));
        EXPECT_EQ(item.color, Color(1, 0, 0, 0.5f));
        EXPECT_EQ(item.flipX, c.flipX);
        EXPECT_FLOAT_EQ(item.rotation, c.rotation);
    }
}

TEST(Textures, SamplingIsBilinearWithClampedEdges) {
    // Two texels, black then white; their centres are at u = 0.25 and 0.75.
    const Color px[] = {Color::Black(), Color::White()};
    auto t = Texture::FromColors(2, 1, px);
    const struct {
        float u, grey;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.0f}, {0.375f, 0.25f}, {0.5f, 0.5f}, {0.75f, 1.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases) {
        const Color s = t->Sample(c.u, 0.5f);
        EXPECT_NEAR(s.r, c.grey, 1e-6f) << c.u;
        EXPECT_NEAR(s.a, 1.0f, 1e-6f);
    }
}

TEST(Textures, RowsGivenBottomUpReadBackWithYUp) {
    const Color px[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};  // bottom row, then top row
    auto t = Texture::FromColors(2, 2, px);
    EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(t->GetPixel(1, 1), Color(1, 1, 1, 1));
    // Stored top-down: the first stored pixel is the top-left one.
    EXPECT_EQ(t->Rgba()[0], 0);
    EXPECT_EQ(t->Rgba()[2], 255);
    const auto before = t->Version();
    t->SetPixel(0, 0, Color::Black());
    EXPECT_NE(t->Version(), before);
    EXPECT_EQ(Texture::White()->GetPixel(3, 3), Color::White());
}

TEST(Capture, TheFrameIsWrittenAsAPngWithTheDrawnColours) {
    test::RigOptions options;
    options.width = 64;
    options.height = 32;
    test::EngineRig rig(options);
    std::string why;
    if (!rig.CanRender(&why)) GTEST_SKIP() << why;

    // Half height 1 on 32 px: 16 px per unit; a red unit square in the middle
    // covers x 24..40, y 8..24; a half-transparent blue one on top of its left half.
    MakeCamera(1, {0.02f, 0.08f, 0.16f, 1});
    SpriteRenderer* red = MakeSprite("Red", 0);
    red->color = {1, 0, 0, 1};
    SpriteRenderer* blue = MakeSprite("Blue", 1, {-0.5f, 0, 0});
    blue->color = {0, 0, 1, 0.5f};
    rig.Step();

    const std::string path = (std::filesystem::temp_directory_path() / ("qv-capture-test-" + std::to_string(::getpid()) + ".png")).string();
    std::filesystem::remove(path);
    ASSERT_TRUE(rig.SavePng(path));
    auto png = Texture::LoadPng(path);
    ASSERT_NE(png, nullptr);
    std::filesystem::remove(path);
    ASSERT_EQ(png->Width(), 64);
    ASSERT_EQ(png->Height(), 32);

    auto bytes = [&](int x, int yDown) {
        const Color c = png->GetPixel(x, png->Height() - 1 - yDown);
        return std::vector<int>{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    };
    // 0.02, 0.08, 0.16 of 255, rounded.
    EXPECT_EQ(bytes(2, 2), (std::vector<int>{5, 20, 41}));
    EXPECT_EQ(bytes(36, 16), (std::vector<int>{255, 0, 0}));
    // Blue at alpha 0.5 over red: about (128, 0, 128).
    const auto mixed = bytes(26, 16);
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_EQ(mixed[1], 0);
    EXPECT_NEAR(mixed[2], 128, 2);
    // Blue alone over the background, left of the red square.
    const auto overBackground = bytes(18, 16);
    EXPECT_NEAR(overBackground[0], 3, 2);
    EXPECT_NEAR(overBackground[2], 148, 2);

    CapturedImage image;
    ASSERT_TRUE(Capture::ReadPixels(image));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.rgba[(16 * 64 + 36) * 4], 255);
}

}  // namespace
}  // namespace qv
