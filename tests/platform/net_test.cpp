// The network services: the reachability answer (forced, from the
// environment, and the system's own report) and the address opener's filter,
// which records instead of opening on a headless engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/test_driver.hpp"
#include "platform/net/reachability.hpp"
#include "platform/net/url_opener.hpp"
#include "support/engine_test.hpp"

namespace {

// Reachability rests on state shared by the whole process, namely an environment variable and an
// override, so each test that changes them holds an EnvGuard to undo it. The address opener also
// keeps a shared list, of the addresses it accepted, which its fixture empties before and after
// each test. Both kinds of test can then run in any order.
class EnvGuard {
public:
    EnvGuard() {
        // The text is copied because a later setenv may invalidate the pointer. had_ tells a
        // variable that was set to nothing from one that was not set.
        if (const char* v = std::getenv("FOURKITCHENS_NETWORK")) saved_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_)
            setenv("FOURKITCHENS_NETWORK", saved_.c_str(), 1);
        else
            unsetenv("FOURKITCHENS_NETWORK");
        // The override is cleared, not put back to an earlier value.
        eng::setReachabilityOverride(std::nullopt);
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST(Reachability, TheOverrideWinsOverTheEnvironment) {
    EnvGuard guard;
    // The two sources disagree in both halves of the test, so each result shows which of them
    // answered.
    setenv("FOURKITCHENS_NETWORK", "offline", 1);
    eng::setReachabilityOverride(true);
    EXPECT_TRUE(eng::networkReachable());
    setenv("FOURKITCHENS_NETWORK", "online", 1);
    eng::setReachabilityOverride(false);
    EXPECT_FALSE(eng::networkReachable());
}

TEST(Reachability, TheEnvironmentAnswersWithoutAnOverride) {
    EnvGuard guard;
    eng::setReachabilityOverride(std::nullopt);
    setenv("FOURKITCHENS_NETWORK", "offline", 1);
    EXPECT_FALSE(eng::networkReachable());
    setenv("FOURKITCHENS_NETWORK", "online", 1);
    EXPECT_TRUE(eng::networkReachable());
}

TEST(Reachability, AnUnknownEnvironmentValueLeavesItToTheSystem) {
    EnvGuard guard;
    eng::setReachabilityOverride(std::nullopt);
    unsetenv("FOURKITCHENS_NETWORK");
    // The system's answer depends on the machine, so it is read first with the variable unset and
    // then used as the expected value.
    const bool system = eng::networkReachable();
    setenv("FOURKITCHENS_NETWORK", "maybe", 1);
    EXPECT_EQ(eng::networkReachable(), system);
}

class UrlOpener : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::registerTestTypes();
        eng::clearOpenedUrls();
    }
    void TearDown() override { eng::clearOpenedUrls(); }
    eng::TestDriver driver_{testing_support::testContent()};
};

TEST_F(UrlOpener, RecordsWebAndMailAddressesWhenHeadless) {
    // The upper-case scheme must be accepted, and the comparison below requires each address to be
    // recorded in order and exactly as given.
    const std::vector<std::string> good = {
        "http://fourkitchens.example/", "https://store.example/app?id=1&x=2",
        "HTTPS://store.example/Upper", "mailto:support@fourkitchens.example?subject=Hi%20there"};
    for (const auto& address : good) EXPECT_TRUE(eng::openUrl(address)) << address;
    EXPECT_EQ(eng::openedUrls(), good);
}

TEST_F(UrlOpener, RefusesEverythingElse) {
    // Many rows are close to valid: a single slash, a scheme with nothing after it, a leading
    // dash, a line break inside and a missing scheme. Searching for https somewhere in the text
    // would let some of them through.
    for (const std::string address :
         {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://files.example/", "http:/half", "https://",
          "mailto:", "-https://x.example", "https://x.example/\n--flag", "store.example/app"}) {
        EXPECT_FALSE(eng::openUrl(address)) << address;
    }
    EXPECT_TRUE(eng::openedUrls().empty());
}

}  // namespace
