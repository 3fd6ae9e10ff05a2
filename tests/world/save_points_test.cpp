// Which rule operations write the store at once and which leave their change
// for the next save (the world map's periodic save, pause and quit). One
// row per operation of the progression, event, relic, vacation and shop
// rules, from their stated save behaviour: adding a save to an operation
// that waits, or removing one from an operation that saves, fails its row.
#include <functional>
#include <string>

#include "online/online.h"
#include "platform/json.h"
#include "platform/random.h"
#include "rules_fixture.h"
#include "world/events.h"
#include "world/progress.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/vacation.h"

namespace qv::test {
namespace {

// Three readings around the call tell these apart: the progress mark, the stored text, and the
// record turned to JSON. A change that waits shows in the record alone.
enum class Store {
    AtOnce,   // saved before the operation returns
    Later,    // the record changed; the store still holds the old text
    Nothing,  // a refusal: no change, no save
};

// prepare runs before the baseline save, so what it sets up is not counted as the operation's
// change. Only act is measured. Some rows ignore the record passed to prepare and fill the wallet
// instead.
struct SavePoint {
    const char* operation;
    std::function<void(WorldSave&)> prepare;
    std::function<void()> act;
    Store store;
};

// Replaces the whole relic list, so sets other than the given one end up empty. Flags lie set
// after set: relic i of a set is at set * PerSet + i.
void OwnSet(WorldSave& s, RelicSet set) {
    s.relics.assign(Relics::Total, false);
    for (int i = 0; i < Relics::PerSet; ++i) s.relics[static_cast<int>(set) * Relics::PerSet + i] = true;
}

// A seed whose first draw finds a Leviathan relic, so TryFind gives one.
uint32_t FindingSeed() {
    // The loop has no upper limit and ends at the first seed whose draw falls below the current
    // chance. That test draw is already spent on return, so the caller has to seed again with the
    // result.
    for (uint32_t seed = 1;; ++seed) {
        Random::Seed(seed);
        if (Random::Value() < Relics::ChanceNow(static_cast<int>(RelicSet::Leviathan))) return seed;
    }
}

const auto none = [](WorldSave&) {};

// The table is a static member, not a free function, because its lambdas use Start, StartDay and
// Day, which are protected in the fixture.
class SavePoints : public RulesTest {
protected:
    static std::vector<SavePoint> Table();
};

std::vector<SavePoint> SavePoints::Table() {
    // Read once while the clock stands at Start. The value stays right for later rows because each
    // SetUp puts the clock back to the same moment. The lambdas capture it by value, as they run
    // after this function has returned.
    const int week = Events::WeekNumber();
    return {
        // Captain progression.
        {"Progress::Record", none, [] { Progress::Record(Stat::TowersBuilt, 1); }, Store::Later},
        {"Progress::AddXp", none, [] { Progress::AddXp(10); }, Store::Later},
        {"Progress::AddXp with a level-up", none, [] { Progress::AddXp(80); }, Store::Later},
        {"Progress::Claim", [](WorldSave& s) { s.stats[0] = 3; }, [] { Progress::Claim(0, {0, 0}); }, Store::AtOnce},
        {"Progress::Claim of a goal not done", none, [] { Progress::Claim(0, {0, 0}); }, Store::Nothing},
        {"Progress::ClaimDaily", [](WorldSave& s) { s.lastDailyDay = StartDay - 1; },
         [] { Progress::ClaimDaily({0, 0}, 1); }, Store::AtOnce},
        {"Progress::ClaimDaily already claimed", [](WorldSave& s) { s.lastDailyDay = StartDay; },
         [] { Progress::ClaimDaily({0, 0}, 1); }, Store::Nothing},
        {"Progress::CollectVault", [](WorldSave& s) { s.vault = 50; }, [] { Progress::CollectVault({0, 0}); }, Store::Later},
        {"Progress::OpenChest", none, [] { Progress::OpenChest({0, 0}, 1); }, Store::AtOnce},
        // Weekly events.
        {"Events::Sync in a new week", [week](WorldSave& s) { s.eventWeek = week - 1; s.eventPoints = 10; },
         [] { Events::Sync(); }, Store::Later},
        {"Events::Add", none, [] { Events::Add(EventAction::Boss); }, Store::Later},
        {"Events::Claim", [week](WorldSave& s) { s.eventWeek = week; s.eventPoints = 300; },
         [] { Events::Claim(0); }, Store::AtOnce},
        {"Events::Claim below the milestone", [week](WorldSave& s) { s.eventWeek = week; s.eventPoints = 299; },
         [] { Events::Claim(0); }, Store::Nothing},
        {"Events::Buy", [week](WorldSave& s) { s.eventWeek = week; s.eventPoints = 250; },
         [] {
             // 250 points are just enough for offer 0. The next row has 249 and expects a refusal,
             // so the two rows hold the price from both sides.
             int gold = 0;
             Events::Buy(0, gold);
         },
         Store::AtOnce},
        {"Events::Buy without the points", [week](WorldSave& s) { s.eventWeek = week; s.eventPoints = 249; },
         [] {
             int gold = 0;
             Events::Buy(0, gold);
         },
         Store::Nothing},
        // Relics.
        {"Relics::GiveNextMissing", none, [] { Relics::GiveNextMissing(); }, Store::AtOnce},
        {"Relics::TryFind that finds", none,
         [] {
             // Seeding again rewinds the generator to the draw that FindingSeed tested; without it
             // TryFind would get the second draw, which may miss.
             Random::Seed(FindingSeed());
             Relics::TryFind(RelicSet::Leviathan);
         },
         Store::AtOnce},
        {"Relics::TryFind on a complete set", [](WorldSave& s) { OwnSet(s, RelicSet::Leviathan); },
         [] { Relics::TryFind(RelicSet::Leviathan); }, Store::Nothing},
        // Vacation.
        {"Vacation::Request", none, [] { Vacation::Request(3); }, Store::AtOnce},
        {"Vacation::Request while one is set", [](WorldSave& s) { s.vacationStart = Start + 10.0; },
         [] { Vacation::Request(3); }, Store::Nothing},
        {"Vacation::Cancel while pending",
         [](WorldSave& s) {
             // A start ten seconds ahead keeps the vacation pending, as the clock stands still at
             // Start while the row runs.
             s.vacationStart = Start + 10.0;
             s.vacationEnd = s.vacationStart + 2 * Day;
         },
         [] { Vacation::Cancel(); }, Store::AtOnce},
        {"Vacation::DebugStartNow",
         [](WorldSave& s) {
             // The same plan as in the cancel row, but here the moved dates are expected to wait
             // for the next save.
             s.vacationStart = Start + 10.0;
             s.vacationEnd = s.vacationStart + 2 * Day;
         },
         [] { Vacation::DebugStartNow(); }, Store::Later},
        // Shop: grants, claims, crates, spells, free resets, loyalty, offer.
        {"Shop::Grant of a Pearl pack", none, [] { Shop::Grant(Shop::Packs[0]); }, Store::AtOnce},
        {"Shop::Grant of the starter pack", none, [] { Shop::Grant(Shop::Starter); }, Store::AtOnce},
        {"Shop::Grant of the pass", none, [] { Shop::Grant(Shop::Pass); }, Store::AtOnce},
        {"Shop::ClaimPass",
         [](WorldSave& s) {
             // The pass is still running and was last claimed yesterday, so today's payment is
             // due. With passDay at StartDay there would be nothing to claim.
             s.passUntil = Start + 10 * Day;
             s.passDay = StartDay - 1;
         },
         [] { Shop::ClaimPass(); }, Store::AtOnce},
        {"Shop::BuyCrate", [](WorldSave&) { PlayerWallet::AddPearls(25); }, [] { Shop::BuyCrate(Shop::Crates[0]); },
         Store::AtOnce},
        {"Shop::BuyCrate without the Pearls", none, [] { Shop::BuyCrate(Shop::Crates[0]); }, Store::Nothing},
        {"Shop::BuySpell", [](WorldSave&) { PlayerWallet::AddPearls(40); },
         [] { Shop::BuySpell(Shop::Spells[static_cast<int>(Spell::Tailwind)]); }, Store::AtOnce},
        {"Shop::UseSpell", [](WorldSave& s) { s.spells[1] = 1; }, [] { Shop::UseSpell(Spell::Tailwind); }, Store::AtOnce},
        {"Shop::UseSpell with none owned", none, [] { Shop::UseSpell(Spell::Tailwind); }, Store::Nothing},
        {"Shop::UseFree of the Minor Tide", none, [] { Shop::UseFree(Spell::ResetMinor); }, Store::AtOnce},
        {"Shop::UseFree of the Greater Tide", none, [] { Shop::UseFree(Spell::ResetGreater); }, Store::AtOnce},
        {"Shop::ClaimTroveGifts", [](WorldSave& s) { s.trovePoints = 6000; }, [] { Shop::ClaimTroveGifts(); },
         Store::AtOnce},
        {"Shop::TakeSessionOffer", [](WorldSave& s) { s.captainLevel = 3; }, [] { Shop::TakeSessionOffer(); },
         Store::Later},
    };
}

// One test walks the whole table and builds a new world for each row by calling SetUp and TearDown
// itself, on top of the calls the framework makes. SetUp must therefore stand being run twice in a
// row. A failed ASSERT leaves the function, so the rows after it are not run.
TEST_F(SavePoints, EachOperationSavesAtOnceOrWaitsForTheNextSave) {
    for (const SavePoint& row : Table()) {
        // The rows share the same EXPECT lines, so a failure message needs the operation's name to
        // show which row it came from.
        SCOPED_TRACE(row.operation);
        SetUp();
        row.prepare(S());
        WorldData::Save();  // the store holds the record as it stands
        const std::string before = WorldData::SavedJson();
        // The later comparisons mean something only if store and record start out equal. Ships at
        // sea would break this, since a save writes them as home.
        ASSERT_EQ(before, ToJson(S()));
        // The baseline save has just raised the mark itself, so it is cleared after that save and
        // before the operation.
        Online::ClearProgressMark();

        row.act();

        const std::string now = ToJson(S());
        switch (row.store) {
            case Store::AtOnce:
                EXPECT_TRUE(Online::ProgressMarked());
                // Comparing with the final record, not just checking that the text changed, also
                // catches a save made before the operation's last change.
                EXPECT_EQ(WorldData::SavedJson(), now);
                EXPECT_NE(now, before);
                break;
            case Store::Later:
                EXPECT_FALSE(Online::ProgressMarked());
                EXPECT_EQ(WorldData::SavedJson(), before);
                EXPECT_NE(now, before);  // the change is there, waiting
                break;
            case Store::Nothing:
                // The mark is what catches a needless save here: writing an unchanged record
                // leaves the same text, which the next check cannot tell from no save.
                EXPECT_FALSE(Online::ProgressMarked());
                EXPECT_EQ(WorldData::SavedJson(), before);
                EXPECT_EQ(now, before);
                break;
        }
        TearDown();
    }
}

// Saves that change nothing still reach the store: the rules save in every case.
TEST_F(SavePoints, SomeOperationsSaveEvenWhenNothingChanges) {
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"Vacation::Cancel with nothing planned", [] { Vacation::Cancel(); }},
        {"Shop::UseFree of a spell that is no reset", [] { Shop::UseFree(Spell::Barrier); }},
        {"Shop::ClaimTroveGifts with nothing due", [] { Shop::ClaimTroveGifts(); }},
    };
    for (const auto& [operation, act] : rows) {
        SCOPED_TRACE(operation);
        SetUp();
        WorldData::Save();
        const std::string before = WorldData::SavedJson();
        Online::ClearProgressMark();
        act();
        // With nothing changed, the stored text is the same whether or not a save took place, so
        // the mark is the only evidence of one.
        EXPECT_TRUE(Online::ProgressMarked());
        EXPECT_EQ(ToJson(S()), before);
        TearDown();
    }
}

}  // namespace
}  // namespace qv::test
