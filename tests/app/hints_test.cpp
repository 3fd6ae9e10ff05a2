/*
 * Runs the one-time hint cards through a real overlay, frame by frame, and checks when a card may
 * appear. Trigger puts an id in a queue, a short wait runs down in the stepped frames, and the
 * card at the front shows until "Got it" takes it off and marks it seen in Prefs. The tests look
 * at both ends of that path: the queue and wait on the overlay, and the labels of the drawn frame.
 * Steps are 1/64 s, so the frame counts sit just before and just after each limit.
 */
#include "app/hints.h"

#include <gtest/gtest.h>

#include <string>

#include "app/juice.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "overlay_fixture.h"
#include "platform/prefs.h"
#include "world/vacation.h"

namespace qv::test {
namespace {

class HintsTest : public OverlayDiskTest {
protected:
    // The base class goes first, since it provides the host and the store used here. Without the
    // finished tutorial step and OnMap, no card would show and the tests would wait in vain.
    void SetUp() override {
        OverlayDiskTest::SetUp();
        Prefs::SetInt("tutorialStep", Tutorial::StepCount);  // the tutorial is done unless a test says otherwise
        Hints::Create(host);
        ASSERT_NE(Hints::I, nullptr);
        Hints::OnMap = true;
    }
    bool Shows(const char* title) const { return FindLabel(title) != nullptr; }
    // Gives -1 when there is no overlay, so a missing overlay can't pass for an empty queue.
    int Queued() const { return Hints::I ? static_cast<int>(Hints::I->queue.size()) : -1; }
};

TEST_F(HintsTest, AHintShowsOnceAndStaysSeenAcrossRestarts) {
    Hints::Trigger("event");
    Step(1);
    EXPECT_FALSE(Shows("Weekly sea events"));  // 0.4 s first
    Step(25);                                   // 0.39 s
    EXPECT_FALSE(Shows("Weekly sea events"));
    Step(1);  // 0.406 s
    ASSERT_TRUE(Shows("Weekly sea events"));
    EXPECT_NE(FindLabel("Every week the sea changes. Play to earn event points: reach milestones for free rewards, or spend "
                        "points in the event shop. Points reset each Monday."),
              nullptr);
    ASSERT_TRUE(Click("Got it"));
    Step(1);
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(OnDisk("hint_event"), 1);  // on disk at once
    EXPECT_TRUE(Hints::Seen("event"));

    // A new run: the world map triggers "event" on every showing; it never queues again.
    Hints::I->Destroy();
    // The destroyed overlay goes in this frame. Closing and reopening the same folder then makes
    // the seen mark come from disk, not from memory.
    Step(1);
    Prefs::Close();
    Prefs::Open(screen->rig->DataFolder());
    Hints::Create(host);
    Hints::Trigger("event");
    EXPECT_EQ(Queued(), 0);
    Step(64);
    EXPECT_FALSE(Shows("Weekly sea events"));
}

TEST_F(HintsTest, UnknownRepeatedAndSeenIdsChangeNothing) {
    Hints::Trigger("kraken");
    Hints::Trigger("");
    EXPECT_EQ(Queued(), 0);
    Hints::Trigger("shop");
    Hints::Trigger("shop");
    EXPECT_EQ(Queued(), 1);
    Prefs::SetInt("hint_power", 1);
    Hints::Trigger("power");
    EXPECT_EQ(Queued(), 1);
    Prefs::SetInt("hint_relic", 2);  // any value but 1 is "not seen"
    Hints::Trigger("relic");
    EXPECT_EQ(Queued(), 2);
}

TEST_F(HintsTest, TwoHintsAtOnceFollowEachOtherAfterAPause) {
    Hints::Trigger("island");
    Hints::Trigger("hideout");
    EXPECT_FLOAT_EQ(Hints::I->wait, 0.4f);
    Step(1 + 26);
    ASSERT_TRUE(Shows("Treasure islands"));
    EXPECT_FALSE(Shows("Pirate hideouts"));
    ASSERT_TRUE(Click("Got it"));
    Step(1);
    EXPECT_FLOAT_EQ(Hints::I->wait, 1.2f);
    Step(76);  // 1.1875 s
    EXPECT_FALSE(Shows("Pirate hideouts"));
    // 76 + 2 frames are 1.21875 s, just past the 1.2 s pause.
    Step(2);
    EXPECT_TRUE(Shows("Pirate hideouts"));
}

TEST_F(HintsTest, CardsHoldBackForTheTutorialStartScreenAdvertVacationAndOtherScreens) {
    Hints::Trigger("spoils");
    Step(1 + 30);
    ASSERT_TRUE(Shows("Clan spoils"));
    struct Case {
        const char* what;
        std::function<void()> on, off;
    };
    // PlayTestAd does nothing without this overlay, so the advert case would have no countdown to
    // hide the card.
    Juice::Create(host);
    const Case cases[] = {
        {"off the map", [] { Hints::OnMap = false; }, [] { Hints::OnMap = true; }},
        {"start screen", [] { StartScreen::Showing = true; }, [] { StartScreen::Showing = false; }},
        {"tutorial",
         [&] {
             Prefs::SetInt("tutorialStep", 3);
             Tutorial::Create(host);
         },
         [&] { Tutorial::DebugSkip(); }},
        {"advert counting", [] { Juice::PlayTestAd([] {}); }, [] { Juice::I->adLeft = Juice::AdWaiting; }},
    };
    // One frame is enough both ways: a held back card returns without a new 0.4 s wait. The advert
    // case ends in AdWaiting, which shows that the countdown holds cards back but a reward waiting
    // to be collected does not.
    for (const Case& c : cases) {
        c.on();
        Step(1);
        EXPECT_FALSE(Shows("Clan spoils")) << c.what;
        c.off();
        Step(1);
        EXPECT_TRUE(Shows("Clan spoils")) << c.what;
    }
    // The card comes back as long as it was not dismissed: it stays first in the queue.
    EXPECT_EQ(Hints::I->queue.front(), "spoils");

    ASSERT_EQ(Vacation::Request(3), "");
    Vacation::DebugStartNow();
    ASSERT_TRUE(Vacation::Active());
    Step(1);
    EXPECT_FALSE(Shows("Clan spoils"));
}

TEST_F(HintsTest, TheTourMarksAllSeenOrShowsOneAtOnce) {
    Hints::Trigger("shop");
    Hints::DebugSeenAll();
    EXPECT_EQ(Queued(), 0);
    for (const Hints::Hint& h : Hints::All) EXPECT_TRUE(Hints::Seen(h.id)) << h.id;
    // DebugShow takes back the seen mark and skips the opening wait, so a single frame brings up
    // the card.
    Hints::DebugShow("regions");
    EXPECT_FALSE(Hints::Seen("regions"));
    Step(1);
    EXPECT_TRUE(Shows("Uncharted waters"));
}

TEST_F(HintsTest, TheCardCoversItsCornerOfTheMap) {
    Hints::DebugShow("monster");
    Step(3);
    ASSERT_TRUE(Shows("Region monsters"));
    const float bar = Bar();
    // The card is 7 bars wide but at most 0.45 of the 1280 wide screen, which is 576; the limit
    // takes over once a bar is above about 82.3. The tested point lies half a width in from the
    // card's right edge, which keeps 0.15 bars from the screen's edge.
    const float w = std::min(7 * bar, 0.45f * 1280.0f);
    const Vec2 inside{1280.0f - 0.15f * bar - w / 2, 1.12f * bar + 0.95f * bar};
    EXPECT_TRUE(Ui::IsCovered(GuiToScreen(inside)));
    EXPECT_FALSE(Ui::IsCovered(GuiToScreen(Vec2{100, 600})));
}

}  // namespace
}  // namespace qv::test
