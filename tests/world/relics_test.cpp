/*
 * Checks how relics are found, gifted and bought, and how a full set of four turns on a lasting
 * bonus. Ownership is a flat list of flags in the world record, four per set, from which counts,
 * completeness and bonus factors follow. Random results are made predictable by seeding the
 * generator, making the expected draw in the test, then seeding it again with the same number
 * before the real call. That works as long as the code under test makes its draws in the same
 * order and with the same ranges.
 */
#include "world/relics.h"

#include <set>
#include <string>

#include "platform/random.h"
#include "rules_fixture.h"
#include "world/bonuses.h"
#include "world/events.h"

namespace qv::test {
namespace {

using RelicsTest = RulesTest;

constexpr double Week = 604800.0;

// Resizing keeps flags that are already set, so repeated calls add relics instead of replacing
// them. Relic i of a set sits at set * 4 + i: relic 3 of set 2 is flag 11.
void Own(WorldSave& s, int set, std::initializer_list<int> relics) {
    s.relics.resize(Relics::Total, false);
    for (int i : relics) s.relics[set * 4 + i] = true;
}

TEST_F(RelicsTest, AGiftPicksOnlyAmongTheMissingRelics) {
    std::set<int> picked;
    for (int seed = 0; seed < 40; seed++) {
        SetUp();
        Own(S(), 2, {0, 2});  // Leviathan set: Scale and Eye owned
        // The draw the gift will make: 0 or 1 among the two missing relics.
        Random::Seed(seed);
        // The upper bound is exclusive, so the draw is 0 or 1: a position among the missing
        // relics, not a relic number. With 0 and 2 owned, 0 means relic 1 and 1 means relic 3.
        const int n = Random::Range(0, 2);
        const int want = n == 0 ? 1 : 3;
        const char* names[] = {"Leviathan Scale", "Leviathan Fang", "Leviathan Eye", "Leviathan Heart"};

        Random::Seed(seed);
        const std::string text = Relics::GiveNextMissing();  // set 2 has the most
        EXPECT_EQ(text, std::string("Relic found: ") + names[want] + "! (3/4 Leviathan Remains)");
        EXPECT_TRUE(Relics::Has(2, want));
        EXPECT_EQ(Relics::Count(2), 3);
        picked.insert(want);
        TearDown();
    }
    // Both missing relics must turn up over the 40 seeds; otherwise a pick that always took the
    // same one could pass.
    EXPECT_EQ(picked, (std::set<int>{1, 3}));
}

TEST_F(RelicsTest, TheFourthRelicCompletesTheSetAndItsBonusAppliesAtOnce) {
    Own(S(), 2, {0, 1, 3});
    EXPECT_FLOAT_EQ(Relics::ShipHealth(), 1.0f);
    EXPECT_FLOAT_EQ(Bonuses::TroopHealth(), 1.0f);
    EXPECT_EQ(Relics::GiveNextMissing(), "SET COMPLETE! Leviathan Remains: +10% ship health forever.");
    EXPECT_TRUE(Relics::Complete(RelicSet::Leviathan));
    EXPECT_FLOAT_EQ(Relics::ShipHealth(), 1.1f);
    EXPECT_FLOAT_EQ(Bonuses::TroopHealth(), 1.1f);
    // Floated without a point at the middle of the screen, a third of the way down.
    ASSERT_EQ(juice().floaters.size(), 1u);
    EXPECT_EQ(juice().floaters[0].text, "SET COMPLETE! Leviathan Remains: +10% ship health forever.");
    EXPECT_FLOAT_EQ(juice().floaters[0].pos.x, 640.0f);
    // 252 is 0.35 of a screen height of 720.
    EXPECT_FLOAT_EQ(juice().floaters[0].pos.y, 252.0f);
    EXPECT_FLOAT_EQ(juice().floaters[0].life, 2.6f);
    EXPECT_EQ(juice().floaters[0].color, (Color{1.0f, 0.7f, 1.0f, 1.0f}));
}

TEST_F(RelicsTest, EverySetBonusBelongsToItsSet) {
    using Factor = float (*)();
    // Each function stands at the index of the set that drives it, so exactly one factor may
    // differ from 1 per pass. Training cost is the one that falls, to 0.9.
    const Factor factors[] = {Relics::IslandGold, Relics::HideoutLoot, Relics::ShipHealth, Relics::Income,
                              Relics::TidePearls, Relics::MonsterLoot, Relics::ShipSpeed, Relics::TrainCost};
    const float complete[] = {1.1f, 1.1f, 1.1f, 1.05f, 1.1f, 1.1f, 1.1f, 0.9f};
    for (int set = 0; set < 8; set++) {
        SetUp();
        Own(S(), set, {0, 1, 2, 3});
        for (int f = 0; f < 8; f++) EXPECT_FLOAT_EQ(factors[f](), f == set ? complete[f] : 1.0f) << set << " " << f;
        TearDown();
    }
}

TEST_F(RelicsTest, ARollFindsARelicWhenTheDrawIsBelowTheChance) {
    // Roll the Leviathan set (0.15) in a Kraken Migration week and the Island
    // set (0.03, doubled) in a Treasure Tide week.
    struct Case { double at; RelicSet set; float chance; };
    const Case cases[] = {{Start, RelicSet::Leviathan, 0.15f}, {Start - Week, RelicSet::Island, 0.06f}};
    for (const Case& c : cases) {
        int found = 0;
        for (int seed = 0; seed < 300; seed++) {
            SetUp();
            Clock::SetUtc(c.at);
            EXPECT_FLOAT_EQ(Relics::ChanceNow(static_cast<int>(c.set)), c.chance);
            Random::Seed(seed);
            // The comparison is strict, so a draw equal to the chance finds nothing.
            const bool want = Random::Value() < c.chance;
            Random::Seed(seed);
            const std::string text = Relics::TryFind(c.set, Vec2{10, 20});
            EXPECT_EQ(!text.empty(), want) << seed;
            EXPECT_EQ(Relics::Found(), want ? 1 : 0) << seed;
            if (want) {
                ASSERT_EQ(juice().floaters.size(), 1u);
                EXPECT_EQ(juice().floaters[0].pos, (Vec2{10, 20}));
                found++;
            }
            TearDown();
        }
        // These bounds prove that the seeds covered both outcomes, a find and a miss.
        EXPECT_GT(found, 0);
        EXPECT_LT(found, 300);
    }
}

TEST_F(RelicsTest, ARollForACompleteSetDrawsNothing) {
    Own(S(), 3, {0, 1, 2, 3});
    Random::Seed(11);
    // This is the generator's first value for the seed. Getting it again after the roll shows that
    // TryFind returned before using up a draw.
    const float first = Random::Value();
    Random::Seed(11);
    EXPECT_EQ(Relics::TryFind(RelicSet::Ghost), "");
    EXPECT_EQ(Random::Value(), first);
    EXPECT_TRUE(juice().floaters.empty());
}

// The set with the highest count below 4 wins, and a tie goes to the lower index: with counts 4,
// 1, 3, 3 the answer is set 2, not 3. If all are complete the answer is -1, and a gift then
// returns an empty text.
TEST_F(RelicsTest, NextMissingIsTheFullestIncompleteSet) {
    struct Case { int counts[8]; int want; };
    const Case cases[] = {
        {{2, 2, 0, 4, 3, 0, 0, 0}, 4},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{4, 1, 3, 3, 4, 4, 4, 4}, 2},
        {{4, 4, 4, 4, 4, 4, 4, 3}, 7},
        {{4, 4, 4, 4, 4, 4, 4, 4}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int set = 0; set < 8; set++)
            for (int i = 0; i < c.counts[set]; i++) Own(S(), set, {i});
        EXPECT_EQ(Relics::NextMissing(), c.want);
        if (c.want < 0) {
            EXPECT_EQ(Relics::GiveNextMissing(), "");
        }
        TearDown();
    }
}

TEST_F(RelicsTest, IconsAndChances) {
    EXPECT_EQ(Relics::Icon(2, 3), "relic_boss_3");
    EXPECT_EQ(Relics::Icon(7, 0), "relic_maw_0");
    // Sets run from 0 to 7, so 8 has no icon, and -1 below has a chance of 0.
    EXPECT_EQ(Relics::Icon(8, 0), "");
    EXPECT_FLOAT_EQ(Relics::ChanceNow(0), 0.03f);  // Kraken Migration: no change
    EXPECT_FLOAT_EQ(Relics::ChanceNow(3), 0.04f);
    EXPECT_FLOAT_EQ(Relics::ChanceNow(-1), 0.0f);
}

TEST_F(RelicsTest, TheEventShopHandsOutTheNextMissingRelic) {
    // Three of four relics make this the fullest incomplete set, so the bought relic is certain to
    // be its missing one. The price of 900 uses up the points exactly.
    Own(S(), 5, {1, 2, 3});
    S().eventWeek = Events::WeekNumber();
    S().eventPoints = 900;
    int gold = 7;
    EXPECT_EQ(Events::Buy(3, gold), "SET COMPLETE! Colossus Shell: +10% monster loot forever.");
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(Events::Points(), 0);
    EXPECT_EQ(Events::Bought(3), 1);
}

TEST_F(RelicsTest, NothingIsFoundWithoutAWorld) {
    // Without a world record nothing is owned, and finds and gifts answer with an empty text.
    WorldData::Reset();
    EXPECT_FALSE(Relics::Has(0, 0));
    EXPECT_EQ(Relics::TryFind(RelicSet::Maw), "");
    EXPECT_EQ(Relics::GiveNextMissing(), "");
    EXPECT_EQ(Relics::Found(), 0);
}

}  // namespace
}  // namespace qv::test
