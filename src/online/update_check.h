#pragma once
// The self-update of copies not installed from the Play store. At start-up,
// and on a resume more than an hour after the last check, fetches the web
// host's version manifest; a newer build is downloaded at once at start-up
// or offered on resume, with a progress bar, then handed to the installer
// through the Android bridge. Its screens lie above everything else.
// Without a web host setting or an installed version code (the desktop
// build's default is 0) no request is made and nothing shows.
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/http.h"

namespace qv {

class GameObject;

class UpdateCheck : public Component {
public:
    enum class Step { Checking = 0, Hidden = 1, Offer = 2, Downloading = 3, Install = 4, Failed = 5 };

    // The manifest; missing keys leave a field empty or 0.
    struct LatestVersion {
        int versionCode = 0;
        std::string version;
        std::string notes;
        std::string url;  // empty: the default APK address
        template <class V>
        void Fields(V& v) {
            v("versionCode", versionCode);
            v("version", version);
            v("notes", notes);
            v("url", url);
        }
    };

    static constexpr const char* ManifestPath = "/play/version.json";
    static constexpr const char* DefaultApkPath = "/play/Quillaven-test.apk";
    static constexpr const char* StoreInstaller = "com.android.vending";
    static constexpr long long MinApkBytes = 1000000;  // a download counts only above 999,999 bytes
    static constexpr float ResumeCheckSeconds = 3600.0f;

    Step step = Step::Checking;
    std::optional<LatestVersion> latest;
    float progress = 0.0f;
    float lastCheck = -9999.0f;
    float shownAt = 0.0f;
    bool dismissed = false;

    // Once at start-up, with the app's root object: adds the component
    // unless the Play store installed the app.
    static void Begin(GameObject* host);

    void Start() override;
    void OnPause(bool paused) override;
    void OnGui() override;
    void OnQuit() override;
    ~UpdateCheck() override;

    // The manifest's url when it is https on the web host, else the default address.
    std::string ApkUrl() const;
    // "" or the notes and a line break.
    std::string Notes() const;
    void StartInstall();
    // The "Updating to ..." row.
    std::string DownloadingText() const;

    static void TryDelete(const std::optional<std::string>& path);
    // UTC now in ticks (100 ns since 0001-01-01) as decimal text.
    static std::string Ticks(double unixSeconds);

private:
    Routine Check(bool atStart);
    Routine Download();
    void StartDownload();
    void DrawOffer(float W, float H, float B);
    void DrawFullScreen(float W, float H, float B);

    HttpDownload download_;
};

}  // namespace qv
