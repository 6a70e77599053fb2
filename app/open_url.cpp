/*
 * Puts OpenUrlOutside into the GameLinks slot that game code calls to open an address. A call
 * passes two gates, the address prefix and then the desktop check, before a child process is
 * started, and a detached thread waits for that child so the game never blocks on it.
 */
#include "app/open_url.h"

#include "src/common/game_links.h"

#include "engine/log/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace swish_app {
namespace {

bool HasDesktop() {
    // A variable set to an empty string counts as unset.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && !set("SWISH_TEST");
}

bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

}  // namespace

bool OpenUrlOutside(const std::string& url) {
    // The address is one argument of the opener, never shell text, and only a web address.
    if (!IsWebAddress(url)) {
        engine::Log::Warn("OpenUrl.Open refused '{0}': only http:// and https:// addresses open outside the game", url);
        return false;
    }
    if (!HasDesktop()) {
        engine::Log::Info("OpenUrl.Open {0} (no desktop session: not opened)", url);
        return false;
    }
    const char* opener = "xdg-open";
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the opener and returns an error number, not -1, on failure.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        engine::Log::Warn("OpenUrl.Open {0}: cannot start {1}", url, opener);
        return false;
    }
    engine::Log::Info("OpenUrl.Open {0}", url);
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reaps the opener when it ends
    return true;
}

// The slot returns nothing, so the result is dropped here; the log still tells the outcome.
void InstallDeviceLinks() { swish::GameLinks::Get().openUrl = [](const std::string& url) { OpenUrlOutside(url); }; }

}  // namespace swish_app
