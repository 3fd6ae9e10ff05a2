#include "platform/application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/log.h"

namespace qv {
namespace {

// Only plain web addresses go to the browser; anything else (a file, an option
// for xdg-open, control characters) could do more than open a page.
bool IsWebUrl(std::string_view url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

void Application::Quit() { quitting_ = true; }

std::string Application::Version() { return QV_VERSION; }

void Application::OpenUrl(std::string_view url) {
    if (!IsWebUrl(url)) {
        Log::Warning("Not opening '" + std::string(url) + "': only http and https addresses are opened.");
        return;
    }
    if (headless_) {
        Log::Info("Open URL: " + std::string(url));
        return;
    }
    const std::string target(url);
    // Double fork: the browser outlives nothing of ours and leaves no zombie.
    const pid_t child = fork();
    if (child < 0) {
        Log::Warning("Couldn't open " + target + ": fork failed.");
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            char program[] = "xdg-open";
            char* argv[] = {program, const_cast<char*>(target.c_str()), nullptr};
            execvp(program, argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace qv
