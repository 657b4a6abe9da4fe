/*
 * Checks an address and then either records it, when the engine is headless, or starts the desktop
 * opener on it as a separate process. The checks come first in both cases, so a refused address is
 * not recorded either. The recorded list lives as long as the process and grows until
 * clearOpenedUrls() empties it.
 */
#include "platform/net/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

extern char** environ;

namespace eng {

namespace {

std::vector<std::string>& recorded() {
    static std::vector<std::string> urls;
    return urls;
}

bool allowedScheme(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "mailto") return colon + 1 < address.size();
    if (scheme != "http" && scheme != "https") return false;
    return address.compare(colon, 3, "://") == 0 && colon + 3 < address.size();
}

bool hasControlCharacters(const std::string& address) {
    return std::any_of(address.begin(), address.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool spawnOpener(const std::string& address) {
    std::string program = "xdg-open";
    std::string arg = address;
    // The argument array takes writable strings, hence the local copies. True from here means the
    // opener started; its exit status is not looked at.
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logWarning("could not start the desktop opener for ", address);
        return false;
    }
    // Reaped on the side so the game never waits for the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

bool openUrl(const std::string& address) {
    if (address.empty() || hasControlCharacters(address) || !allowedScheme(address)) {
        logWarning("not opening '", address, "': only http, https and mailto addresses are opened");
        return false;
    }
    if (engine().backend().headless()) {
        recorded().push_back(address);
        logInfo("headless: recorded ", address);
        return true;
    }
    return spawnOpener(address);
}

const std::vector<std::string>& openedUrls() { return recorded(); }

void clearOpenedUrls() { recorded().clear(); }

}  // namespace eng
