/*
 * Checks the factory that supplies sprites in two ways: plain shapes made in memory and pictures
 * read from an art folder. Each test gets its own temporary folder, writes the pictures it needs,
 * and then compares the returned sprites and the captured log lines. The factory's state is static
 * and remembers lookups, so it is reset around every test, and a picture must be written before
 * its name is first asked for.
 */
#include "app/sprite_factory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render_backend.h"
#include "platform/sprite_renderer.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class SpriteFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart, and the removal clears what an
        // earlier run with the same id may have left. Art is one level below root so that a test
        // can put a file just outside it.
        root = fs::path(::testing::TempDir()) / ("qv_art_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        folder = root / "Art";
        fs::create_directories(folder);
        SpriteFactory::Reset(folder.string());
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, then the factory leaves the temporary folder, and only then are
        // the files deleted.
        engine.reset();
        SpriteFactory::Reset();
        fs::remove_all(root);
    }
    static void WritePicture(const fs::path& path, int w, int h) {
        // Four bytes for each pixel, all 200, so the picture is one even, partly transparent grey.
        // The tests look only at its size and identity.
        CapturedImage image{.width = w, .height = h, .rgba = std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 200)};
        std::string error;
        ASSERT_TRUE(WritePng(image, path.string(), &error)) << error;
    }
    // Columns inside the shape on one row (rows from the bottom), read from its texture.
    static std::vector<int> Row(Shape shape, int row) {
        // Accepts only two colours, solid white inside and fully clear outside, so a softened edge
        // fails as well as a misplaced one.
        auto sprite = SpriteFactory::Get(shape);
        std::vector<int> columns;
        for (int c = 0; c < SpriteFactory::Res; ++c) {
            const Color p = sprite->texture->GetPixel(c, row);
            if (p == Color{1, 1, 1, 1}) columns.push_back(c);
            else EXPECT_EQ(p, (Color{0, 0, 0, 0}));
        }
        return columns;
    }
    // Both ends are included; Span(26, 37) has twelve columns.
    static std::vector<int> Span(int from, int to) {
        std::vector<int> v;
        for (int c = from; c <= to; ++c) v.push_back(c);
        return v;
    }
    fs::path root, folder;
    std::unique_ptr<Engine> engine;
};

TEST_F(SpriteFactoryTest, ShapesArePixelExactAndOneWorldUnit) {
    struct Case { Shape shape; int row; std::vector<int> columns; };
    // Pixels are judged at their centres. On the circle's bottom row column 26 lies at 26.5 / 64 =
    // 0.414, 0.086 from the middle and inside, while column 25 is 0.102 away and outside. The
    // triangle leaves rows empty below 3 and above 59.
    const Case cases[] = {
        {Shape::Square, 0, Span(0, 63)},
        // Circle: the disc touching the sides; its bottom row spans |u - 0.5| <= 0.088.
        {Shape::Circle, 0, Span(26, 37)},
        {Shape::Circle, 31, Span(0, 63)},
        {Shape::Triangle, 0, {}}, {Shape::Triangle, 2, {}},
        {Shape::Triangle, 3, Span(3, 60)},
        {Shape::Triangle, 58, {31, 32}}, {Shape::Triangle, 59, {31, 32}},
        {Shape::Triangle, 60, {}}, {Shape::Triangle, 63, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Row(c.shape, c.row), c.columns) << static_cast<int>(c.shape) << " row " << c.row;
    auto square = SpriteFactory::Get(Shape::Square);
    // Compares the pointers: asking again hands out the same sprite, not an equal copy.
    EXPECT_EQ(square, SpriteFactory::Get(Shape::Square));
    EXPECT_EQ(square->WorldSize(), (Vec2{1, 1}));
    EXPECT_EQ(square->pivot, (Vec2{0.5f, 0.5f}));
}

TEST_F(SpriteFactoryTest, PicturesAreFoundOnceAndAreOneUnitWide) {
    WritePicture(folder / "boat.png", 32, 16);
    LogCapture log;
    auto boat = SpriteFactory::Art("boat");
    ASSERT_NE(boat, nullptr);
    // Width sets the scale: 32 pixels make one unit, so 16 pixels of height make half a unit.
    EXPECT_EQ(boat->WorldSize(), (Vec2{1, 0.5f}));
    EXPECT_EQ(boat->pivot, (Vec2{0.5f, 0.5f}));
    // A later change on disk is not seen: the first lookup stands for the run.
    fs::remove(folder / "boat.png");
    EXPECT_EQ(SpriteFactory::Art("boat"), boat);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(SpriteFactoryTest, MissingBadAndUnreadablePictures) {
    // This file really exists where "../secret" would lead, so a null result shows that the name
    // itself was refused.
    WritePicture(root / "secret.png", 4, 4);  // outside the folder
    { std::ofstream(folder / "broken.png") << "not a picture"; }
    LogCapture log;
    EXPECT_EQ(SpriteFactory::Art("kraken"), nullptr);
    EXPECT_EQ(SpriteFactory::Art("kraken"), nullptr);
    // Asked for twice but logged once, as a miss is remembered too.
    EXPECT_EQ(log.Count("Art 'kraken' not found - using a plain shape instead."), 1);
    // Names that could leave the folder are never looked up.
    for (const char* name : {"../secret", "Art/../../secret", "", "a b", "x.png"}) EXPECT_EQ(SpriteFactory::Art(name), nullptr) << name;
    EXPECT_EQ(log.Count("Art '../secret' not found - using a plain shape instead."), 1);
    // A file that cannot be read is an error, not a missing-picture warning.
    EXPECT_EQ(SpriteFactory::Art("broken"), nullptr);
    EXPECT_EQ(log.Count("Art 'broken' not found"), 0);
    const std::vector<LogLine> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    // The last line must be the read error that names the picture.
    EXPECT_EQ(lines.back().level, LogLevel::Exception);
    EXPECT_NE(lines.back().text.find("broken"), std::string::npos);
}

TEST_F(SpriteFactoryTest, OnlyAReallyMissingPictureWarns) {
    WritePicture(folder / "dot.png", 8, 8);
    LogCapture log;
    // Plain by design: missing in silence, and a picture added for one is still used.
    for (const char* name : {"water", "lane", "tower_base", "city_ground"}) EXPECT_EQ(SpriteFactory::Art(name), nullptr) << name;
    EXPECT_NE(SpriteFactory::Art("dot"), nullptr);
    // Neither the four plain names nor the picture that was found may leave a line, so the single
    // warning below can only come from fx_glow.
    EXPECT_TRUE(log.Lines().empty());
    // A name the build means to draw warns when its picture is missing.
    EXPECT_EQ(SpriteFactory::Art("fx_glow"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Art 'fx_glow' not found - using a plain shape instead.");
}

TEST_F(SpriteFactoryTest, AddArtShowsThePictureInItsTintOrTheFallback) {
    WritePicture(folder / "harbor.png", 8, 8);
    GameObject* object = GameObject::Create("thing");
    const Color fallback{0.2f, 0.4f, 0.6f, 1}, tint{1, 0.5f, 0.5f, 1};
    SpriteRenderer* tinted = SpriteFactory::AddArt(*object, "harbor", Shape::Circle, fallback, 7, tint);
    EXPECT_EQ(tinted->sprite, SpriteFactory::Art("harbor"));
    EXPECT_EQ(tinted->color, tint);
    EXPECT_EQ(tinted->sortingOrder, 7);
    SpriteRenderer* plain = SpriteFactory::AddArt(*object, "harbor", Shape::Circle, fallback, 7);
    // Without a tint the picture keeps its own colours; the fallback colour must not reach it.
    EXPECT_EQ(plain->color, Color::White());
    SpriteRenderer* missing = SpriteFactory::AddArt(*object, "lane", Shape::Triangle, fallback, 5, tint);
    EXPECT_EQ(missing->sprite, SpriteFactory::Get(Shape::Triangle));
    // The tint belongs to the picture alone, so the plain shape takes the fallback colour even
    // though a tint was given.
    EXPECT_EQ(missing->color, fallback);
    EXPECT_EQ(missing->sortingOrder, 5);
}

}  // namespace
}  // namespace qv
