#pragma once
// The overlays on their own: a headless engine on the virtual clock, the
// font, no pictures, a generated world, and the overlay components on the
// "Quillaven" host object. Frames last 1/64 s, so sums of frame times are exact.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "app/account.h"
#include "app/hints.h"
#include "app/juice.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"

namespace qv::test {

class OverlayTest : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f;

    explicit OverlayTest(bool dataFolder = false) : dataFolder_(dataFolder) {}

    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    void Start() {
        ScreenSetup setup{.artFolder = "qv_overlay_no_art", .loadFont = true, .seed = 11, .rig = {}};
        setup.rig.dataFolder = dataFolder_;
        screen = std::make_unique<ScreenRig>(setup);
        host = screen->host;
        Account::Current = Account::Kind::None;
        Hints::OnMap = false;
    }
    void Stop() {
        screen.reset();
        StartScreen::Showing = false;
        Hints::OnMap = false;
        Account::Current = Account::Kind::None;
    }
    void Step(int frames = 1) { screen->rig->Step(frames); }
    float Bar() const { return Ui::Bar(); }

    // The integer stored on disk under key (not what the store holds in memory).
    std::optional<int> OnDisk(const std::string& key) const {
        const std::string folder = Prefs::Folder();
        if (folder.empty()) return std::nullopt;
        sqlite3* db = nullptr;
        std::optional<int> out;
        if (sqlite3_open_v2((folder + "/prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    bool OnDiskHas(const std::string& key) const { return OnDisk(key).has_value(); }

    std::unique_ptr<ScreenRig> screen;
    GameObject* host = nullptr;

private:
    bool dataFolder_;
};

// The same with a store on disk, so that a test can see what was written and restart.
class OverlayDiskTest : public OverlayTest {
protected:
    OverlayDiskTest() : OverlayTest(true) {}
};

}  // namespace qv::test
