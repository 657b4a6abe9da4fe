// The hub's sample scenes on the game's content, with the null mixer, a fresh
// save folder and the analytics log cleared: shared by the hub and overlay tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/sound/mixer.hpp"
#include "platform/storage/prefs.hpp"
#include "state/loading.hpp"
#include "state/register_localization.hpp"
#include "state/register_ui_hub.hpp"
#include "state/ui_controller.hpp"
#include "state_test_support.hpp"

namespace state_tests {

constexpr const char* HubScene = "UiHubSample";
constexpr const char* NextScene = "UiHubSampleNext";

class HubFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fk::registerLocalizationTypes();
        fk::registerUiHubTypes();
        eng::setMixer(nullptr);
    }
    void TearDown() override {
        driver_.reset();
        eng::setMixer(nullptr);
        eng::analytics().clear();
    }

    // Starts the game on `scene` with sound on; logs start empty.
    void start(const std::string& scene = HubScene, eng::DriverOptions options = {}) {
        driver_.reset();  // one engine at a time
        if (options.contentDir.empty()) options = savedIn(folder_.path());
        driver_ = std::make_unique<eng::TestDriver>(options);
        driver_->engine().prefs().setFloat("Sound", 1);
        ASSERT_TRUE(driver_->loadScene(scene));
        for (const auto& e : driver_->engine().scenes().lastReport().errors) ADD_FAILURE() << e;
        eng::nullMixer()->clearLog();
        eng::analytics().clear();
    }

    eng::TestDriver& driver() { return *driver_; }
    eng::Engine& engine() { return driver_->engine(); }
    std::string activeScene() { return engine().scenes().activeName(); }
    fk::UIcontroller& hub() {
        fk::UIcontroller* h = fk::UIcontroller::_uiController.get();
        EXPECT_NE(h, nullptr);
        return *h;
    }
    eng::Object& object(const std::string& path) {
        eng::Object* o = driver_->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    // Button clicks heard since the log was last cleared.
    static int clicks() {
        int n = 0;
        for (const auto& e : eng::nullMixer()->log())
            if (e.kind == eng::SoundLogEntry::Kind::Play && e.clip == "click") ++n;
        return n;
    }

    TempFolder folder_;
    ConstantsGuard constants_;
    std::unique_ptr<eng::TestDriver> driver_;
};

}  // namespace state_tests
