#pragma once
// The Android bridge, as a desktop stand-in. On the desktop no store
// installed the game (no installer package), the installed version code is
// the build setting QV_VERSION_CODE (default 0: the self-update makes no
// check), the updater's file lies in the data folder, and "install" keeps
// the downloaded file and logs where it is. Tests set the answers.
#include <optional>
#include <string>

namespace qv {

class Android {
public:
    // The package name of the store that installed the app; nullopt when
    // the question can't be answered.
    static std::optional<std::string> InstallerPackageName();
    // 0 when it can't be read.
    static int InstalledVersionCode();
    // The file the update is downloaded into; nullopt when there is none
    // (a store kept in memory has no folder).
    static std::optional<std::string> ApkPath();
    // Hands the file at ApkPath to the installer; false with why when it can't.
    static bool Install(std::string* error);

    // What the stand-in answers (tests).
    struct StandIn {
        std::optional<std::string> installer;
        int versionCode = -1;                // -1: the build setting
        std::optional<std::string> apkPath;  // unset: the data folder's
        bool noApkPath = false;
        std::optional<std::string> installError;  // set: Install fails with it
    };
    static void SetStandIn(StandIn standIn);
    static void Reset();
};

}  // namespace qv
