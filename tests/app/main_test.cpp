// The game's executable on a data folder that another copy of the game
// holds: it says so and leaves the player's world alone. A --shot that
// cannot be written ends it with a failure status.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/prefs.h"
#include "world/world_save.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs the game headless for two frames on `data` (with `extra` options);
// returns its exit status and its standard error.
int RunGame(const std::string& data, std::string& errors, const std::vector<std::string>& extra = {}) {
    const fs::path errFile = fs::path(data) / "stderr.txt";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        std::vector<std::string> args{QV_GAME_BINARY, "--headless", "--frames", "2", "--data", data};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(QV_GAME_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(errFile);
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameExecutable, ADataFolderInUseIsMetWithAMessageAndNoNewWorld) {
    std::string pattern = (fs::temp_directory_path() / "qv-main-XXXXXX").string();
    const std::string data = mkdtemp(pattern.data());
    // The player's world, in a store this process keeps open as a running game would.
    WorldSave played;
    played.version = 2;
    played.gold = 4321;
    CityData home;
    home.isPlayer = true;
    home.name = "Home";
    played.cities.push_back(home);
    ASSERT_TRUE(Prefs::Open(data));
    Prefs::SetString("world", ToJson(played));
    ASSERT_TRUE(Prefs::Save());

    std::string errors;
    EXPECT_EQ(RunGame(data, errors), 1);
    EXPECT_NE(errors.find("is in use by another copy of the game or another program"), std::string::npos) << errors;
    Prefs::Close();

    // Nothing was played over it; once the folder is free the game loads that world.
    ASSERT_TRUE(Prefs::Open(data));
    EXPECT_EQ(Prefs::GetString("world"), ToJson(played));
    Prefs::Close();
    EXPECT_EQ(RunGame(data, errors), 0) << errors;
    ASSERT_TRUE(Prefs::Open(data));
    WorldSave loaded;
    ASSERT_TRUE(FromJson(Prefs::GetString("world"), loaded));
    EXPECT_EQ(loaded.gold, 4321);
    Prefs::Close();
    std::error_code ec;
    fs::remove_all(data, ec);
}

TEST(GameExecutable, AShotThatCannotBeWrittenEndsWithAFailureStatusAndItsReason) {
    std::string pattern = (fs::temp_directory_path() / "qv-main-XXXXXX").string();
    const std::string data = mkdtemp(pattern.data());
    std::string errors;
    // A full disk: the file opens, its writes fail.
    EXPECT_EQ(RunGame(data, errors, {"--shot", "/dev/full"}), 1);
    EXPECT_NE(errors.find("Couldn't write the screenshot /dev/full: "), std::string::npos) << errors;
    const std::string shot = (fs::path(data) / "shot.png").string();
    EXPECT_EQ(RunGame(data, errors, {"--shot", shot}), 0) << errors;
    EXPECT_GT(fs::file_size(shot), 0u);
    std::error_code ec;
    fs::remove_all(data, ec);
}

}  // namespace
}  // namespace qv
