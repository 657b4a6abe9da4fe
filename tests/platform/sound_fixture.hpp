// Sound test helpers: WAV files of chosen lengths in a temporary sound folder,
// and a fixture that starts every test on a fresh null mixer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/mixer.hpp"
#include "support/engine_test.hpp"

namespace sound_test {

struct WavShape {
    uint32_t rate = 44100;
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint16_t format = 1;          // 1 PCM, 3 float
    uint32_t frames = 44100;
    bool chunkBeforeData = false;  // an odd-sized LIST chunk between fmt and data (padded)
    uint32_t claimedExtra = 0;     // the data chunk claims this many bytes more than it holds
};

inline void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

inline void writeWav(const std::filesystem::path& file, const WavShape& w) {
    uint32_t block = w.channels * (w.bits / 8);
    uint32_t dataBytes = w.frames * block;
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, 16);
    put16(body, w.format);
    put16(body, w.channels);
    put32(body, w.rate);
    put32(body, w.rate * block);
    put16(body, static_cast<uint16_t>(block));
    put16(body, w.bits);
    if (w.chunkBeforeData) {
        body += "LIST";
        put32(body, 5);
        body += "INFOx";
        body.push_back('\0');  // pad byte
    }
    body += "data";
    put32(body, dataBytes + w.claimedExtra);
    body.append(dataBytes, '\0');
    std::string file_ = "RIFF";
    put32(file_, static_cast<uint32_t>(body.size()));
    file_ += body;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << file_;
}

// A sound folder of its own per test, holding clips named by their length
// ("half" 0.5 s, "one" 1 s, "two" 2 s), next to the generated sounds.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh mixer keeps the group volumes of the last one, so earlier tests' go back to full.
        eng::setMixer(nullptr);
        auto groups = eng::mixer().groupVolumes();
        for (const auto& [group, volume] : groups) eng::mixer().setGroupVolume(group, 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("fk_sound_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        writeWav(root_ / "sounds" / "half.wav", {.frames = 22050});
        writeWav(root_ / "sounds" / "one.wav", {.frames = 44100});
        writeWav(root_ / "sounds" / "two.wav", {.frames = 88200});
    }
    void TearDown() override {
        eng::setMixer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    eng::DriverOptions options() const {
        eng::DriverOptions o = testing_support::testContent();
        o.assetRoots = {root_, FK_GENERATED_DIR};
        return o;
    }
    const std::vector<eng::SoundLogEntry>& log() const { return eng::nullMixer()->log(); }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace sound_test
