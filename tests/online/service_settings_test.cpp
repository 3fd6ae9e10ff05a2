// The online settings: nothing by default, the data folder's file, the
// environment over it, and values of the wrong form dropped unlogged.
#include "online/service_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace qv {
namespace {

// Each test loads from a folder of its own with the four variables unset, so a value can come only
// from what the test writes or sets.
class ServiceSettingsTest : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"QUILLAVEN_BACKEND_HOST", "QUILLAVEN_SERVER_KEY", "QUILLAVEN_UPDATE_HOST",
                                            "QUILLAVEN_TOUR_DEVICE_ID"};
    void SetUp() override {
        // Cleared before the test against values from the calling shell, and again afterwards
        // because setenv lasts for the whole process.
        for (const char* v : kVars) unsetenv(v);
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = (std::filesystem::path(::testing::TempDir()) / ("qv-settings-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        for (const char* v : kVars) unsetenv(v);
        std::filesystem::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it.
    void WriteFile(const std::string& text) { std::ofstream(folder + "/online.json") << text; }
    std::string folder;
};

TEST_F(ServiceSettingsTest, NothingIsSetByDefault) {
    const ServiceSettings s = ServiceSettings::Load(folder);
    EXPECT_FALSE(s.HasBackend());
    EXPECT_FALSE(s.HasUpdateHost());
    EXPECT_TRUE(s.serverKey.empty());
    EXPECT_TRUE(s.tourDeviceId.empty());
    // Without a host the base is empty rather than a bare scheme.
    EXPECT_EQ(s.UpdateBase(), "");
    EXPECT_EQ(s.backendScheme, "https");
    EXPECT_EQ(s.checkTimeoutSeconds, 4.0);
    EXPECT_EQ(s.downloadStallSeconds, 30.0);
}

TEST_F(ServiceSettingsTest, TheFileIsReadAndTheEnvironmentWins) {
    WriteFile(R"({"backendHost":"games.example.org","serverKey":"quillaven-0123456789abcdef",
                 "updateHost":"play.example.org:8443","tourDeviceId":"qv-tour-0000000000000001"})");
    ServiceSettings s = ServiceSettings::Load(folder);
    EXPECT_EQ(s.backendHost, "games.example.org");
    // The file names no port, so 443 is filled in; the update host's port 8443 stays part of its
    // base address.
    EXPECT_EQ(s.backendPort, 443);
    EXPECT_EQ(s.serverKey, "quillaven-0123456789abcdef");
    EXPECT_EQ(s.UpdateBase(), "https://play.example.org:8443");
    EXPECT_EQ(s.tourDeviceId, "qv-tour-0000000000000001");

    setenv("QUILLAVEN_BACKEND_HOST", "other.example.org:7350", 1);
    // Set but empty overrides the file, whereas an unset variable, like the server key's, leaves
    // the file's value standing.
    setenv("QUILLAVEN_UPDATE_HOST", "", 1);  // set but empty: none
    s = ServiceSettings::Load(folder);
    EXPECT_EQ(s.backendHost, "other.example.org");
    EXPECT_EQ(s.backendPort, 7350);
    EXPECT_FALSE(s.HasUpdateHost());
    EXPECT_EQ(s.serverKey, "quillaven-0123456789abcdef");
}

// The four values fail on a path after the host, a colon and space in the key, a scheme before the
// host, and a short id. Each is dropped with one log line, hence the count of 4.
TEST_F(ServiceSettingsTest, ValuesOfTheWrongFormAreDroppedWithoutShowingAKey) {
    setenv("QUILLAVEN_BACKEND_HOST", "evil.example.org/path?x=", 1);
    setenv("QUILLAVEN_SERVER_KEY", "secret:with colon", 1);
    setenv("QUILLAVEN_UPDATE_HOST", "https://play.example.org", 1);
    setenv("QUILLAVEN_TOUR_DEVICE_ID", "qv-short", 1);
    LogCapture log;
    const ServiceSettings s = ServiceSettings::Load(folder);
    EXPECT_FALSE(s.HasBackend());
    EXPECT_TRUE(s.serverKey.empty());
    EXPECT_FALSE(s.HasUpdateHost());
    EXPECT_TRUE(s.tourDeviceId.empty());
    EXPECT_EQ(log.Count("Online settings:"), 4);
    EXPECT_FALSE(log.Contains("secret:with colon"));
}

TEST_F(ServiceSettingsTest, AnUnreadableFileIsIgnored) {
    // Broken JSON is logged and then treated like settings that were never given, so loading goes
    // on.
    WriteFile("{not json");
    LogCapture log;
    EXPECT_FALSE(ServiceSettings::Load(folder).HasBackend());
    EXPECT_TRUE(log.Contains("can't be read"));
}

}  // namespace
}  // namespace qv
