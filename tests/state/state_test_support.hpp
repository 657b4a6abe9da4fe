// Helpers of the state tests: a fresh folder kept across engine restarts, and a
// guard that puts the run-wide game state back when a test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "state/my_constants.hpp"
#include "support/engine_test.hpp"

namespace state_tests {

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "fk-state-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                           (test ? test->name() : "x");
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct ConstantsGuard {
    ConstantsGuard() { fk::MyConstants::reset(); }
    ~ConstantsGuard() { fk::MyConstants::reset(); }
};

// The game's content and a save folder that outlives the driver, so a second
// driver on the same folder is a restart of the game.
inline eng::DriverOptions savedIn(const std::filesystem::path& folder) {
    eng::DriverOptions o = testing_support::gameContent();
    o.saveDir = folder;
    o.deviceTime = eng::DateTime{2024, 3, 9, 14, 30, 0, 0};
    return o;
}

// The device clock `s` seconds after `t`.
inline eng::DateTime plusSeconds(eng::DateTime t, double s) {
    return eng::DateTime::fromTicks(t.ticks() + static_cast<int64_t>(s * 1e7));
}

// `savedIn`, with the device clock at `when`.
inline eng::DriverOptions at(const TempFolder& folder, eng::DateTime when) {
    eng::DriverOptions o = savedIn(folder.path());
    o.deviceTime = when;
    return o;
}

}  // namespace state_tests
