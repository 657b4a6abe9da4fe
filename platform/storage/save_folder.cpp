/*
 * Picks the save folder from the environment, or from the user's home when no variable settles it,
 * and creates it. The first usable source wins, and an empty variable counts as unset.
 */
#include "platform/storage/save_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

const char* nonEmptyEnv(const char* name) {
    if (!name || !*name) return nullptr;
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Tries HOME, then the user database, with the current folder as the last resort.
fs::path homeFolder() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return fs::current_path();
}

}  // namespace

fs::path saveFolder(const std::string& appFolderName, const char* overrideEnvVar) {
    fs::path folder;
    if (const char* forced = nonEmptyEnv(overrideEnvVar)) {
        // The override is used as it stands, without appFolderName added.
        folder = forced;
    } else if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
        folder = fs::path(xdg) / appFolderName;
    } else {
        folder = homeFolder() / ".local" / "share" / appFolderName;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A failure is only logged: the caller still gets the path.
    if (ec) logError("cannot create save folder '", folder.string(), "': ", ec.message());
    return folder;
}

}  // namespace eng
