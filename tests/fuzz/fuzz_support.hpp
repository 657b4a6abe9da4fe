// What the fuzz targets share: a quiet log, a scratch folder, and one headless
// engine over the real content with the game's types registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/engine.hpp"

namespace fuzz_support {

// A folder of this process, created once.
const std::filesystem::path& scratchFolder();
// Writes the input over `name` in the scratch folder and returns its path.
std::filesystem::path writeInput(const std::string& name, const uint8_t* data, size_t size);
// The engine of the run (its save folder is the scratch folder); the log is
// captured and emptied on every call, so the targets run silently.
eng::Engine& engine();

}  // namespace fuzz_support
