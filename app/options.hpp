// Command-line options of the game executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fk {

struct AppOptions {
    bool help = false;
    bool headless = false;
    bool checkContent = false;
    double seconds = 0;          // quit after this much time (0: run until closed)
    std::string scene;           // start here instead of the build list's first scene
    std::filesystem::path screenshot;
    double screenshotAfter = 2;  // seconds
    std::filesystem::path contentDir;
    std::string serverUrl;       // the content server's base address (empty: the build's package folder)
    uint64_t seed = 0;
};

bool parseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* usage();

}  // namespace fk
