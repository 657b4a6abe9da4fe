/*
 * Sets up what a fuzz run shares on first use and keeps it in function-local statics: a temp
 * folder named by process id, and one engine whose saves go below it. Later calls hand back the
 * same engine, so whatever an input leaves behind in it is still there for the next one.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <fstream>
#include <memory>

#include "game_register.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_backend.hpp"

namespace fuzz_support {

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("fk-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::filesystem::path writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path file = scratchFolder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return file;
}

eng::Engine& engine() {
    // The capture is made before the backend and the engine, so their start-up lines are caught
    // too.
    static eng::LogCapture* log = new eng::LogCapture();
    log->clear();
    static eng::HeadlessBackend* backend = new eng::HeadlessBackend();
    static eng::Engine* running = [] {
        fk::registerGameTypes();
        eng::EngineConfig config;
        config.contentDir = FK_CONTENT_DIR;
        config.assetRoots = {FK_GENERATED_DIR};
        config.saveDir = scratchFolder() / "saves";
        return new eng::Engine(*backend, config);
    }();
    return *running;
}

}  // namespace fuzz_support
