// What the Tides screen draws: the build bar, a reef's panel, the next-swell
// item and the Daily row of the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/screen.h"
#include "support/gui_rig.h"
#include "tides_rig.h"

namespace qv::test {
namespace {

using Mode = GameManager::Mode;

// all_of is true for an empty range, so empty text is refused first. The cast is needed because
// isdigit is undefined for negative char values.
bool IsNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The cost labels of the build bar, left to right.
std::vector<std::string> BuildBarCosts(float bar) {
    std::vector<std::pair<float, std::string>> found;
    // GUI y grows downwards, so the bar at the bottom starts at the height less its own size.
    const float bandTop = static_cast<float>(Screen::Height()) - bar;
    for (const DrawItem& item : DrawList::Last().items)
        if (item.kind == DrawKind::Text && item.rect.y >= bandTop && IsNumber(item.text)) found.push_back({item.rect.x, item.text});
    // Pairs sort by x first, which gives left to right whatever order the items were drawn in.
    std::sort(found.begin(), found.end());
    std::vector<std::string> costs;
    for (const auto& f : found) costs.push_back(f.second);
    return costs;
}

TEST(TidesScreen, BuildBarGrowsWithTowerBlessingsInOrder) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    rig.Step(2);
    EXPECT_EQ(BuildBarCosts(t.BarPixels()), (std::vector<std::string>{"40", "50", "45", "10"}));
    t.TakeBlessing(Blessing::Lighthouse);
    // The blessings are taken in the opposite order to the bar's, so the last two costs, 45 and
    // 55, also check the sorting of the bar.
    t.TakeBlessing(Blessing::Whirlpool);
    rig.Step(2);
    EXPECT_EQ(BuildBarCosts(t.BarPixels()), (std::vector<std::string>{"40", "50", "45", "10", "45", "55"}));
}

TEST(TidesScreen, AReefPanelOffersOnlyTheSale) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    t.StartMode(Mode::Waves);
    t.gold = 100;
    t.selected = TowerType::Reef;
    // Scans column by column for the first cell that accepts a reef, so the test needs no
    // particular sea. Selecting the reef ends both loops through their conditions.
    for (int x = 3; x < 13 && !t.SelectedTower(); ++x)
        for (int y = 0; y < 9 && !t.SelectedTower(); ++y) {
            t.TryBuild(x, y);
            if (Tower* r = t.TowerAt({x, y})) t.SelectTower(r);
        }
    ASSERT_NE(t.SelectedTower(), nullptr);
    rig.Step(2);
    const DrawItem* dash = rig.rig->FindText("-");
    ASSERT_NE(dash, nullptr);
    EXPECT_FLOAT_EQ(dash->color.a, 0.45f);  // the disabled upgrade button's text
    const DrawItem* sale = rig.rig->FindText("+7");  // floor(0.7 x 10)
    ASSERT_NE(sale, nullptr);
    EXPECT_FLOAT_EQ(sale->color.a, 1.0f);
    EXPECT_NE(rig.rig->FindText("<b>Reef</b>  blocks the way"), nullptr);
    ASSERT_TRUE(Click("+7"));
    rig.Step(2);
    EXPECT_EQ(t.SelectedTower(), nullptr);
    // 100 - 10 for the reef + 7 from the sale = 97.
    EXPECT_EQ(t.gold, 97);
}

TEST(TidesScreen, NextSwellNamesTheBossBeforeTideFiveAndGivesWayOnNarrowScreens) {
    struct Case {
        int width;
        bool shown;
    };
    const Case cases[] = {{1280, true}, {800, false}};
    for (const Case& c : cases) {
        RigOptions o;
        o.width = c.width;
        TidesRig rig(o);
        GameManager& t = *rig.tides;
        t.StartMode(Mode::Endless);
        // Tide 5 starts at 100 s, so the countdown reads 20; the two short frames stepped below do
        // not change the whole number shown.
        t.elapsed = 80.0f;  // tide 4, 5 s into it
        // Kept in step with elapsed, which has been moved straight to tide 4.
        t.announcedLevel = 4;
        rig.Step(2);
        const DrawItem* item = DrawList::Last().FindTextContaining("Tide boss in ");
        EXPECT_EQ(item != nullptr, c.shown) << c.width;
        if (item) {
            EXPECT_EQ(item->text, "Tide boss in 20s");
        }
    }
}

TEST(TidesScreen, DailyRowShowsItsBadgeUntilTheBonusIsUsed) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    rig.Step(2);
    const DrawItem* row = DrawList::Last().FindTextContaining("first run today: x1.5 Pearls");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(rig.rig->FindText("<b>1</b>"), nullptr);

    t.StartMode(Mode::Daily);
    // A daily run may open with a blessing offer; taking its first entry closes it before the run
    // is ended.
    if (t.OfferOpen()) t.TakeBlessing(t.offer.front());
    // The menu shows whole seconds, so 35.5 reads as 0:35.
    t.elapsed = 35.5f;
    t.EndRun(false);
    // The board is cleared and the mode set by hand, without clicking through the results.
    t.ClearBoard();
    t.mode = Mode::Menu;
    rig.Step(2);
    EXPECT_NE(DrawList::Last().FindTextContaining("today's best 0:35"), nullptr);
    EXPECT_EQ(rig.rig->FindText("<b>1</b>"), nullptr);
}

}  // namespace
}  // namespace qv::test
