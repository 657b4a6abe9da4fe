// The local analytics layer: three services into one event log, the JSON-lines
// file in the save folder beside the in-memory view, a file that cannot be
// written, and the start-up dependency check delivered on the game thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/analytics.hpp"
#include "platform/core/log.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using Service = AnalyticsEvent::Service;
using Status = AppAnalytics::DependencyStatus;

namespace {

// The event log is shared by the whole process, so each test clears it before and after, and gets
// a save folder of its own for the file.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        analytics().clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name go into the folder name, so tests running side by
        // side do not write into the same log.
        folder_ = std::filesystem::temp_directory_path() /
                  ("fk_analytics_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        analytics().clear();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has already passed.
        std::filesystem::remove_all(folder_, ec);
    }

    DriverOptions options() const {
        DriverOptions o = testing_support::testContent();
        o.saveDir = folder_;
        // A fixed device time makes each event's time stamp predictable, here 2024-03-09T14:30:05.
        o.deviceTime = DateTime{2024, 3, 9, 14, 30, 5, 0};
        return o;
    }
    std::filesystem::path logFile() const { return folder_ / AnalyticsLog::FileName; }
    // Reads the file afresh at each call. A missing file gives an empty list and no error.
    std::vector<std::string> fileLines() const {
        std::vector<std::string> out;
        std::ifstream in(logFile());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static size_t linesWith(const LogCapture& capture, const std::string& fragment) {
        size_t n = 0;
        // Adds 1 for a line that contains the text, however often it occurs there, so the result
        // counts lines and not matches.
        for (const auto& line : capture.lines()) n += line.find(fragment) != std::string::npos;
        return n;
    }

    std::filesystem::path folder_;
};

TEST_F(Analytics, TheThreeServicesWriteOneLogInMemoryAndInTheSaveFolder) {
    TestDriver d(options());
    AppAnalytics::logEvent("Menu:RateClicked");
    // With three arguments the second becomes the parameter's key and the third its value, as the
    // expected list shows.
    AppAnalytics::logEvent("Progress", "Started", "Step3");
    // The parameters are given as round, share, place but are written to the file in alphabetical
    // order, so the expected JSON line starts with place.
    SocialAppEvents::logAppEvent("Round Won", 2.5, {{"round", 3}, {"share", 0.75}, {"place", "North"}});
    CustomAnalytics::customEvent("Shortfall");

    const std::string at = "2024-03-09T14:30:05";
    const std::vector<AnalyticsEvent> expected = {
        {Service::App, "Menu:RateClicked", std::nullopt, {}, at},
        {Service::App, "Progress", std::nullopt, {{"Started", std::string("Step3")}}, at},
        {Service::Social, "Round Won", 2.5, {{"round", 3}, {"share", 0.75}, {"place", std::string("North")}}, at},
        {Service::Custom, "Shortfall", std::nullopt, {}, at},
    };
    EXPECT_EQ(analytics().events(), expected);

    // Every line is on disk as soon as its event is logged, without a frame or a flush.
    EXPECT_EQ(fileLines(),
              (std::vector<std::string>{
                  R"({"service":"app","name":"Menu:RateClicked","at":"2024-03-09T14:30:05"})",
                  R"({"service":"app","name":"Progress","parameters":{"Started":"Step3"},)"
                  R"("at":"2024-03-09T14:30:05"})",
                  R"({"service":"social","name":"Round Won","value":2.5,)"
                  R"("parameters":{"place":"North","round":3,"share":0.75},"at":"2024-03-09T14:30:05"})",
                  R"({"service":"custom","name":"Shortfall","at":"2024-03-09T14:30:05"})"}));
    // Ties the file to the function that formats a line, so the two cannot drift apart while the
    // literal text above fixes the format itself.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(fileLines()[i], analyticsJsonLine(expected[i]));
}

TEST_F(Analytics, TheFileIsAppendedAcrossRunsAndClearingForgetsOnlyTheMemory) {
    {
        // The inner scope ends the first driver before the second starts on the same folder, which
        // stands for two runs of the game.
        TestDriver d(options());
        CustomAnalytics::customEvent("first run");
        d.step();
    }
    analytics().clear();
    {
        TestDriver d(options());
        CustomAnalytics::customEvent("second run");
        // Only the second event is in memory, so a new run does not read the earlier file back in.
        ASSERT_EQ(analytics().events().size(), 1u);
        EXPECT_EQ(analytics().events()[0].name, "second run");
    }
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"first run\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"second run\""), std::string::npos);
}

TEST_F(Analytics, TheFileAndTheMemoryStayBoundedOverALongRun) {
    TestDriver d(options());
    // Seeded past the file's limit, as by many earlier runs.
    std::ofstream(logFile(), std::ios::binary) << std::string(AnalyticsLog::MaxFileBytes, 'x') << '\n';
    // Five more than memory holds, so "event 0" to "event 4" must be gone and "event 5" must be
    // the first one left.
    const size_t events = AnalyticsLog::MaxEventsInMemory + 5;
    for (size_t i = 0; i < events; ++i) CustomAnalytics::customEvent("event " + std::to_string(i));
    ASSERT_EQ(analytics().events().size(), AnalyticsLog::MaxEventsInMemory);
    EXPECT_EQ(analytics().events().front().name, "event 5") << "the oldest go first";
    EXPECT_EQ(analytics().events().back().name, "event " + std::to_string(events - 1));
    std::filesystem::path older = logFile();
    // The suffix is added to the whole file name, after its extension.
    older += ".1";
    ASSERT_TRUE(std::filesystem::exists(older)) << "the full file was moved aside";
    EXPECT_LT(std::filesystem::file_size(logFile()), AnalyticsLog::MaxFileBytes);
    auto lines = fileLines();
    ASSERT_FALSE(lines.empty());
    // The newest event must be in the current file, so logging carried on after the full one was
    // moved away.
    EXPECT_NE(lines.back().find("\"event " + std::to_string(events - 1) + "\""), std::string::npos);
}

TEST_F(Analytics, AFileThatCannotBeWrittenIsLoggedOnceAndTheEventsStayInMemory) {
    TestDriver d(options());
    // Opening a folder for writing fails for every user, while a read-only file could still be
    // written by an administrator.
    std::filesystem::create_directories(logFile());  // a folder where the file should be
    LogCapture capture;
    AppAnalytics::logEvent("one");
    SocialAppEvents::logAppEvent("two", 1.0);
    CustomAnalytics::customEvent("three");
    d.step();
    EXPECT_EQ(analytics().events().size(), 3u);
    // Three events failed to reach the file but gave one message, so a blocked file does not flood
    // the log.
    EXPECT_EQ(linesWith(capture, "analytics: cannot write"), 1u);

    // Writing works again once the way is clear, and a new failure is told again.
    std::filesystem::remove(logFile());
    CustomAnalytics::customEvent("four");
    // Only "four" is in the new file: the three events from the blocked time stay in memory and
    // are not written later.
    EXPECT_EQ(fileLines().size(), 1u);
    std::filesystem::remove(logFile());
    std::filesystem::create_directories(logFile());
    CustomAnalytics::customEvent("five");
    // The capture spans the whole test, so 2 means one message for each blocked period. The write
    // that succeeded in between is what allows the second message.
    EXPECT_EQ(linesWith(capture, "analytics: cannot write"), 2u);
    EXPECT_EQ(analytics().events().size(), 5u);
}

TEST_F(Analytics, DependencyCheckReportsItsStatusOnTheGameThreadAtTheNextFrame) {
    struct Case {
        const char* name;
        bool blocked;  // a folder stands where the log file goes
        Status status;
        const char* text;
    };
    const Case cases[] = {
        {"writable save folder", false, Status::Available, "Available"},
        {"log file cannot be opened", true, Status::Unavailable, "Unavailable"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left at the path, and must come before the driver so that
        // each check starts from a known state.
        std::filesystem::remove_all(logFile());
        if (c.blocked) std::filesystem::create_directories(logFile());
        TestDriver d(options());
        std::vector<Status> delivered;
        uint64_t deliveredFrame = 0;
        // The callback captures local variables by reference, so it must run while this round of
        // the loop is alive; the step below sees to that.
        AppAnalytics::checkDependencies([&](Status s) {
            delivered.push_back(s);
            deliveredFrame = d.engine().time.frameCount;
        });
        EXPECT_TRUE(delivered.empty()) << c.name << ": never inside the call";
        uint64_t frame = d.engine().time.frameCount;
        d.step();
        ASSERT_EQ(delivered.size(), 1u) << c.name;
        EXPECT_EQ(delivered[0], c.status) << c.name;
        // Frame numbers are compared to show that the answer came during the very next frame and
        // not a later one.
        EXPECT_EQ(deliveredFrame, frame + 1) << c.name;
        EXPECT_STREQ(dependencyStatusName(delivered[0]), c.text);
        // Three more frames make sure that the callback is dropped after its first use.
        d.step(3);
        EXPECT_EQ(delivered.size(), 1u) << c.name << ": delivered once";
        EXPECT_TRUE(analytics().events().empty()) << c.name << ": the check is not an event";
    }
}

}  // namespace
