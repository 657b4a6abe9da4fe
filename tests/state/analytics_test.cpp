// The analytics wrappers over the one event log: the lazy singleton lookup and
// its miss, the social app events with their value and parameters, the one
// logger kept for the run, and the fixed events of GameAnalyCall.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/game_analy_call.hpp"
#include "state/register_state_services.hpp"
#include "support/engine_test.hpp"

using namespace fk;
using Service = eng::AnalyticsEvent::Service;

namespace {

// The event log is shared by the whole process, so it is cleared before and after each test. Each
// test builds its own driver, because some load scenes and others work without one.
class AnalyticsWrappers : public ::testing::Test {
protected:
    void SetUp() override {
        registerStateServiceTypes();
        eng::analytics().clear();
    }
    void TearDown() override { eng::analytics().clear(); }

    // The test content, whose build list gives "Second" the index 1.
    static eng::DriverOptions options() {
        eng::DriverOptions o = testing_support::testContent();
        o.deviceTime = eng::DateTime{2024, 5, 1, 9, 15, 0, 0};
        return o;
    }
    static const std::vector<eng::AnalyticsEvent>& events() { return eng::analytics().events(); }
    // Reads the log file while the driver is still running, so it sees only what has been written
    // out by then. A missing file gives an empty list.
    static std::vector<std::string> fileLines(const eng::TestDriver& d) {
        std::vector<std::string> out;
        std::ifstream in(d.saveDir() / eng::AnalyticsLog::FileName);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static FacebookAnalyticsManager* addLogger(const std::string& name) {
        return eng::createObject(name)->add<FacebookAnalyticsManager>();
    }
};

TEST_F(AnalyticsWrappers, LookupIsEmptyAndLoggedWithoutALoggerAndFindsTheNextOneOnceItIsGone) {
    eng::TestDriver d(options());
    {
        // Each capture has its own block, so the second check cannot be met by the message from
        // the first lookup.
        eng::LogCapture capture;
        EXPECT_EQ(Singleton<FacebookAnalyticsManager>::Instance(), nullptr);
        EXPECT_TRUE(capture.contains("no FacebookAnalyticsManager in the loaded scenes"));
    }

    FacebookAnalyticsManager* first = addLogger("Analytics");
    EXPECT_EQ(Singleton<FacebookAnalyticsManager>::Instance(), first);
    // The object is gone after the step, and first must not be used from then on. The lookup has
    // to notice this instead of handing out the old pointer, and must search again once another
    // logger exists.
    eng::destroy(&first->object());
    d.step();
    {
        eng::LogCapture capture;
        EXPECT_EQ(Singleton<FacebookAnalyticsManager>::Instance(), nullptr) << "the one it found is gone";
        EXPECT_TRUE(capture.contains("no FacebookAnalyticsManager"));
    }
    FacebookAnalyticsManager* next = addLogger("Analytics");
    d.step();
    EXPECT_EQ(Singleton<FacebookAnalyticsManager>::Instance(), next);
}

// Covers the three forms of the call: a name alone, a name with two numbers stored as level and
// tier, and a name with a text stored as scene. All of them carry the value 1.
TEST_F(AnalyticsWrappers, SocialEventsCarryTheValueOneAndTheirParametersIntoTheLog) {
    eng::TestDriver d(options());
    addLogger("Analytics");
    d.step();
    FacebookAnalyticsManager* logger = Singleton<FacebookAnalyticsManager>::Instance();
    ASSERT_NE(logger, nullptr);

    logger->FacebookEvent("Userconsent YesClicked");
    logger->FacebookEvent("LevelCompleted", 7, 2);
    logger->FacebookEvent("Out-Of-Money:Selection", "Selection");

    ASSERT_EQ(events().size(), 3u);
    const eng::AnalyticsParameters expected[] = {{}, {{"level", 7}, {"tier", 2}}, {{"scene", "Selection"}}};
    const char* names[] = {"Userconsent YesClicked", "LevelCompleted", "Out-Of-Money:Selection"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events()[i].service, Service::Social);
        EXPECT_EQ(events()[i].name, names[i]);
        // Checked with ASSERT because the next line reads the optional, which must not be empty.
        ASSERT_TRUE(events()[i].value.has_value());
        EXPECT_EQ(*events()[i].value, 1.0);
        EXPECT_EQ(events()[i].parameters, expected[i]) << names[i];
    }
    // An event without parameters leaves the key out of its line altogether, as the first line
    // shows.
    EXPECT_EQ(fileLines(d),
              (std::vector<std::string>{
                  R"({"service":"social","name":"Userconsent YesClicked","value":1.0,"at":"2024-05-01T09:15:00"})",
                  R"({"service":"social","name":"LevelCompleted","value":1.0,"parameters":{"level":7,"tier":2},)"
                  R"("at":"2024-05-01T09:15:00"})",
                  R"({"service":"social","name":"Out-Of-Money:Selection","value":1.0,)"
                  R"("parameters":{"scene":"Selection"},"at":"2024-05-01T09:15:00"})"}));
}

TEST_F(AnalyticsWrappers, TheFirstLoggerIsKeptForTheRunAndALaterCopyRemovesItself) {
    eng::TestDriver d(options());
    ASSERT_TRUE(d.loadScene("Order"));
    FacebookAnalyticsManager* first = addLogger("Analytics");
    // A Ref turns empty when its object is destroyed, so the test can ask whether the object still
    // exists without touching a dangling pointer.
    eng::Ref<eng::Object> firstObject(&first->object());
    d.step();

    ASSERT_TRUE(d.loadScene("Second"));
    ASSERT_TRUE(firstObject) << "kept across the scene change";
    FacebookAnalyticsManager* later = addLogger("Analytics");
    eng::Ref<eng::Object> laterObject(&later->object());
    // The later logger removes itself during this frame, so the checks have to come after it.
    d.step();

    EXPECT_FALSE(laterObject);
    EXPECT_EQ(eng::findAll<FacebookAnalyticsManager>(true).size(), 1u);
    EXPECT_EQ(Singleton<FacebookAnalyticsManager>::Instance(), first);
    // A second scene change, now with the copy gone, shows that the lookup still gives the first
    // logger.
    ASSERT_TRUE(d.loadScene("Kept"));
    EXPECT_EQ(Singleton<FacebookAnalyticsManager>::Instance(), first);
}

TEST_F(AnalyticsWrappers, GameAnalyCallLogsItsEventsOnceWhenItStarts) {
    eng::TestDriver d(options());
    ASSERT_TRUE(d.loadScene("Second"));
    eng::createObject("Calls")->add<GameAnalyCall>();
    d.step();
    // Ten more frames would reveal events sent on every frame; the count below must still be
    // eight.
    d.step(10);

    struct Expected {
        const char* name;
        const char* parameter;  // nullptr: none
        const char* value;
    };
    // The order is that of the calls. Most entries are a name with one key and its text, and the
    // last is a bare name.
    const Expected expected[] = {
        {"LevelProgression", "Started", "Level1"},  {"LevelProgression", "Completed", "Level1"},
        {"LevelProgression", "Failed", "Level1"},   {"Level", "1", ":PauseClicked"},
        {"Level", "1", ":NextLevelClicked"},        {"MainMenu", "PlayClicked", "FromMainmenu"},
        {"MainMenu", "MoreApps", "FromMainmenu"},   {"MainMenu:RateUsClicked", nullptr, nullptr},
    };
    // Stops the test on a wrong count, so the loop cannot index past the end of the log.
    ASSERT_EQ(events().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const eng::AnalyticsEvent& e = events()[i];
        EXPECT_EQ(e.service, Service::App) << i;
        EXPECT_EQ(e.name, expected[i].name) << i;
        EXPECT_FALSE(e.value.has_value()) << i;
        eng::AnalyticsParameters params;
        // A null parameter leaves the map empty, which is what the last event must carry.
        if (expected[i].parameter) params[expected[i].parameter] = std::string(expected[i].value);
        EXPECT_EQ(e.parameters, params) << i;
    }
    auto lines = fileLines(d);
    ASSERT_EQ(lines.size(), std::size(expected));
    // Two lines stand for the file format: number 3 has a parameter and number 7 has none. Neither
    // has a value key, unlike the social events.
    EXPECT_EQ(lines[3], R"({"service":"app","name":"Level","parameters":{"1":":PauseClicked"},"at":"2024-05-01T09:15:00"})");
    EXPECT_EQ(lines[7], R"({"service":"app","name":"MainMenu:RateUsClicked","at":"2024-05-01T09:15:00"})");
}

}  // namespace
