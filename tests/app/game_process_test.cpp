// The game as a process: how it ends when it is told to from outside (a
// signal, a closed terminal) and what its exit status says about the save.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qv-game-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// The headless game on its own data folder, stderr to a file.
class GameProcess {
public:
    explicit GameProcess(const std::string& data) : errPath_(data + "/stderr.txt") {
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(QV_GAME_BINARY, QV_GAME_BINARY, "--headless", "--data", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void Signal(int signal) { kill(pid_, signal); }
    // The wait status, or -1 when the game had not ended within the time.
    int Wait(std::chrono::seconds limit = 60s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    std::string Stderr() const {
        std::ifstream in(errPath_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    std::string errPath_;
};

// A connection of our own to the game's store.
class Store {
public:
    explicit Store(const std::string& folder) {
        sqlite3_open_v2((folder + "/prefs.db").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Store() { sqlite3_close(db_); }
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool HasWorld() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT length(value) FROM prefs WHERE key = 'world'", -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        const bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
        sqlite3_finalize(stmt);
        return found;
    }

private:
    sqlite3* db_ = nullptr;
};

// Waits until the game has made and saved its world (the load saves at once).
bool WaitForWorld(const std::string& folder) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(folder + "/prefs.db") && Store(folder).HasWorld()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The world row is taken away behind the game's back; only a save after
// that (the quit save) brings it back.
TEST(GameProcess, SignalsEndTheGameWithTheQuitSave) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        TempFolder data;
        GameProcess game(data.path);
        ASSERT_TRUE(WaitForWorld(data.path)) << game.Stderr();
        ASSERT_TRUE(Store(data.path).Exec("DELETE FROM prefs WHERE key = 'world'"));
        game.Signal(signal);
        const int status = game.Wait();
        ASSERT_NE(status, -1) << "the game did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0) << game.Stderr();
        EXPECT_TRUE(Store(data.path).HasWorld());
    }
}

// Another process holds the store while the game quits: the save fails, and
// the exit status and stderr say so.
TEST(GameProcess, AFailedQuitSaveEndsWithAFailureStatusAndItsReason) {
    TempFolder data;
    GameProcess game(data.path);
    ASSERT_TRUE(WaitForWorld(data.path)) << game.Stderr();
    Store holder(data.path);
    ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
    game.Signal(SIGTERM);
    const int status = game.Wait();
    ASSERT_NE(status, -1) << "the game did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(game.Stderr().find("quillaven: the game could not be saved: database is locked"), std::string::npos)
        << game.Stderr();
    holder.Exec("COMMIT");
}

}  // namespace
