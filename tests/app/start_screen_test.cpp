/*
 * Plays a captain's first minutes at the start screen and checks them from three sides: what the
 * last frame drew, what the account and advert state says, and what the store holds on disk. A
 * test seeds Prefs if it needs an earlier run, calls Open, clicks a label and steps frames before
 * it looks again. Seeding comes before Open, because the first frames already offer what is
 * stored. StartScreen, Account and Prefs are reached through static members, so Open resets the
 * current account and Restart closes and reopens the store.
 */
#include "app/start_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "app/account.h"
#include "app/ads.h"
#include "app/game_version.h"
#include "app/juice.h"
#include "overlay_fixture.h"
#include "platform/numbers.h"
#include "platform/prefs.h"

namespace qv::test {
namespace {

// The note and the refusal share one place: the note shows while message is empty, and a refusal
// replaces it. Tests therefore look for one and the absence of the other.
constexpr const char* kNote =
    "Quillaven never interrupts play with ads. Optional reward videos give bonus treasure - or switch them off.";
constexpr const char* kRefusal =
    "Google Play sign-in switches on once Quillaven is published on Google Play. Play as a guest for now - your progress "
    "stays on this phone.";

class StartScreenTest : public OverlayDiskTest {
protected:
    void Open() {
        // Account::Current is static and would carry over from an earlier Open. Starting from None
        // means a later Guest can only come from the click under test.
        Account::Current = Account::Kind::None;
        StartScreen::Create(host);
        ASSERT_NE(StartScreen::I, nullptr);
        ASSERT_TRUE(StartScreen::Showing);
        Step(2);
    }
    // The next run: the start screen again, on the store as it is on disk.
    void Restart() {
        if (StartScreen::I) StartScreen::I->Destroy();
        Step(1);
        // Reopening from the data folder makes the next run depend on what was really written.
        Prefs::Close();
        Prefs::Open(screen->rig->DataFolder());
        Open();
    }
    // The switches' inner "on" squares drawn in the last frame.
    int SwitchesOn() const {
        // A switch has no label for its state, so it is recognised by exact depth and colour.
        // Anything else drawn at -80 in this green would be counted too.
        int n = 0;
        for (const DrawItem& item : DrawList::Last().items)
            if (item.depth == -80 && item.color == Color{0.35f, 1, 0.6f, 1}) ++n;
        return n;
    }
    bool Drawn(const char* text) const { return FindDrawn(text) != nullptr; }
};

TEST_F(StartScreenTest, AFirstRunOffersSignInAndGuestWithBothSwitchesOn) {
    Open();
    EXPECT_TRUE(Drawn("Welcome, Captain"));
    EXPECT_TRUE(Drawn("QUILLAVEN"));
    EXPECT_TRUE(Drawn("Build. Defend. Plunder the deep."));
    EXPECT_TRUE(Drawn("Sign in with Google Play"));
    EXPECT_TRUE(Drawn("Play as guest"));
    EXPECT_FALSE(Drawn("Continue"));
    EXPECT_TRUE(Drawn("Keep me signed in"));
    EXPECT_TRUE(Drawn("Reward ads: only when I choose"));
    EXPECT_EQ(SwitchesOn(), 2);
    EXPECT_TRUE(Drawn(kNote));
    EXPECT_TRUE(Drawn(("Quillaven Studio  ·  " + GameVersion::Display()).c_str()));
    EXPECT_EQ(GameVersion::Display().substr(0, 1), "v");
}

TEST_F(StartScreenTest, SignInAnswersAtOnceAndThePlayerStays) {
    Open();
    ASSERT_TRUE(Click("Sign in with Google Play"));
    Step(1);
    EXPECT_TRUE(StartScreen::Showing);
    EXPECT_FALSE(StartScreen::I->busy);
    EXPECT_EQ(StartScreen::I->message, kRefusal);
    EXPECT_EQ(Account::Current, Account::Kind::None);
    // The message is set by now; one more frame lets the screen draw it in place of the note.
    Step(1);
    EXPECT_TRUE(Drawn(kRefusal));
    EXPECT_FALSE(Drawn(kNote));
    EXPECT_FALSE(Drawn("Signing in…"));
    // The buttons are usable again.
    const DrawItem* guest = FindLabel("Play as guest");
    ASSERT_NE(guest, nullptr);
    EXPECT_TRUE(guest->enabled);
    // The stand-in answers the same to any caller.
    bool ok = true;
    std::string why;
    // No frame is stepped before the checks, so the answer must arrive before the call returns.
    // Since ok starts true and why empty, a callback that never ran would fail both.
    Account::SignInGooglePlay([&](bool o, const std::string& w) {
        ok = o;
        why = w;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(why, kRefusal);
}

TEST_F(StartScreenTest, AGuestRememberedIsOfferedToContinueNextRun) {
    Open();
    ASSERT_TRUE(Click("Play as guest"));
    Step(1);
    EXPECT_FALSE(StartScreen::Showing);
    EXPECT_FALSE(StartScreen::I->Enabled());
    EXPECT_EQ(Account::Current, Account::Kind::Guest);
    EXPECT_EQ(OnDisk("accountKind"), 1);
    EXPECT_EQ(Prefs::GetString("accountName"), "Guest Captain");

    Restart();
    EXPECT_EQ(Account::SavedKind(), Account::Kind::Guest);
    EXPECT_TRUE(Drawn("as Guest Captain"));
    EXPECT_TRUE(Drawn("Continue"));
    EXPECT_TRUE(Drawn("Use a different account"));
    EXPECT_FALSE(Drawn("Play as guest"));
    ASSERT_TRUE(Click("Continue"));
    Step(1);
    EXPECT_FALSE(StartScreen::Showing);
    EXPECT_EQ(Account::Current, Account::Kind::Guest);
}

TEST_F(StartScreenTest, KeepMeSignedInOffForgetsAtOnceAndGuestsThenStoreNothing) {
    Prefs::SetInt("accountKind", 1);
    Prefs::SetString("accountName", "Old Salt");
    // Saved first, so that the missing keys below prove a removal and not that they were never
    // written.
    Prefs::Save();
    Open();
    ASSERT_TRUE(Drawn("as Old Salt"));
    ASSERT_TRUE(Click("Keep me signed in"));
    Step(1);
    EXPECT_EQ(OnDisk("rememberSignIn"), 0);
    EXPECT_FALSE(OnDiskHas("accountKind"));
    EXPECT_FALSE(OnDiskHas("accountName"));
    Step(1);
    EXPECT_TRUE(Drawn("Sign in with Google Play"));
    EXPECT_EQ(SwitchesOn(), 1);  // only the advert switch
    ASSERT_TRUE(Click("Play as guest"));
    Step(1);
    EXPECT_EQ(Account::Current, Account::Kind::Guest);
    EXPECT_FALSE(Prefs::HasKey("accountKind"));
    EXPECT_FALSE(Prefs::HasKey("accountName"));

    // Remembered kinds read as none while the switch is off, whatever is stored.
    Prefs::SetInt("accountKind", 1);
    EXPECT_EQ(Account::SavedKind(), Account::Kind::None);
}

TEST_F(StartScreenTest, UseADifferentAccountForgetsOnDiskAtOnceAndKeepsTheSwitch) {
    // Kind 2 sends Continue through the sign-in, which is refused; kind 1 would continue as a
    // guest and leave no message to clear.
    Prefs::SetInt("accountKind", 2);
    Prefs::SetString("accountName", "Admiral");
    Prefs::Save();
    Open();
    // A sign-in answer stands as the message.
    ASSERT_TRUE(Click("Continue"));
    Step(2);
    ASSERT_EQ(StartScreen::I->message, kRefusal);
    ASSERT_TRUE(StartScreen::Showing);
    ASSERT_TRUE(Click("Use a different account"));
    Step(1);
    EXPECT_TRUE(StartScreen::I->message.empty());
    EXPECT_FALSE(OnDiskHas("accountKind"));
    EXPECT_FALSE(OnDiskHas("accountName"));
    EXPECT_TRUE(Account::Remember());
    Step(1);
    EXPECT_TRUE(Drawn("Sign in with Google Play"));
    EXPECT_TRUE(Drawn(kNote));
}

// A stored name is outside input: a megabyte of it shows its first 32
// characters, cut between characters, and the store keeps what it holds.
TEST_F(StartScreenTest, AStoredNameIsCutTo32Characters) {
    std::string name;
    while (name.size() < 1000000) name += "\xC3\xA9x";  // "éx"
    Prefs::SetInt("accountKind", 1);
    Prefs::SetString("accountName", name);
    Open();
    std::string shown;
    // Sixteen pairs are 32 characters but 48 bytes. A cut at 32 bytes would stop after 21
    // characters and fail here.
    for (int i = 0; i < 16; ++i) shown += "\xC3\xA9x";
    EXPECT_EQ(Account::SavedName(), shown);
    EXPECT_TRUE(Drawn(("as " + shown).c_str()));
    EXPECT_EQ(Prefs::GetString("accountName"), name);
}

TEST_F(StartScreenTest, AStoredNameIsShownAsTextNeverAsMarkup) {
    // The first 32 characters end with the "<" of the colour tag, so the shown line holds whole
    // tags as well as a broken one.
    const std::string name = "<b>Evil</b><size=300>Big</size><color=red>";
    Prefs::SetInt("accountKind", 1);
    Prefs::SetString("accountName", name);
    Open();
    // Its first 32 characters, as every stored name.
    const std::string line = "as " + name.substr(0, 32);
    int pieces = 0;
    for (const DrawItem& item : DrawList::Last().items) {
        if (item.kind != DrawKind::Text || item.text != line) continue;
        ++pieces;
        EXPECT_FALSE(item.bold);
        EXPECT_EQ(item.fontSize, num::RoundToInt(0.2f * Bar()));
        EXPECT_EQ(item.color, (Color{1, 1, 1, 1}));
    }
    // Without this the loop would pass when no item matched, for example if the tags had been
    // stripped from the text.
    EXPECT_GE(pieces, 1);
    // An empty name reads "Captain".
    Prefs::SetString("accountName", "");
    // No reopening is needed: the open screen picks up the changed name by the next frame.
    Step(1);
    EXPECT_TRUE(Drawn("as Captain"));
}

TEST_F(StartScreenTest, TheAdvertSwitchTurnsRewardAdvertsOffEverywhere) {
    Open();
    Juice::Create(host);
    ASSERT_TRUE(Ads::RewardAvailable());
    ASSERT_TRUE(Click("Reward ads: only when I choose"));
    Step(1);
    EXPECT_EQ(OnDisk("adsEnabled"), 0);
    EXPECT_FALSE(Ads::RewardAvailable());
    bool paid = false;
    Ads::ShowRewarded([&] { paid = true; });
    EXPECT_FALSE(Juice::AdPlaying());
    Step(1);
    EXPECT_TRUE(Drawn("Ads: all off"));
    ASSERT_TRUE(Click("Ads: all off"));
    Step(1);
    EXPECT_EQ(OnDisk("adsEnabled"), 1);
    EXPECT_TRUE(Ads::RewardAvailable());
    // Checked last, after more frames and with adverts on again, so a reward paid late would show
    // as well.
    EXPECT_FALSE(paid);
}

TEST_F(StartScreenTest, TheTourContinuesAsAGuest) {
    Open();
    StartScreen::DebugContinue();
    EXPECT_FALSE(StartScreen::Showing);
    EXPECT_EQ(Account::Current, Account::Kind::Guest);
    EXPECT_EQ(OnDisk("accountKind"), 1);
    Step(1);
    EXPECT_FALSE(Drawn("Welcome, Captain"));
    // A second call changes nothing.
    StartScreen::DebugContinue();
    EXPECT_FALSE(StartScreen::Showing);
}

TEST_F(StartScreenTest, NoTapReachesWhatLiesUnderTheStartScreen) {
    GuiProbe* below = host->AddComponent<GuiProbe>();
    int taps = 0;
    const Rect corner{10, 10, 120, 50};
    below->gui = [&] {
        Ui::Begin();
        if (Ui::Btn(corner, "Below")) ++taps;
    };
    Open();
    TapGui(corner.center());
    Step(2);
    EXPECT_EQ(taps, 0);
    // This point lies far from the button, which spans 10 to 130 across and 10 to 60 down, so the
    // cover is shown to reach beyond it.
    EXPECT_TRUE(Ui::IsCovered(GuiToScreen(Vec2{640, 700})));
    StartScreen::DebugContinue();
    Step(2);
    TapGui(corner.center());
    Step(1);
    // The same tap now counts, which proves the button works and the earlier zero came from the
    // cover. Exactly 1 also means the first tap was dropped, not delivered late.
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace qv::test
