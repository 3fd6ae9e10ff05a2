// The small GUI routines other screens reuse: the wallet, the count badge,
// the info row and the gold-priced button, measured against their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/capture.h"
#include "platform/render_backend.h"
#include "platform/texture.h"
#include "support/gui_rig.h"
#include "worldmap/map_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The expected places below are worked out from this constant and not from Ui::Bar(), so they hold
// only while the rig's screen stays 1280 x 720.
constexpr float kBar = 720.0f / 11.0f;  // Ui::Bar at 1280 x 720

// The checks are non-fatal, so one wrong rectangle reports every side that is off, with `what`
// telling which rectangle it was. The tolerance absorbs float rounding.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Texture items drawn with one picture, in order.
std::vector<const DrawItem*> Drawn(const std::shared_ptr<const Texture>& t) {
    // The pointers refer to items of the last draw list, so collect them again after each Step.
    std::vector<const DrawItem*> out;
    for (const DrawItem* i : DrawList::Last().OfKind(DrawKind::Texture)) {
        // Compares the texture object, not its pixels: two equal white pictures still count as
        // different.
        if (i->texture == t && i->element == GuiElement::Texture) out.push_back(i);
    }
    return out;
}

TEST(WorldMapWidgets, WalletLevelAndMarks) {
    test::MapRig m;
    m.rig->Step(3);
    const float h = 0.85f * kBar;
    // With h = 55.64 the label starts at 13.09 + 48.96 + 6.55 = 68.60, and the gold mark 1.4 bars
    // further, at 160.23.
    const float x1 = 0.2f * kBar + 0.88f * h + 0.1f * kBar;
    const DrawItem* level = test::FindLabel("Lv 1");
    ASSERT_NE(level, nullptr);
    ExpectRect(level->rect, {x1, 0.08f * h, 1.1f * kBar, 0.45f * h}, "level");
    EXPECT_TRUE(level->bold);
    EXPECT_EQ(level->color, (Color{1.0f, 0.88f, 0.4f, 1.0f}));
    Rect gold, pearl;
    ASSERT_TRUE(Ui::TryGetMark("hud_gold", gold));
    ASSERT_TRUE(Ui::TryGetMark("hud_pearl", pearl));
    const float x2 = x1 + 1.4f * kBar;
    ExpectRect(gold, {x2, 0.15f * h, 0.7f * h, 0.7f * h}, "hud_gold");
    // Pearl gets only a lower bound: it must start past 0.78 h from gold's left edge, which clears
    // the 0.7 h wide gold mark.
    EXPECT_GT(pearl.x, x2 + 0.78f * h);
    EXPECT_NEAR(pearl.y, 0.15f * h, 1e-3f);
}

class WorldMapWidgetArt : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body but still run TearDown, which copes
    // with a rig that was never made.
    void SetUp() override {
        // One folder per test: ctest runs the tests of this fixture side by side.
        art = fs::path(::testing::TempDir()) /
              ("qv_worldmap_widget_art_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(art);
        fs::create_directories(art);
        for (const char* name : {"icon_gold", "icon_x"}) {
            // 8 x 8 pixels of four bytes, all 255: an opaque white square.
            CapturedImage image{.width = 8, .height = 8, .rgba = std::vector<std::uint8_t>(8 * 8 * 4, 255)};
            std::string error;
            ASSERT_TRUE(WritePng(image, (art / (std::string(name) + ".png")).string(), &error)) << error;
        }
        rig = std::make_unique<test::MapRig>();
        SpriteFactory::Reset(art.string());
        // With the map hidden, the pictures counted by the tests come from the probe's own
        // drawing.
        rig->map->Hide();
        probe = rig->map->gameObject.AddComponent<test::GuiProbe>();
    }
    void TearDown() override {
        rig.reset();
        fs::remove_all(art);
    }
    fs::path art;
    std::unique_ptr<test::MapRig> rig;
    // Not owned here: the component sits on the map's object, so use it only while `rig` lives.
    test::GuiProbe* probe = nullptr;
};

// d = 0.36 of the height, the square's corner 0.8 d in from the right and
// 0.2 d above the top; it pulses by at most 8 %.
TEST_F(WorldMapWidgetArt, BadgeShowsOnlyAPositiveCount) {
    probe->gui = [] {
        Ui::Begin();
        // The two badges stand apart, so the position check also proves that the one dot found
        // belongs to the count of 3.
        WorldMap::Badge(Rect{20.0f, 100.0f, 80.0f, 40.0f}, 0);
        WorldMap::Badge(Rect{100.0f, 300.0f, 80.0f, 40.0f}, 3);
    };
    rig->rig->Step(2);
    const std::vector<const DrawItem*> dots = Drawn(Texture::White());
    ASSERT_EQ(dots.size(), 1u) << "no \"dot\" picture: the plain white square, and none for a count of 0";
    const DrawItem& dot = *dots[0];
    // d = 14.4, so the corner is at (168.48, 297.12) and the side lies between 13.25 and 15.55.
    // The corner is checked against the unpulsed d: the pulse changes the size, not the corner.
    const float d = 0.36f * 40.0f;
    EXPECT_NEAR(dot.rect.x, 100.0f + 80.0f - 0.8f * d, 1e-3f);
    EXPECT_NEAR(dot.rect.y, 300.0f - 0.2f * d, 1e-3f);
    EXPECT_GE(dot.rect.width, 0.92f * d - 1e-3f);
    EXPECT_LE(dot.rect.width, 1.08f * d + 1e-3f);
    EXPECT_EQ(dot.rect.width, dot.rect.height);
    EXPECT_EQ(dot.color, (Color{0.95f, 0.25f, 0.25f, 1.0f}));
    const DrawItem* count = test::FindLabel("<b>3</b>");
    ASSERT_NE(count, nullptr);
    ExpectRect(count->rect, dot.rect, "count");
    EXPECT_TRUE(count->bold);
}

TEST_F(WorldMapWidgetArt, InfoRowAndCostButton) {
    probe->gui = [] {
        // All three widgets use "icon_x", so its pictures are told apart by drawing order, the
        // Info row's first.
        Ui::Begin();
        WorldMap::Info(Rect{10.0f, 400.0f, 500.0f, 60.0f}, "icon_x", "Harbor", "Level 3");
        WorldMap::CostBtn(Rect{600.0f, 400.0f, 120.0f, 80.0f}, "icon_x", 1250, false, "btn_train");
        WorldMap::CostBtn(Rect{800.0f, 400.0f, 120.0f, 80.0f}, "icon_x", 40, true, std::nullopt);
    };
    rig->rig->Step(2);

    // Info: icon square 0.92 of the height, text from 0.15 bar right of it.
    const float i = 0.92f * 60.0f;
    // 10 + 55.2 + 9.82 = 75.02; both texts run from there to the row's right edge at 510.
    const float tx = 10.0f + i + 0.15f * kBar;
    const std::vector<const DrawItem*> icons = Drawn(Ui::Tex("icon_x"));
    ASSERT_EQ(icons.size(), 3u);
    ExpectRect(icons[0]->rect, {10.0f, 400.0f + (60.0f - i) / 2.0f, i, i}, "info icon");
    const DrawItem* title = test::FindLabel("<b>Harbor</b>");
    ASSERT_NE(title, nullptr);
    ExpectRect(title->rect, {tx, 400.0f, 510.0f - tx, 30.0f}, "title");
    EXPECT_EQ(title->style, "Label");
    const DrawItem* line = test::FindLabel("Level 3");
    ASSERT_NE(line, nullptr);
    // The line starts at 428.8 and ends at 460, the row's bottom, so its box overlaps the title's
    // by 1.2.
    ExpectRect(line->rect, {tx, 400.0f + 0.48f * 60.0f, 510.0f - tx, 0.52f * 60.0f}, "line");
    EXPECT_EQ(line->style, "Small");

    // CostBtn: the price in thousands, a gold coin of 0.3 the height in the top-right corner.
    EXPECT_NE(test::FindLabel("1,250"), nullptr);
    EXPECT_NE(test::FindLabel("40"), nullptr);
    const std::vector<const DrawItem*> coins = Drawn(Ui::Tex("icon_gold"));
    ASSERT_EQ(coins.size(), 2u);
    // 0.3 of 80 is 24; with an inset of 2 from the top and right edges the coin starts at 694.
    ExpectRect(coins[0]->rect, {600.0f + 120.0f - 24.0f - 2.0f, 402.0f, 24.0f, 24.0f}, "coin");
    // The first button was passed false, which fades its coin; the second, passed true, keeps full
    // alpha.
    EXPECT_FLOAT_EQ(coins[0]->color.a, 0.4f);
    ExpectRect(coins[1]->rect, {800.0f + 120.0f - 24.0f - 2.0f, 402.0f, 24.0f, 24.0f}, "coin");
    EXPECT_FLOAT_EQ(coins[1]->color.a, 1.0f);
    Rect mark;
    // The faded button still records its mark, and over its whole rectangle.
    ASSERT_TRUE(Ui::TryGetMark("btn_train", mark));
    ExpectRect(mark, {600.0f, 400.0f, 120.0f, 80.0f}, "mark");
}

}  // namespace
}  // namespace qv
