/*
 * Runs the self-update as a state machine: step holds the current state, the Check and Download
 * routines move it on across frames, and OnGui draws the screen that matches. Check reads the
 * manifest and fills latest only when it names a newer build. Download takes its address from
 * ApkUrl and ends in Install or Failed, or in Hidden when there is no path to save to.
 * StartInstall then hands the file over or falls back to the browser. The buttons lead back into
 * StartDownload and StartInstall, so a retry repeats the whole step.
 */
#include "online/update_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/ui.h"
#include "online/service_settings.h"
#include "platform/android.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace qv {
namespace {

constexpr int kDepth = -1000;
constexpr Color kBackdrop{0.02f, 0.08f, 0.13f, 1.0f};
constexpr Color kBarFill{0.25f, 0.88f, 0.77f, 1.0f};

// The browser is a fallback for the update only over https.
void OpenInBrowser(const std::string& url) {
    if (!url.starts_with("https://")) {
        Log::Warning("Not opening the update in the browser: only https addresses are opened.");
        return;
    }
    Application::OpenUrl(url);
}

// Accepts the bytes 0x21 to 0x7e except the backslash, which some URL parsers read as a slash.
// Spaces, control characters and non-ASCII bytes are refused; an empty text passes.
bool IsPlainUrlText(std::string_view url) {
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '\\';
    });
}

// An error, such as a missing file, gives -1 instead of an exception, so it fails the minimum size
// test in Download like a file that is too short.
long long FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

}  // namespace

void UpdateCheck::Begin(GameObject* host) {
    if (!host) return;
    // Unknown installer (no bridge, an error): not from the store.
    if (Android::InstallerPackageName() == std::optional<std::string>(StoreInstaller)) return;
    host->AddComponent<UpdateCheck>();
}

// Covers a component destroyed in mid-download without OnQuit having run.
UpdateCheck::~UpdateCheck() { download_.Abort(); }

void UpdateCheck::OnQuit() {
    download_.Abort();
    // The manifest request is a local of Check, out of reach from here, so aborting download_
    // alone would not touch it.
    Http::AbortAll();
}

void UpdateCheck::Start() {
    SetGuiDepth(kDepth);
    shownAt = Time::RealtimeSinceStartup();
    // Clears a package left by an earlier run before anything can offer it to the installer.
    TryDelete(Android::ApkPath());
    StartRoutine(Check(true));
}

void UpdateCheck::OnPause(bool paused) {
    // Only a resume with no update screen in progress may check again; once the player has
    // dismissed the update, resumes start no more checks.
    if (paused || step != Step::Hidden || dismissed) return;
    if (Time::RealtimeSinceStartup() - lastCheck > ResumeCheckSeconds) StartRoutine(Check(false));
}

std::string UpdateCheck::Ticks(double unixSeconds) {
    // 621,355,968,000,000,000 ticks from 0001-01-01 to 1970-01-01.
    const long long ms = std::llround(unixSeconds * 1000.0);
    // Rounding to milliseconds first keeps the rest in exact integer arithmetic, since tick counts
    // this large exceed what a double holds exactly. For 1.5 seconds: 1500 ms give 15,000,000
    // ticks, and the result is 621355968015000000.
    return std::to_string(ms * 10000LL + 621355968000000000LL);
}

Routine UpdateCheck::Check(bool atStart) {
    // Stamped before the request, so a failed check also counts and the next one waits for
    // ResumeCheckSeconds.
    lastCheck = Time::RealtimeSinceStartup();
    const int current = Android::InstalledVersionCode();
    const ServiceSettings& settings = ServiceSettings::Current();
    std::optional<LatestVersion> manifest;
    if (current > 0 && settings.HasUpdateHost()) {
        HttpRequest request;
        // The changing t value makes each address new, so a cache keyed by the full address does
        // not answer with an old manifest.
        request.url = settings.UpdateBase() + ManifestPath + "?t=" + Ticks(Clock::UtcNow());
        request.timeoutSeconds = settings.checkTimeoutSeconds;
        Task<HttpResponse> answer = Http::Send(std::move(request));
        co_await Wait::Done(answer);
        Json body;
        // The order matters: the result is read only after the task succeeded, and fields only
        // from a JSON object. Any failure leaves manifest unset, which counts as no update.
        if (answer.Succeeded() && answer.Result().Ok() && json::Parse(answer.Result().body, body) && body.is_object()) {
            LatestVersion read;
            FromJsonValue(body, read);
            manifest = read;
        }
    }
    // An equal code is not an update: with 12 installed, 12 hides the screen and 13 goes on. A
    // manifest without a versionCode reads as 0 and so never wins.
    if (!manifest || current >= manifest->versionCode) {
        step = Step::Hidden;
        co_return;
    }
    latest = manifest;
    if (atStart) StartDownload();
    else step = Step::Offer;
}

std::string UpdateCheck::ApkUrl() const {
    const std::string base = ServiceSettings::Current().UpdateBase();
    const std::string fallback = base + DefaultApkPath;
    if (!latest || latest->url.empty()) return fallback;
    const std::string& url = latest->url;
    // Only an address on the configured web host, over its scheme (https).
    if (!base.empty() && url.starts_with(base + "/") && IsPlainUrlText(url)) return url;
    Log::Warning("The update manifest names an address off the web host; using the default address.");
    return fallback;
}

std::string UpdateCheck::Notes() const {
    if (!latest || latest->notes.empty()) return {};
    return latest->notes + "\n";
}

void UpdateCheck::StartDownload() {
    // Keeps a second routine from writing to the same file. The step is set before the routine
    // starts, so the guard holds from this call on.
    if (step == Step::Downloading) return;
    step = Step::Downloading;
    StartRoutine(Download());
}

Routine UpdateCheck::Download() {
    step = Step::Downloading;
    progress = 0.0f;
    const std::string url = ApkUrl();
    const std::optional<std::string> path = Android::ApkPath();
    if (!path) {
        OpenInBrowser(url);
        step = Step::Hidden;
        co_return;
    }
    // An old file must go first, or the size test below could measure it instead of the new
    // download.
    TryDelete(path);
    // Kept in a member, not a local, so that OnQuit and the destructor can abort it.
    download_ = Http::Download(url, *path, ServiceSettings::Current().downloadStallSeconds);
    while (!download_.IsDone()) {
        progress = download_.Progress();
        co_await Wait::NextFrame();
    }
    const Task<DownloadResult>& result = download_.Result();
    const bool answered = result.Succeeded() && result.Result().Ok();
    // A success status is not enough, as a short error page can carry one too: 999,999 bytes fail
    // and 1,000,000 pass.
    if (answered && FileSize(*path) >= MinApkBytes) {
        progress = 1.0f;
        // Set before StartInstall, so the Install screen with its repeat button is there whether
        // or not the hand-over works.
        step = Step::Install;
        StartInstall();
        co_return;
    }
    if (!answered) {
        // Picks the most exact reason: the task's own error if it failed, else the response's
        // error text, else the status number.
        const std::string why = result.Succeeded() ? (result.Result().error.empty()
                                                          ? "the web host answered with status " + std::to_string(result.Result().status)
                                                          : result.Result().error)
                                                   : result.Error();
        Log::Warning("The update couldn't download: " + why);
    } else {
        Log::Warning("The update couldn't download: the file is too small to be the game.");
    }
    // Nothing half-done stays behind for the installer.
    TryDelete(path);
    step = Step::Failed;
}

// Called by Download and again by the Install button. It leaves step alone, so after a failure the
// player can try once more.
void UpdateCheck::StartInstall() {
    std::string error;
    if (Android::Install(&error)) return;
    Log::Warning("In-game install failed, using the browser: " + error);
    OpenInBrowser(ApkUrl());
}

void UpdateCheck::TryDelete(const std::optional<std::string>& path) {
    if (!path || path->empty()) return;
    // With an error code, remove does not throw on a file system error, and a missing file is no
    // error at all.
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
}

std::string UpdateCheck::DownloadingText() const {
    // A progress of 0.426 becomes 42.6 and shows as 43%.
    const int percent = num::RoundToInt(progress * 100.0f);
    return fmt::Sub("Updating to {0}...  {1}%", {latest ? latest->version : std::string(), std::to_string(percent)});
}

// --- Screens.

void UpdateCheck::OnGui() {
    Gui::depth = kDepth;
    if (step == Step::Hidden || dismissed) return;
    Ui::Begin();
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    const float B = Ui::Bar();
    Ui::Cover(Rect{0.0f, 0.0f, W, H});
    if (step == Step::Offer) DrawOffer(W, H, B);
    else DrawFullScreen(W, H, B);
    // Comes after the drawing so the buttons see the mouse event first; using it up then keeps the
    // click from reaching the GUI underneath.
    Event& e = Event::Current();
    if (e.IsMouse()) e.Use();
}

void UpdateCheck::DrawOffer(float W, float H, float B) {
    {
        const Color tint = Gui::color;
        Gui::color = Color{0.0f, 0.0f, 0.0f, 0.55f};
        Gui::DrawTexture(Rect{0.0f, 0.0f, W, H}, Texture::White());
        Gui::color = tint;
    }
    // With W = 1000 and B = 100 the panel is min(860, 900) = 860 wide and 340 high.
    const float pw = std::min(0.86f * W, 9.0f * B);
    const float ph = 3.4f * B;
    const Rect panel{(W - pw) / 2.0f, (H - ph) / 2.0f, pw, ph};
    Ui::Panel(panel);
    const float p = 0.3f * B;
    const std::string version = latest ? latest->version : std::string();
    Gui::Label(Rect{panel.x + p, panel.y + 0.6f * p, pw - 2.0f * p, 0.7f * B}, "Quillaven " + version + " is ready!", Ui::Title());
    Gui::Label(Rect{panel.x + p, panel.y + 0.95f * B, pw - 2.0f * p, 1.2f * B},
               Notes() + "It only takes a moment, and your progress is kept.", Ui::Label());
    // Three gaps of p and two buttons fill the width: with pw = 860 and p = 30 each button is 385
    // wide.
    const float bw = (pw - 3.0f * p) / 2.0f;
    const float by = panel.y + ph - B - 0.6f * p;
    if (Ui::Btn(Rect{panel.x + p, by, bw, B}, "Later")) dismissed = true;
    if (Ui::Btn(Rect{panel.x + 2.0f * p + bw, by, bw, B}, "<b>Update now</b>")) StartDownload();
}

void UpdateCheck::DrawFullScreen(float W, float H, float B) {
    {
        const Color tint = Gui::color;
        Gui::color = kBackdrop;
        Gui::DrawTexture(Rect{0.0f, 0.0f, W, H}, Texture::White());
        Gui::color = tint;
    }
    const float t = Time::RealtimeSinceStartup();
    const float s = std::min(0.34f * H, 0.3f * W);
    // The logo bobs by 0.06 B about once every 3.1 seconds. The rows below use y1, which leaves
    // the sine out, so the text stays still.
    Ui::Icon(Rect{(W - s) / 2.0f, 0.14f * H + 0.06f * B * std::sin(2.0f * t), s, s}, "logo", 1.0f);
    const float y1 = 0.14f * H + s + 0.35f * B;
    const Rect row{0.0f, y1, W, 0.6f * B};
    const float bw = std::min(4.0f * B, 0.4f * W);
    // The two buttons leave a gap of 0.3 B around the centre. With W = 1000 and B = 80, left spans
    // 168 to 488 and right 512 to 832.
    const Rect left{W / 2.0f - 0.15f * B - bw, y1 + 0.9f * B, bw, B};
    const Rect right{W / 2.0f + 0.15f * B, y1 + 0.9f * B, bw, B};
    switch (step) {
        case Step::Checking: {
            // A quick answer shows no text at all: the label waits 0.8 seconds, and the screen
            // closes after 5.
            const float since = t - shownAt;
            if (since > 0.8f) Gui::Label(row, "Checking for updates...", Ui::Center());
            // The screen goes; a running check still completes.
            if (since > 5.0f) step = Step::Hidden;
            break;
        }
        case Step::Downloading: {
            Gui::Label(row, DownloadingText(), Ui::Center());
            const float w = std::min(0.6f * W, 8.0f * B);
            const float x = (W - w) / 2.0f;
            Ui::Bar01(Rect{x, y1 + 0.75f * B, w, 0.28f * B}, progress, kBarFill);
            if (latest && !latest->notes.empty()) Gui::Label(Rect{x, y1 + 1.2f * B, w, 0.9f * B}, latest->notes, Ui::Small());
            break;
        }
        case Step::Install:
            Gui::Label(row, "Almost done! Tap <b>Update</b>, then <b>Open</b>.", Ui::Center());
            if (Ui::Btn(left, "Play without updating")) dismissed = true;
            if (Ui::Btn(right, "<b>Install update</b>")) StartInstall();
            break;
        case Step::Failed:
            Gui::Label(row, "The update couldn't download. Check your connection.", Ui::Center());
            if (Ui::Btn(left, "Play now")) dismissed = true;
            if (Ui::Btn(right, "<b>Try again</b>")) StartDownload();
            break;
        // OnGui returns early for Hidden and draws Offer elsewhere; they are listed to cover the
        // whole enum.
        case Step::Hidden:
        case Step::Offer: break;
    }
}

}  // namespace qv
