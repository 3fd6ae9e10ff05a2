// The pictures drawn at build time from assets/art.tsv: every name the game
// asks for is either drawn or left out on purpose, every picture is a clean
// square, and the map's top bar and the Tides build bar show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "battle/defs.h"
#include "platform/capture.h"
#include "platform/game_object.h"
#include "platform/texture.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "tides/blessing.h"
#include "tides/game_manager.h"
#include "world/bonuses.h"
#include "world/events.h"
#include "world/progress.h"
#include "world/regions.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

// One line of the table without its name, which is the key of the map that ReadTable returns.
struct ArtRow {
    std::string layers;  // "-" when left out
    std::string note;
};

// Splits each line at tabs into name, layers and note, passing over empty lines and those that
// start with '#'. A name that occurs twice fails the running test and keeps its first row. If the
// file cannot be opened the result is empty, so callers have to guard against that.
std::map<std::string, ArtRow> ReadTable() {
    std::map<std::string, ArtRow> rows;
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/art.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string name;
        ArtRow row;
        std::getline(fields, name, '\t');
        // A line that ends early leaves the remaining fields empty; the table test then reports
        // empty layers.
        std::getline(fields, row.layers, '\t');
        std::getline(fields, row.note, '\t');
        EXPECT_TRUE(rows.emplace(name, row).second) << "twice in the table: " << name;
    }
    return rows;
}

// One picture stands for the whole set. The error code overload returns false on a file system
// error where the other one would throw.
bool PicturesBuilt() {
    std::error_code ec;
    return std::filesystem::exists(std::string(QV_ART_DIR) + "/icon_gold.png", ec);
}

// Every picture name held in the game's own tables, whichever screen shows it.
std::set<std::string> NamesInTables() {
    std::set<std::string> names(App::StartPictures.begin(), App::StartPictures.end());
    // Empty names mean that an entry has no picture of its own and are passed over; the set merges
    // names used by several tables.
    auto add = [&names](std::string_view n) {
        if (!n.empty()) names.emplace(n);
    };
    for (const auto& e : Defs::Enemies) add(e.art);
    for (const auto& t : Defs::Towers) {
        // Walls have no turret, the Fortress wears the cannon's.
        if (!t.isWall && t.type != TowerType::Fortress) add(t.TurretArt());
        // Asked apart from the turret, because whether a tower shoots is a separate matter from
        // whether it has its own turret picture.
        if (t.Shoots()) add(t.ShotArt());
    }
    for (const auto& b : Bonuses::Buildings) add(b.icon);
    for (const auto& r : Bonuses::Research) add(r.icon);
    for (const auto& m : Regions::Monsters) {
        add(m.art);
        add(m.icon);
    }
    for (int set = 0; set < static_cast<int>(Relics::Sets.size()); ++set) {
        for (int i = 0; i < 4; ++i) add(Relics::Icon(set, i));
    }
    for (const auto& p : Shop::Packs) add(p.icon);
    add(Shop::Starter.icon);
    add(Shop::Pass.icon);
    for (const auto& s : Shop::Spells) add(s.icon);
    for (const auto& e : Events::All) add(e.icon);
    for (const auto& item : Events::ShopItems) add(item.icon);
    for (int i = 0; i < Events::MilestoneCount; ++i) add(Events::MilestoneIcon(i));
    for (int n = 0; n < Progress::SequenceLength; ++n) add(Progress::GoalNumber(n).icon);
    for (const auto& b : Blessings::All()) add(b.icon);
    for (std::string_view n : WorldMap::TabIcons) add(n);
    return names;
}

// The names the screens look up while they run headless.
std::set<std::string> NamesLookedUpByScreens() {
    // Complements the tables with names written directly in the screens' code, which can be found
    // only by running them. Each screen gets its own rig in its own block, so the first is gone
    // before the second is built.
    std::set<std::string> names;
    auto collect = [&names] {
        for (const auto& n : SpriteFactory::LookedUp()) names.insert(n);
    };
    {
        test::ScreenRig rig({.artFolder = "qv_art_lookups", .seed = 3, .rig = {}});
        // The map holds back its own GUI while the start screen is showing, and its icons would
        // then not be looked up.
        StartScreen::Showing = false;
        auto* map = rig.host->AddComponent<WorldMap>();
        map->Init(rig.camera);
        map->Show();
        rig.rig->Step(3);
        // Opens the popups in turn and gives each two frames, so that the names it uses while
        // drawing are recorded as well.
        for (int p = 1; p <= 8; ++p) {
            map->DebugPopup(p);
            rig.rig->Step(2);
        }
        // The names must be copied while the rig is still alive, before the next one sets up its
        // own art folder.
        collect();
    }
    {
        test::ScreenRig rig({.artFolder = "qv_art_lookups", .seed = 3, .rig = {}});
        auto* tides = rig.host->AddComponent<GameManager>();
        tides->Init(rig.camera);
        tides->Open();
        rig.rig->Step(2);
        tides->StartMode(GameManager::Mode::Endless);
        rig.rig->Step(120);
        collect();
    }
    return names;
}

TEST(ArtTable, NamesAreValidAndEveryLeftOutOneSaysWhy) {
    const auto rows = ReadTable();
    // Without this, a table that could not be read would pass, as the loop below would have
    // nothing to check.
    ASSERT_GT(rows.size(), 50u);
    for (const auto& [name, row] : rows) {
        EXPECT_TRUE(SpriteFactory::IsValidName(name)) << name;
        EXPECT_FALSE(row.layers.empty()) << name;
        if (row.layers == "-") {
            EXPECT_GT(row.note.size(), 10u) << name << " is left out without a reason";
        }
    }
}

// Joins the names from the tables with those seen at run time and wants a row for each. A row
// marked "-" is enough, since it records that the picture is left out on purpose.
TEST(ArtTable, CoversEveryNameTheGameAsksFor) {
    const auto rows = ReadTable();
    std::set<std::string> wanted = NamesInTables();
    const auto looked = NamesLookedUpByScreens();
    ASSERT_FALSE(looked.empty());
    wanted.insert(looked.begin(), looked.end());
    for (const auto& name : wanted) EXPECT_TRUE(rows.count(name)) << "no row for the picture " << name;
}

TEST(ArtPictures, EachIsASquareWithTransparentCorners) {
    if (!PicturesBuilt()) GTEST_SKIP() << "no emoji font at build time: the game draws plain shapes";
    for (const auto& [name, row] : ReadTable()) {
        const std::string path = std::string(QV_ART_DIR) + "/" + name + ".png";
        // A left-out name must have no file either, or the game would show a picture that the
        // table says does not exist.
        if (row.layers == "-") {
            EXPECT_FALSE(std::filesystem::exists(path)) << name << " is left out but drawn";
            continue;
        }
        auto texture = Texture::LoadPng(path);
        ASSERT_NE(texture, nullptr) << path;
        const int w = texture->Width(), h = texture->Height();
        EXPECT_EQ(w, h) << name;
        int opaque = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) opaque += texture->GetPixel(x, y).a > 0.5f ? 1 : 0;
        }
        // More than a twentieth of the pixels must be opaque: for a 64 x 64 picture that is more
        // than 204 of 4096.
        EXPECT_GT(opaque, w * h / 20) << name << " is nearly empty";
        // A corner that is not fully transparent points to a background or to a drawing that runs
        // into the edge.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            EXPECT_EQ(texture->GetPixel(x, y).a, 0.0f) << name << " corner " << x << "," << y;
        }
    }
}

TEST(ArtTable, LeavesOutExactlyTheNamesPlainByDesign) {
    std::set<std::string> leftOut;
    for (const auto& [name, row] : ReadTable())
        if (row.layers == "-") leftOut.insert(name);
    const std::set<std::string> plain(SpriteFactory::PlainByDesign.begin(), SpriteFactory::PlainByDesign.end());
    EXPECT_EQ(leftOut, plain);
}

std::shared_ptr<Texture> Built(const std::string& name) { return Texture::LoadPng(std::string(QV_ART_DIR) + "/" + name + ".png"); }

// Alpha along the middle row (y up) from the centre rightward, one value a pixel.
std::vector<float> AlphaFromCentre(const Texture& t) {
    std::vector<float> alphas;
    for (int x = t.Width() / 2; x < t.Width(); ++x) alphas.push_back(t.GetPixel(x, t.Height() / 2).a);
    return alphas;
}

// The range, pad and slot rings draw it untinted over what they encircle:
// clear in the middle, a band no wider than a fifth of its radius, white.
TEST(ArtPictures, TheWhiteRingLeavesWhatItEnclosesInSight) {
    if (!PicturesBuilt()) GTEST_SKIP() << "no emoji font at build time";
    auto t = Built("fx_ring");
    ASSERT_NE(t, nullptr);
    const std::vector<float> row = AlphaFromCentre(*t);
    ASSERT_FALSE(row.empty());
    const long opaque = std::count_if(row.begin(), row.end(), [](float a) { return a > 0.5f; });
    EXPECT_GT(opaque, 0);
    EXPECT_LE(opaque, static_cast<long>(row.size() / 5));
    // Clear over the inner two thirds.
    for (size_t i = 0; i < row.size() * 2 / 3; ++i) EXPECT_EQ(row[i], 0.0f) << i;
    for (int y = 0; y < t->Height(); ++y) {
        for (int x = 0; x < t->Width(); ++x) {
            const Color c = t->GetPixel(x, y);
            if (c.a > 0.02f) {
                ASSERT_GE(std::min({c.r, c.g, c.b}), 0.97f) << x << "," << y;
            }
        }
    }
}

TEST(ArtPictures, SoftEffectsAreWhiteWithSmoothAlpha) {
    if (!PicturesBuilt()) GTEST_SKIP() << "no emoji font at build time";
    for (const char* name : {"fx_glow", "fx_rays", "fx_select"}) {
        auto t = Built(name);
        ASSERT_NE(t, nullptr) << name;
        std::set<int> levels;
        int seen = 0, partial = 0, tinted = 0;
        for (int y = 0; y < t->Height(); ++y) {
            for (int x = 0; x < t->Width(); ++x) {
                const Color c = t->GetPixel(x, y);
                const int a = static_cast<int>(std::lround(c.a * 255.0f));
                if (a == 0) continue;
                ++seen;
                if (a < 255) levels.insert(a);
                if (c.a > 0.05f && c.a < 0.95f) ++partial;
                // White wherever it shows, so the scene's tint is its colour.
                if (c.a > 0.02f && std::min({c.r, c.g, c.b}) < 0.97f) ++tinted;
            }
        }
        EXPECT_GE(levels.size(), 64u) << name;
        // A hard-edged shape is opaque inside with only a thin blended rim.
        EXPECT_GE(partial, seen * 3 / 10) << name << ": too few pixels between clear and opaque";
        EXPECT_EQ(tinted, 0) << name;
    }

    // The glow is brightest at the middle and fades steadily to nothing at the edge.
    const std::vector<float> glow = AlphaFromCentre(*Built("fx_glow"));
    EXPECT_GT(glow.front(), 0.9f);
    for (size_t i = 1; i < glow.size(); ++i) EXPECT_LE(glow[i], glow[i - 1] + 1.0f / 255.0f) << i;
    EXPECT_LT(glow.back(), 0.05f);

    // The ring is clear inside; its thin band lies at the edge of the picture.
    const std::vector<float> ring = AlphaFromCentre(*Built("fx_select"));
    EXPECT_EQ(ring.front(), 0.0f);
    const auto peak = std::max_element(ring.begin(), ring.end());
    EXPECT_GT(*peak, 0.9f);
    EXPECT_GE(peak - ring.begin(), static_cast<long>(ring.size() * 9 / 10));
    EXPECT_LE(std::count_if(ring.begin(), ring.end(), [](float a) { return a > 0.5f; }), static_cast<long>(ring.size() / 10));

    // Rays: going round a circle a third of the way out, twelve bright spokes
    // with gaps between.
    auto rays = Built("fx_rays");
    int rises = 0;
    bool bright = false;
    constexpr int Steps = 720;
    for (int i = 0; i <= Steps; ++i) {
        // From the gap between the first two spokes round to it again.
        const float angle = 2.0f * 3.14159265f * (static_cast<float>(i) / Steps + 1.0f / 24.0f);
        const float a = rays->Sample(0.5f + 0.16f * std::cos(angle), 0.5f + 0.16f * std::sin(angle)).a;
        if (!bright && a > 0.5f) ++rises;
        if (a > 0.5f) bright = true;
        if (a < 0.2f) bright = false;
    }
    EXPECT_EQ(rises, 12);
}

TEST(ArtPictures, PearlIsShadedWithAHighlightAndBoatReadsAtAnyTurn) {
    if (!PicturesBuilt()) GTEST_SKIP() << "no emoji font at build time";
    auto pearl = Built("icon_pearl");
    ASSERT_NE(pearl, nullptr);
    const int w = pearl->Width(), h = pearl->Height();
    float brightest = 0, darkest = 1;
    int bx = 0, by = 0;
    std::set<int> shades;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color c = pearl->GetPixel(x, y);
            if (c.a < 0.99f) continue;
            const float lum = (c.r + c.g + c.b) / 3.0f;
            shades.insert(static_cast<int>(std::lround(lum * 255.0f)));
            if (lum > brightest) brightest = lum, bx = x, by = y;
            darkest = std::min(darkest, lum);
        }
    }
    EXPECT_GT(brightest, 0.97f) << "no highlight";
    EXPECT_LT(darkest, 0.6f) << "no shading";
    EXPECT_GT(shades.size(), 100u) << "a flat disc";
    // The light comes from the upper left (y up here).
    EXPECT_LT(bx, w / 2);
    EXPECT_GT(by, h / 2);

    // A boat from above is mirror-symmetric about its keel and longer than it
    // is wide, with its bow at the top.
    auto boat = Built("boat");
    ASSERT_NE(boat, nullptr);
    double asymmetry = 0, total = 0;
    int top = -1, bottom = h, left = w, right = -1;
    std::vector<int> rowWidth(static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = boat->GetPixel(x, y).a;
            asymmetry += std::fabs(a - boat->GetPixel(w - 1 - x, y).a);
            total += a;
            if (a < 0.5f) continue;
            ++rowWidth[static_cast<size_t>(y)];
            top = std::max(top, y), bottom = std::min(bottom, y), left = std::min(left, x), right = std::max(right, x);
        }
    }
    EXPECT_LT(asymmetry, 0.05 * total);
    EXPECT_GT(top - bottom, (right - left) * 5 / 4);
    const int widest = *std::max_element(rowWidth.begin(), rowWidth.end());
    EXPECT_LT(rowWidth[static_cast<size_t>(top - 2)], widest / 4) << "the bow is not a point";
}

// Mean colour of the opaque pixels of a picture and of the frame inside a GUI
// rect; an icon that was drawn brings the frame's colour close to its own.
Color MeanOpaque(const Texture& t) {
    double r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < t.Height(); ++y) {
        for (int x = 0; x < t.Width(); ++x) {
            const Color c = t.GetPixel(x, y);
            // Half-transparent edge pixels mix with what lies behind them on screen, so their
            // colour could not be compared with the frame.
            if (c.a < 0.9f) continue;
            r += c.r, g += c.g, b += c.b, n += 1;
        }
    }
    return Color{float(r / n), float(g / n), float(b / n), 1.0f};
}

// Walks the screen pixels inside r and looks up the matching point of the icon for each, which
// lets the drawn size differ from the picture's. If no pixel qualifies the result is
// Color::Clear(), which avoids a division by zero.
Color MeanInCapture(const CapturedImage& img, const Rect& r, const Texture& icon) {
    // Only the pixels where the icon is opaque, so the bar behind it does not count.
    double sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            // Takes the centre of the pixel and turns v round, because screen rows run down while
            // v runs up. With r.y 10 and height 20, the row y = 10 gives v = 1 - 0.5 / 20 = 0.975,
            // close to the icon's top.
            const float u = (x + 0.5f - r.x) / r.width, v = 1.0f - (y + 0.5f - r.y) / r.height;
            if (icon.Sample(u, v).a < 0.95f) continue;
            const auto* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
            sr += p[0] / 255.0, sg += p[1] / 255.0, sb += p[2] / 255.0, n += 1;
        }
    }
    return n > 0 ? Color{float(sr / n), float(sg / n), float(sb / n), 1.0f} : Color::Clear();
}

// Finds the icon in the last frame's draw list by its texture, then compares its mean colour with
// that of the same place in the captured frame. The draw list alone would not show that something
// was painted over it. A frame must have been drawn before the call.
void ExpectIconShown(const char* name) {
    auto tex = Ui::Tex(name);
    ASSERT_NE(tex, nullptr) << name;
    const DrawItem* drawn = nullptr;
    for (const DrawItem* item : DrawList::Last().OfKind(DrawKind::Texture)) {
        // With several draws of one picture the last one wins, as it is the least likely to be
        // covered by later drawing.
        if (item->texture == tex) drawn = item;
    }
    ASSERT_NE(drawn, nullptr) << name << " was not drawn";
    CapturedImage img;
    ASSERT_TRUE(Capture::ReadPixels(img));
    const Color want = MeanOpaque(*tex);
    const Color got = MeanInCapture(img, drawn->rect, *tex);
    // The tolerance of 0.12 is about 31 of 255 colour steps and leaves room for scaling and
    // blending.
    EXPECT_NEAR(got.r, want.r, 0.12f) << name;
    EXPECT_NEAR(got.g, want.g, 0.12f) << name;
    EXPECT_NEAR(got.b, want.b, 0.12f) << name;
}

TEST(ArtPictures, MapTopBarShowsItsIcons) {
    if (!PicturesBuilt()) GTEST_SKIP() << "no emoji font at build time";
    test::ScreenRig rig({.artFolder = "qv_art_unused", .seed = 3, .rig = {}});
    std::string why;
    if (!rig.rig->CanRender(&why)) GTEST_SKIP() << why;
    // Has to follow the rig, which is given a folder of its own, and precede the map, so that the
    // icons come from the built pictures.
    SpriteFactory::Reset(QV_ART_DIR);
    StartScreen::Showing = false;
    // Today's treasure taken: no daily popup dims the bar.
    WorldData::S->lastDailyDay = Progress::Today();
    auto* map = rig.host->AddComponent<WorldMap>();
    map->Init(rig.camera);
    map->Show();
    rig.rig->Step(3);
    ASSERT_TRUE(rig.rig->SavePng((std::filesystem::temp_directory_path() / "qv_art_topbar.png").string()));
    for (const char* name : {"icon_gold", "icon_pearl", "icon_captain", "boat", "icon_tide"}) ExpectIconShown(name);
}

// Takes the same path as the top bar test, but the bar belongs to a running game: the screen is
// opened and given two frames, then a mode is started and three more are drawn before the icons
// are looked for.
TEST(ArtPictures, TidesBuildBarShowsTheTurrets) {
    if (!PicturesBuilt()) GTEST_SKIP() << "no emoji font at build time";
    test::ScreenRig rig({.artFolder = "qv_art_unused", .seed = 3, .rig = {}});
    std::string why;
    if (!rig.rig->CanRender(&why)) GTEST_SKIP() << why;
    SpriteFactory::Reset(QV_ART_DIR);
    auto* tides = rig.host->AddComponent<GameManager>();
    tides->Init(rig.camera);
    tides->Open();
    rig.rig->Step(2);
    tides->StartMode(GameManager::Mode::Endless);
    rig.rig->Step(3);
    ASSERT_TRUE(rig.rig->SavePng((std::filesystem::temp_directory_path() / "qv_art_buildbar.png").string()));
    for (const char* name : {"turret_cannon", "turret_harpoon", "turret_bell", "reef"}) ExpectIconShown(name);
}

}  // namespace
}  // namespace qv
