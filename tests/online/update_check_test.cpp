// The self-update against a loopback web host: the manifest check at start
// and on resume, the download with its size rule, stall and progress text,
// the install hand-over and its browser fallback, and the screens.
#include "online/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "loopback_servers.h"
#include "online/service_settings.h"
#include "platform/android.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/time.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"

namespace qv {
namespace {

using test::FakeWebHost;
using Step = UpdateCheck::Step;

// Every field but the version code keeps its default. Passing the result to SetStandIn therefore
// also drops the apkPath that SetUp chose, so tests that need a finished download build their own
// StandIn instead.
Android::StandIn WithVersionCode(int code) {
    Android::StandIn standIn;
    standIn.versionCode = code;
    return standIn;
}

// The version code is fixed at 6, one above the 5 that SetUp installs, so the result describes a
// newer build. Tests put it straight into check->latest to try texts and addresses without a
// manifest request.
UpdateCheck::LatestVersion Latest(const std::string& version, const std::string& url = "", const std::string& notes = "") {
    UpdateCheck::LatestVersion v;
    v.versionCode = 6;
    v.version = version;
    v.url = url;
    v.notes = notes;
    return v;
}

// Joins a real loopback web host with a screen rig whose game time moves by fixed frames. Unless a
// test changes it, version code 5 is installed and the host's manifest offers something newer, so
// a bare Begin() leads to a download.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The web host has to exist before the settings are filled in, because its port is part of
    // updateHost. The screen rig comes last, when the platform values and settings that
    // UpdateCheck reads are in place.
    void SetUp() override {
        Http::SetLoopbackHttpAllowed(true);
        web = std::make_unique<FakeWebHost>();
        // 1,000,000 bytes is the smallest size that counts as a real download, so the default file
        // passes the size rule with nothing to spare.
        web->Set([](FakeWebHost& w) { w.files["/play/Quillaven-test.apk"] = 1000000; });
        // The process id in the name keeps test processes that run side by side from writing or
        // deleting each other's file.
        apkPath = (std::filesystem::path(::testing::TempDir()) / ("qv-update-" + std::to_string(::getpid()) + ".apk")).string();
        Android::StandIn standIn;
        standIn.versionCode = 5;
        standIn.apkPath = apkPath;
        Android::SetStandIn(standIn);
        ServiceSettings settings;
        settings.updateScheme = "http";
        settings.updateHost = "127.0.0.1:" + std::to_string(web->Port());
        // Both limits are short so that tests of a silent host or a stalled file end well inside
        // the five seconds that Settle waits by default.
        settings.checkTimeoutSeconds = 0.5;
        settings.downloadStallSeconds = 0.3;
        ServiceSettings::Use(settings);
        test::ScreenSetup setup;
        setup.artFolder = "update-art";
        // A sixteenth of a second has an exact binary form, so adding up frames brings no rounding
        // drift into the tests that count time.
        setup.rig.frameStep = 1.0 / 16.0;
        screen = std::make_unique<test::ScreenRig>(setup);
    }
    // The screen goes first, so the component under test is gone before the host it talks to. The
    // rest undoes process-wide state (platform values, settings, the loopback permission) that
    // would otherwise leak into the next test.
    void TearDown() override {
        screen.reset();
        web.reset();
        std::filesystem::remove(apkPath);
        Android::Reset();
        ServiceSettings::Reset();
        Http::SetLoopbackHttpAllowed(false);
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(web->Port()); }

    // Returns null when UpdateCheck::Begin decides to add no component, which is how the Play
    // Store test tells that nothing was started.
    UpdateCheck* Begin() {
        UpdateCheck::Begin(screen->host);
        return screen->host->GetComponent<UpdateCheck>();
    }
    // Requests run over a real socket, so the limit is given in real seconds rather than frames.
    // The result says whether done came true in time; wrap it in ASSERT_TRUE, since the lines
    // after it rely on that state.
    bool Settle(const std::function<bool()>& done, double realSeconds = 5.0) {
        return test::Settle(*screen->rig, done, realSeconds);
    }
    void Manifest(const std::string& body) {
        web->Set([&](FakeWebHost& w) { w.manifestBody = body; });
    }
    // A pause is a loss of focus followed by one frame, so a pause and resume pair costs two
    // frames, 2/16 s of game time. The hour test counts on this.
    void Pause(bool paused) {
        screen->rig->engine().SetFocused(!paused);
        screen->rig->Step();
    }
    // Matches by prefix because each request carries a time stamp in its query, as in
    // "/play/version.json?t=...".
    int ManifestRequests() {
        int n = 0;
        for (const std::string& r : web->Requests()) n += r.starts_with("/play/version.json");
        return n;
    }

    std::unique_ptr<FakeWebHost> web;
    std::unique_ptr<test::ScreenRig> screen;
    std::string apkPath;
};

TEST_F(UpdateCheckTest, InstalledFromThePlayStoreAddsNothing) {
    Android::StandIn standIn;
    standIn.installer = "com.android.vending";
    standIn.versionCode = 5;
    Android::SetStandIn(standIn);
    EXPECT_EQ(Begin(), nullptr);
    screen->rig->Step(5);
    EXPECT_TRUE(web->Requests().empty());
}

TEST_F(UpdateCheckTest, AnotherInstallerOrNoneStillChecks) {
    Android::StandIn standIn;
    standIn.installer = "org.example.market";
    standIn.versionCode = 5;
    standIn.apkPath = apkPath;
    Android::SetStandIn(standIn);
    ASSERT_NE(Begin(), nullptr);
    ASSERT_TRUE(Settle([&] { return ManifestRequests() == 1; }));
}

// Covers two separate reasons for staying silent, one after the other on the same host object.
// Both must end in Hidden with an empty request log.
TEST_F(UpdateCheckTest, VersionCodeZeroOrNoWebHostMakesNoRequest) {
    Android::StandIn standIn;
    standIn.versionCode = 0;
    Android::SetStandIn(standIn);
    UpdateCheck* check = Begin();
    ASSERT_TRUE(check);
    screen->rig->Step();
    EXPECT_EQ(check->step, Step::Hidden);
    Android::SetStandIn(WithVersionCode(5));
    // Freshly built settings replace those from SetUp, which takes the web host's address away
    // while the version code is valid again.
    ServiceSettings::Use(ServiceSettings{});
    // The destroyed component gets a frame to go away before Begin() runs again, so that
    // GetComponent finds the new one.
    check->Destroy();
    screen->rig->Step();
    check = Begin();
    screen->rig->Step();
    EXPECT_EQ(check->step, Step::Hidden);
    EXPECT_TRUE(web->Requests().empty());
}

TEST_F(UpdateCheckTest, TheManifestIsAskedWithTheTicksOfNow) {
    // 2024-01-01 00:00:00 UTC: 638,396,640,000,000,000 ticks (Python: (datetime(2024,1,1) - datetime(1,1,1)) // timedelta(microseconds=1) * 10).
    EXPECT_EQ(UpdateCheck::Ticks(1704067200.0), "638396640000000000");
    // One tick is 100 ns, so 0.123 s makes 1,230,000 ticks. The nearest double to 1704067200.123
    // lies about one tick lower, at 1,229,999.07, so the conversion has to round more coarsely
    // than to a single tick to give this result.
    EXPECT_EQ(UpdateCheck::Ticks(1704067200.123), "638396640001230000");
    Manifest(R"({"versionCode":5})");
    Begin();
    ASSERT_TRUE(Settle([&] { return ManifestRequests() == 1; }));
    // The stamp equals the value worked out above, so it comes from the rig's game clock and not
    // from the machine's time.
    EXPECT_EQ(web->Requests()[0], "/play/version.json?t=638396640000000000");
}

// Besides an equal and a lower code, the bodies cover a missing field, text that is no JSON, and
// valid JSON that is an array instead of an object. All must end like "no update", with latest
// left empty.
TEST_F(UpdateCheckTest, OnlyAHigherVersionCodeCounts) {
    for (const char* body : {R"({"versionCode":5,"version":"1.4"})", R"({"versionCode":4})", "{}", "not json", "[6]"}) {
        Manifest(body);
        UpdateCheck* check = Begin();
        ASSERT_TRUE(Settle([&] { return check->step != Step::Checking; })) << body;
        // A few more frames give a wrongly started download or offer the chance to show itself
        // before the step is checked.
        screen->rig->Step(3);
        EXPECT_EQ(check->step, Step::Hidden) << body;
        EXPECT_FALSE(check->latest) << body;
        check->Destroy();
        screen->rig->Step();
    }
}

// Walks the whole path from start to hand-over on the fixture's defaults. A build found at start
// goes straight to the download, unlike one found on resume, which is offered first.
TEST_F(UpdateCheckTest, ANewerBuildAtStartDownloadsAtOnceAndHandsItOver) {
    LogCapture log;
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Install; }));
    EXPECT_EQ(check->progress, 1.0f);
    EXPECT_EQ(std::filesystem::file_size(apkPath), 1000000u);
    EXPECT_TRUE(log.Contains("Update downloaded to " + apkPath));
    EXPECT_EQ(web->Requests().back(), "/play/Quillaven-test.apk");
    screen->rig->Step();
    EXPECT_TRUE(test::FindLabel("Almost done! Tap Update, then Open."));
    ASSERT_TRUE(test::Click("Play without updating"));
    screen->rig->Step();
    EXPECT_TRUE(check->dismissed);
    // The click is handled in the frame before; this one draws the screen again, now without the
    // label.
    screen->rig->Step();
    EXPECT_FALSE(test::FindLabel("Almost done! Tap Update, then Open."));
    EXPECT_TRUE(std::filesystem::exists(apkPath)) << "the desktop keeps the file";
}

TEST_F(UpdateCheckTest, ALeftoverUpdateFileIsDeletedAtStart) {
    std::ofstream(apkPath) << "old";
    // With the installed version in the manifest no download starts, so the file's absence can
    // only come from the clean-up at start.
    Manifest(R"({"versionCode":5})");
    Begin();
    screen->rig->Step();
    EXPECT_FALSE(std::filesystem::exists(apkPath));
}

// Which address the download takes for the manifest's url.
struct UrlCase {
    // Becomes the test's name suffix, which googletest limits to letters, digits and underscores.
    const char* name;
    std::string url;  // "{base}" stands for the web host's address
    // The path expected as the last entry of the host's request log, after the manifest request.
    std::string requested;
};

class UpdateUrlTest : public UpdateCheckTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UpdateUrlTest, OnlyAnAddressOnTheWebHostIsTaken) {
    std::string url = GetParam().url;
    // The host's port is known only at run time, so the table holds a marker that is filled in
    // here; 6 is the length of "{base}".
    if (const auto at = url.find("{base}"); at != std::string::npos) url.replace(at, 6, Base());
    web->Set([](FakeWebHost& w) { w.files["/play/Quillaven-1.5.apk"] = 1200000; });
    Manifest(nlohmann::json{{"versionCode", 6}, {"version", "1.5"}, {"url", url}}.dump());
    UpdateCheck* check = Begin();
    // Failed also ends the wait, so a wrong address shows up in the comparison below instead of as
    // a timeout.
    ASSERT_TRUE(Settle([&] { return check->step == Step::Install || check->step == Step::Failed; }));
    EXPECT_EQ(web->Requests().back(), GetParam().requested);
}

// A refused address does not stop the update; the standard file on the configured host is fetched
// instead. In HostAsUserName the text begins with the right host, but all before the @ is user
// information and the real host follows it, so comparing the beginning of the text is not enough.
// "localhost" reaches the same machine yet is refused, because the host must match as written in
// the settings.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UpdateUrlTest,
    ::testing::Values(UrlCase{"Empty", "", "/play/Quillaven-test.apk"},
                      UrlCase{"OnTheHost", "{base}/play/Quillaven-1.5.apk", "/play/Quillaven-1.5.apk"},
                      UrlCase{"AnotherHost", "https://updates.example.net/play/Quillaven-1.5.apk", "/play/Quillaven-test.apk"},
                      UrlCase{"HostAsUserName", "{base}@updates.example.net/play/Quillaven-1.5.apk", "/play/Quillaven-test.apk"},
                      UrlCase{"SameHostOtherName", "http://localhost/play/Quillaven-1.5.apk", "/play/Quillaven-test.apk"},
                      UrlCase{"NotAWebAddress", "file:///etc/passwd", "/play/Quillaven-test.apk"}),
    [](const auto& info) { return std::string(info.param.name); });

// Version code 0 keeps Begin from sending a request, so latest can be set by hand and ApkUrl
// called directly. The settings then move to a public host name with the scheme left at its
// default, https, as the expected fallback shows. The refused addresses differ in scheme, in port,
// in a longer host name that merely starts alike, or by a space in the path.
TEST_F(UpdateCheckTest, OnARealHostOnlyHttpsOnItIsTakenAndTheBrowserOpensIt) {
    Android::StandIn standIn = WithVersionCode(0);
    standIn.noApkPath = true;
    Android::SetStandIn(standIn);
    UpdateCheck* check = Begin();
    screen->rig->Step();
    ServiceSettings settings;
    settings.updateHost = "play.example.org";
    ServiceSettings::Use(settings);
    const std::string fallback = "https://play.example.org/play/Quillaven-test.apk";
    const std::pair<std::string, std::string> cases[] = {
        {"https://play.example.org/play/Quillaven-1.5.apk", "https://play.example.org/play/Quillaven-1.5.apk"},
        {"", fallback},
        {"http://play.example.org/play/Quillaven-1.5.apk", fallback},
        {"https://play.example.org.evil.net/play/Quillaven-1.5.apk", fallback},
        {"https://play.example.org:8443/play/Quillaven-1.5.apk", fallback},
        {"https://play.example.org@evil.net/play/Quillaven-1.5.apk", fallback},
        {"https://play.example.org/play/Quillaven 1.5.apk", fallback},
        {"javascript:alert(1)", fallback},
    };
    for (const auto& [url, expected] : cases) {
        check->latest = Latest("1.5", url);
        EXPECT_EQ(check->ApkUrl(), expected) << url;
    }
    // The install hand-over fails here (no file): the browser opens the https address.
    LogCapture log;
    check->latest = Latest("1.5", cases[0].first);
    check->StartInstall();
    EXPECT_TRUE(log.Contains("Open URL: https://play.example.org/play/Quillaven-1.5.apk"));
}

// The size rule: more than 999,999 bytes of a 2xx answer.
struct SizeCase {
    const char* name;
    long long bytes;
    // The host can send a large body with an error status, which shows that the size alone does
    // not make a download good.
    int status;
    Step step;
};

class UpdateSizeTest : public UpdateCheckTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(UpdateSizeTest, ADownloadCountsOnlyAboveTheLimitAndOtherwiseIsRemoved) {
    web->Set([&](FakeWebHost& w) {
        w.files["/play/Quillaven-test.apk"] = GetParam().bytes;
        w.fileStatus = GetParam().status;
    });
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Install || check->step == Step::Failed; }));
    EXPECT_EQ(check->step, GetParam().step);
    // The file must exist exactly when the step is Install; a short or refused answer may not
    // leave a partial package at apkPath.
    EXPECT_EQ(std::filesystem::exists(apkPath), GetParam().step == Step::Install);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UpdateSizeTest,
                         ::testing::Values(SizeCase{"OneByteShort", 999999, 200, Step::Failed},
                                           SizeCase{"Enough", 1000000, 200, Step::Install},
                                           SizeCase{"Small", 10, 200, Step::Failed},
                                           SizeCase{"LargeErrorPage", 1500000, 404, Step::Failed},
                                           SizeCase{"LargeServerError", 1500000, 500, Step::Failed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, AStalledDownloadFailsAndPlayNowFreesThePlayer) {
    web->Set([](FakeWebHost& w) { w.stalling.insert("/play/Quillaven-test.apk"); });
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Downloading; }));
    // No byte has to be refused here: the host holds the file back, and the 0.3 s stall limit from
    // SetUp moves the step to Failed.
    ASSERT_TRUE(Settle([&] { return check->step == Step::Failed; }, 5.0));
    EXPECT_FALSE(std::filesystem::exists(apkPath));
    screen->rig->Step();
    EXPECT_TRUE(test::FindLabel("The update couldn't download. Check your connection."));

    // The screen swallows taps; after "Play now" they reach what lies under it.
    int clicks = 0;
    // The probe draws one button over the whole 1280 x 720 area, so any tap that the update screen
    // lets through raises clicks. The same tap at (100, 100) must count 0 before the dismissal and
    // 1 after it.
    auto* probe = screen->host->AddComponent<test::GuiProbe>();
    probe->gui = [&] {
        if (Gui::Button(Rect{0, 0, 1280, 720}, "under")) ++clicks;
    };
    screen->rig->Step();
    test::TapGui({100, 100});
    screen->rig->Step(2);
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(test::Click("Play now"));
    screen->rig->Step(2);
    EXPECT_TRUE(check->dismissed);
    EXPECT_FALSE(test::FindLabel("The update couldn't download. Check your connection."));
    test::TapGui({100, 100});
    screen->rig->Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UpdateCheckTest, TryAgainAfterAFailureDownloadsAgain) {
    web->Set([](FakeWebHost& w) { w.files["/play/Quillaven-test.apk"] = 5; });
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Failed; }));
    // The host's file grows from 5 bytes to just over the limit before the click, so the second
    // attempt can succeed. The frame that follows draws the failure screen, without which there is
    // no button to click.
    web->Set([](FakeWebHost& w) { w.files["/play/Quillaven-test.apk"] = 1000001; });
    screen->rig->Step();
    ASSERT_TRUE(test::Click("Try again"));
    ASSERT_TRUE(Settle([&] { return check->step == Step::Install; }));
}

TEST_F(UpdateCheckTest, TheDownloadRowShowsTheVersionAndTheRoundedPercent) {
    // Without a usable version code no request runs, so nothing overwrites the latest, progress
    // and step values that the test sets by hand.
    Android::SetStandIn(WithVersionCode(0));
    UpdateCheck* check = Begin();
    screen->rig->Step();
    check->latest = Latest("1.5", "", "Faster ships.");
    // Halves round to even: 12.5 -> 12, 37.5 -> 38, 62.5 -> 62.
    const std::pair<float, const char*> cases[] = {{0.0f, "0"},    {0.125f, "12"}, {0.375f, "38"},
                                                   {0.625f, "62"}, {0.5f, "50"},   {1.0f, "100"}};
    for (const auto& [fraction, percent] : cases) {
        check->progress = fraction;
        EXPECT_EQ(check->DownloadingText(), std::string("Updating to 1.5...  ") + percent + "%");
    }
    check->step = Step::Downloading;
    check->progress = 0.375f;
    screen->rig->Step();
    EXPECT_TRUE(test::FindLabel("Updating to 1.5...  38%"));
    EXPECT_TRUE(test::FindLabel("Faster ships."));
}

TEST_F(UpdateCheckTest, ResumeChecksOnlyMoreThanAnHourAfterTheLastCheck) {
    // Offering the installed version ends the start check in Hidden, the state from which a resume
    // may check again.
    Manifest(R"({"versionCode":5})");
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Hidden && ManifestRequests() == 1; }));
    // 3,600 s after the last check: none.
    Clock::Advance(3600.0 - (Time::RealtimeSinceStartup() - check->lastCheck) - 2.0 / 16.0);
    // The advance above stops 2/16 s short of the hour. These two calls use up that time, one
    // frame each, so the resume comes no later than 3,600 s after the last check, and the limit
    // itself does not yet count as more than an hour.
    Pause(true);
    Pause(false);
    screen->rig->Step(3);
    EXPECT_EQ(ManifestRequests(), 1);
    // Moves the clock clearly past the hour; a new pause and resume is still needed, since that is
    // what asks for the check.
    Clock::Advance(1.5);
    Pause(true);
    Pause(false);
    ASSERT_TRUE(Settle([&] { return ManifestRequests() == 2; }));
}

// On resume the player is asked first, so the step becomes Offer and no download starts by itself.
// "Later" sets dismissed, which rules out further checks: even five hours on, the count stays at
// the two requests made before.
TEST_F(UpdateCheckTest, ANewerBuildOnResumeIsOfferedAndLaterEndsTheChecks) {
    Manifest(R"({"versionCode":5})");
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Hidden && ManifestRequests() == 1; }));
    Manifest(R"({"versionCode":7,"version":"1.6","notes":"New seas."})");
    Clock::Advance(3601.0);
    Pause(true);
    Pause(false);
    ASSERT_TRUE(Settle([&] { return check->step == Step::Offer; }));
    screen->rig->Step();
    EXPECT_TRUE(test::FindLabel("Quillaven 1.6 is ready!"));
    // The manifest's notes come first, followed by a line break and the fixed sentence.
    EXPECT_TRUE(test::FindLabel("New seas.\nIt only takes a moment, and your progress is kept."));
    ASSERT_TRUE(test::Click("Later"));
    screen->rig->Step();
    EXPECT_TRUE(check->dismissed);
    Clock::Advance(5 * 3600.0);
    Pause(true);
    Pause(false);
    screen->rig->Step(3);
    EXPECT_EQ(ManifestRequests(), 2);
}

// Completes the resume path: the click moves the offer into the same download and hand-over that a
// build found at start goes through.
TEST_F(UpdateCheckTest, UpdateNowDownloadsTheOfferedBuild) {
    Manifest(R"({"versionCode":5})");
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Hidden && ManifestRequests() == 1; }));
    Manifest(R"({"versionCode":6,"version":"1.5"})");
    Clock::Advance(3601.0);
    Pause(true);
    Pause(false);
    ASSERT_TRUE(Settle([&] { return check->step == Step::Offer; }));
    screen->rig->Step();
    ASSERT_TRUE(test::Click("Update now"));
    ASSERT_TRUE(Settle([&] { return check->step == Step::Install; }));
}

TEST_F(UpdateCheckTest, TheCheckingScreenShowsItsTextAfterAMomentAndGoesAfterFiveSeconds) {
    // A web host that never answers stands for a slow network.
    web->Set([](FakeWebHost& w) { w.manifestStall = true; });
    ServiceSettings settings = ServiceSettings::Current();
    // Ten seconds outlasts the screen's own five, so the change to Hidden comes from the screen's
    // limit and not from the request running out.
    settings.checkTimeoutSeconds = 10.0;
    ServiceSettings::Use(settings);
    UpdateCheck* check = Begin();
    screen->rig->Step();
    EXPECT_EQ(check->step, Step::Checking);
    EXPECT_FALSE(test::FindLabel("Checking for updates..."));
    // Runs until strictly more than the given time has passed since shownAt, then one frame
    // further so that the result is also drawn. With frames of 1/16 s, 0.8 is passed at 13/16 =
    // 0.8125 s and 5.0 at 81/16 = 5.0625 s.
    const auto stepUntil = [&](float since) {
        while (Time::RealtimeSinceStartup() - check->shownAt <= since) screen->rig->Step();
        screen->rig->Step();
    };
    stepUntil(0.8f);
    EXPECT_TRUE(test::FindLabel("Checking for updates..."));
    EXPECT_EQ(check->step, Step::Checking);
    stepUntil(5.0f);
    EXPECT_EQ(check->step, Step::Hidden);
    screen->rig->Step();
    EXPECT_FALSE(test::FindLabel("Checking for updates..."));
}

TEST_F(UpdateCheckTest, WithoutAnUpdateFileTheBrowserTakesOverOnlyForHttps) {
    LogCapture log;
    Android::StandIn standIn;
    standIn.versionCode = 5;
    standIn.noApkPath = true;
    Android::SetStandIn(standIn);
    UpdateCheck* check = Begin();
    // Hidden alone would also fit "no update found"; a filled latest shows that the newer build
    // was seen and the browser route was tried. The loopback address is plain http, so that route
    // is refused.
    ASSERT_TRUE(Settle([&] { return check->step == Step::Hidden && check->latest; }));
    EXPECT_TRUE(log.Contains("Not opening the update in the browser: only https addresses are opened."));
    EXPECT_FALSE(log.Contains("Open URL:"));
}

TEST_F(UpdateCheckTest, AFailedInstallOpensTheBrowserOnlyForHttps) {
    LogCapture log;
    Android::StandIn standIn;
    standIn.versionCode = 5;
    standIn.apkPath = apkPath;
    standIn.installError = "no installer";
    Android::SetStandIn(standIn);
    UpdateCheck* check = Begin();
    ASSERT_TRUE(Settle([&] { return check->step == Step::Install; }));
    EXPECT_TRUE(log.Contains("In-game install failed, using the browser: no installer"));
    EXPECT_TRUE(log.Contains("Not opening the update in the browser: only https addresses are opened."));
    screen->rig->Step();
    // After a failed hand-over the step stays Install, which keeps the button there for another
    // try. The second attempt fails the same way, so the log message must appear twice.
    ASSERT_TRUE(test::Click("Install update"));
    screen->rig->Step();
    EXPECT_EQ(log.Count("In-game install failed, using the browser: no installer"), 2);
    EXPECT_EQ(check->step, Step::Install);
}

}  // namespace
}  // namespace qv
