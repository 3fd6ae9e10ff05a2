// Seeded draws of a Tides run in their fixed order: the sea, the 100 swells,
// the boss order, then the first blessing offer. The expected values come from
// a separate reference calculation of the generator and the draw rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tides/blessing.h"
#include "tides/swell.h"
#include "tides/tide_maze.h"
#include "tides/tide_sea.h"
#include "tides/twist.h"
#include "world/seeded_random.h"

namespace qv {
namespace {

// One reference run. The seed, the two sea flags and the offer size are the inputs; the remaining
// fields are the expected results.
struct RunDraws {
    int seed;
    bool twin, rocky;
    int offerSize;
    std::string name;
    std::vector<Cell> gates;
    Cell exit;
    std::vector<Cell> rocks;  // column by column
    // Each digit is the numeric value of a Swell, so reordering that enum changes these strings
    // even when the draws stay the same.
    std::string swells;       // one digit per tide
    int bossOrder;
    // Numeric Blessing values in draw order, which therefore depend on the order of that enum too.
    // For day 20440, 16, 3, 6, 11 are Whirlpool, QuickHands, Plunder and Salvage.
    std::vector<int> offer;
};

const RunDraws kRuns[] = {
    {12345, false, false, 3, "Shark Shoals", {{0, 1}}, {15, 6}, {{4, 0}, {4, 7}, {4, 8}, {5, 4}, {5, 8}, {6, 5}, {6, 6}, {11, 7}}, "0210210121210210240414021212041240242101000412032303410123241301201043031420303040014320141030242042", 0, {11, 15, 3}},
    // Daily seeds: day 20440 (Blessed Waters, four cards), 20443 (Rocky Seas), 20444 (Twin Gates).
    {161865373, false, false, 4, "Shark Shoals", {{0, 6}}, {15, 4}, {{3, 7}, {4, 7}, {4, 8}, {12, 0}, {12, 1}}, "0300341400314302304014240430304034100230320201421341404134200314004034034310323034100340403134342134", 2, {16, 3, 6, 11}},
    {161889130, false, true, 3, "Misty Reach", {{0, 4}}, {15, 3}, {{2, 1}, {2, 2}, {6, 2}, {6, 4}, {7, 4}, {8, 0}, {8, 4}, {8, 6}, {8, 7}, {9, 0}, {9, 1}, {9, 3}, {9, 6}, {9, 7}, {10, 0}, {10, 1}, {11, 1}, {12, 5}, {13, 4}, {13, 5}}, "0212301403234141020132430021434324310000021423203401321343204321012321232100340313023034142003043413", 0, {5, 14, 10}},
    {161897049, true, false, 3, "Wreck Bay", {{0, 1}, {0, 6}}, {15, 2}, {{4, 7}, {4, 8}, {5, 3}, {9, 0}, {12, 1}}, "0131304310024021432041012321424304123102141013103031200420242431431201400302031241023431034032414203", 0, {0, 6, 2}},
    // One rock of this sea would have cut a gate off and was taken back.
    {731, true, true, 3, "Storm Channel", {{0, 3}, {0, 6}}, {15, 5}, {{5, 7}, {5, 8}, {6, 3}, {6, 5}, {6, 6}, {7, 0}, {7, 1}, {7, 3}, {8, 0}, {8, 2}, {8, 3}, {8, 7}, {9, 7}, {11, 0}, {11, 5}, {11, 7}, {12, 5}}, "0121303230242420103210002431203424210424131030023034341313410301303232012002141410304013230104001232", 2, {1, 17, 15}},
};

// GoogleTest finds this overload through the namespace of RunDraws, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const RunDraws& r, std::ostream* os) {
    *os << "{seed " << r.seed << ", " << r.name << (r.twin ? ", twin gates" : "") << (r.rocky ? ", rocky" : "") << ", "
        << r.offerSize << " cards}";
}

class TideRunDraws : public ::testing::TestWithParam<RunDraws> {};

// One generator feeds the sea, swells, boss order and offer in turn. An added, dropped or swapped
// draw shifts everything after it, so the first failing check points to the stage that changed.
TEST_P(TideRunDraws, SeaSwellsBossOrderAndFirstOfferFollowTheSeed) {
    const RunDraws& r = GetParam();
    SeededRandom rng(r.seed);
    TideMaze maze;
    maze.SetRock({1, 1}, true);  // an old sea's rocks are cleared
    EXPECT_EQ(TideSea::Generate(maze, rng, r.twin, r.rocky), r.name);
    EXPECT_EQ(maze.gates, r.gates);
    EXPECT_EQ(maze.exitCell, r.exit);
    std::vector<Cell> rocks;
    // The columns form the outer loop because the vectors are compared in order and the reference
    // rocks are listed that way.
    for (int x = 0; x < TideMaze::Width; ++x)
        for (int y = 0; y < TideMaze::Height; ++y)
            if (maze.Rock({x, y})) rocks.push_back({x, y});
    EXPECT_EQ(rocks, r.rocks);

    const Swells::Sequence swells = Swells::Build(rng);
    std::string digits;
    // One character per swell works only while the enum values stay below 10.
    for (Swell s : swells) digits += static_cast<char>('0' + static_cast<int>(s));
    EXPECT_EQ(digits, r.swells);

    // This draw belongs to the sequence: without it the offer below would start one draw too early
    // and no longer match.
    EXPECT_EQ(rng.Below(3), r.bossOrder);

    // Empty stacks mean that no blessing has reached its limit, as at the start of a run.
    const std::vector<Blessing> offer = Blessings::DrawOffer(rng, Blessings::Stacks{}, r.offerSize);
    std::vector<int> ids;
    for (Blessing b : offer) ids.push_back(static_cast<int>(b));
    EXPECT_EQ(ids, r.offer);

    // Every gate reaches the exit on a new sea.
    TideMap map;
    maze.ComputeDistances(map, std::nullopt, false);
    // An unreachable cell holds -1, so zero or more means that surface ships can sail from the
    // gate to the exit.
    for (Cell g : maze.gates) EXPECT_GE(map.At(g), 0);
}

// The generated names must be unique and contain only letters, digits or underscores, so seeds in
// the table must be distinct and not negative.
INSTANTIATE_TEST_SUITE_P(Seeds, TideRunDraws, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunDraws>& info) { return "seed" + std::to_string(info.param.seed); });

// Checks the rules of the sequence instead of exact values: it opens with Mixed, the next four
// entries are never EliteTide, and no swell except Mixed directly follows itself.
TEST(TideDraws, SwellRulesHoldForManySeeds) {
    for (int seed = 1; seed <= 200; ++seed) {
        SeededRandom rng(seed);
        const Swells::Sequence s = Swells::Build(rng);
        ASSERT_EQ(s[0], Swell::Mixed);
        for (int i = 1; i < 5; ++i) EXPECT_NE(s[static_cast<size_t>(i)], Swell::EliteTide) << seed;
        for (int i = 1; i < Swells::Count; ++i)
            if (s[static_cast<size_t>(i)] != Swell::Mixed) {
                EXPECT_NE(s[static_cast<size_t>(i)], s[static_cast<size_t>(i - 1)]) << seed;
            }
    }
    Swells::Sequence s{};
    s[99] = Swell::SirenSong;
    s[0] = Swell::Armada;
    // Out-of-range indexes clamp to the ends: 250 reads the last entry, 99, and -3 reads the
    // first.
    EXPECT_EQ(Swells::At(s, 250), Swell::SirenSong);
    EXPECT_EQ(Swells::At(s, -3), Swell::Armada);
    // A value outside the enum falls back to the Mixed Tide entry instead of indexing past the
    // table.
    EXPECT_EQ(Swells::Info(static_cast<Swell>(9)).name, "Mixed Tide");
}

// Uses fixed seeds with partly filled stacks, then fills the stacks until fewer cards remain than
// are asked for.
TEST(TideDraws, OffersSkipBlessingsAtTheirLimit) {
    Blessings::Stacks stacks{};
    stacks[static_cast<size_t>(Blessing::HeavyShot)] = 3;
    // One stack is still below Plunder's limit, which is why it can appear in an offer further
    // down.
    stacks[static_cast<size_t>(Blessing::Plunder)] = 1;
    SeededRandom a(99);
    std::vector<Blessing> want{Blessing::Interest, Blessing::Whirlpool, Blessing::Mortar};
    EXPECT_EQ(Blessings::DrawOffer(a, stacks, 3), want);

    stacks[static_cast<size_t>(Blessing::LongSight)] = 2;
    SeededRandom b(5);
    want = {Blessing::SunkenTreasure, Blessing::Plunder, Blessing::Grapeshot, Blessing::BountyHunter};
    EXPECT_EQ(Blessings::DrawOffer(b, stacks, 4), want);
    want = {Blessing::SeaWall, Blessing::Lighthouse, Blessing::Resonance, Blessing::Whirlpool};
    // The same generator continues, so the second offer differs although the stacks are unchanged.
    // Drawing an offer does not take a card.
    EXPECT_EQ(Blessings::DrawOffer(b, stacks, 4), want);

    // Every common one at its limit: only the rares are left, each once.
    Blessings::Stacks full{};
    for (const BlessingDef& d : Blessings::All())
        if (!d.rare) full[static_cast<size_t>(Blessings::Index(d.id))] = d.max;
    // With these two also at their limit, SecondWind and PearlDiver are the only blessings left to
    // draw.
    full[static_cast<size_t>(Blessing::Grapeshot)] = 1;
    full[static_cast<size_t>(Blessing::Mortar)] = 1;
    SeededRandom c(7);
    // Three cards are asked for but two remain: the offer comes back shorter, with no repeats to
    // fill it.
    std::vector<Blessing> rares = Blessings::DrawOffer(c, full, 3);
    // Sorting by enum value removes the draw order, as only the set of cards matters here.
    std::sort(rares.begin(), rares.end());
    want = {Blessing::SecondWind, Blessing::PearlDiver};
    EXPECT_EQ(rares, want);
    for (const BlessingDef& d : Blessings::All()) full[static_cast<size_t>(Blessings::Index(d.id))] = d.max;
    // With nothing left to draw the result is an empty vector, so callers must cope with an offer
    // of no cards.
    EXPECT_TRUE(Blessings::DrawOffer(c, full, 3).empty());
}

TEST(TideDraws, TwistOfTheDay) {
    const std::pair<int, Twist> days[] = {
        {20440, Twist::Blessed},   {20441, Twist::RichWaters}, {20442, Twist::EliteSeas}, {20443, Twist::RockySeas},
        {20444, Twist::TwinGates}, {20447, Twist::RagingTide},
    };
    for (auto [day, twist] : days) EXPECT_EQ(Twists::ForDay(day), twist) << day;
    // The same seed as the day 20440 row of kRuns, which ties that reference run to the Daily seed
    // formula.
    EXPECT_EQ(Twists::DailySeed(20440), 161865373);
    // An invalid twist reads as Blessed Waters rather than reaching outside the table.
    EXPECT_EQ(Twists::Info(static_cast<Twist>(-2)).name, "Blessed Waters");
    EXPECT_EQ(Twists::Info(Twist::RagingTide).description, "the tide rises every 20 seconds");
}

}  // namespace
}  // namespace qv
