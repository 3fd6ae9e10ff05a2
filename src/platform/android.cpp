/*
 * Answers the updater's platform questions from standIn where a value is set there, else from the
 * build setting and the data folder.
 */
#include "platform/android.h"

#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/prefs.h"

#ifndef QV_VERSION_CODE
#define QV_VERSION_CODE 0
#endif

namespace qv {
namespace {

Android::StandIn standIn;

}  // namespace

std::optional<std::string> Android::InstallerPackageName() { return standIn.installer; }

int Android::InstalledVersionCode() { return standIn.versionCode >= 0 ? standIn.versionCode : QV_VERSION_CODE; }

std::optional<std::string> Android::ApkPath() {
    // Tested first, so noApkPath wins even when apkPath is set too.
    if (standIn.noApkPath) return std::nullopt;
    if (standIn.apkPath) return standIn.apkPath;
    const std::string folder = Prefs::Folder();
    if (folder.empty()) return std::nullopt;
    return folder + "/Quillaven-update.apk";
}

bool Android::Install(std::string* error) {
    if (standIn.installError) {
        if (error) *error = *standIn.installError;
        return false;
    }
    const std::optional<std::string> path = ApkPath();
    std::error_code ec;
    // With the error code a missing or unreadable file gives false instead of an exception, and
    // ends in the same message.
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        if (error) *error = "no downloaded update to install";
        return false;
    }
    // The desktop has no package installer: the file stays for the player.
    Log::Info("Update downloaded to " + *path + " - install it from there.");
    return true;
}

void Android::SetStandIn(StandIn s) { standIn = std::move(s); }
void Android::Reset() { standIn = StandIn{}; }

}  // namespace qv
