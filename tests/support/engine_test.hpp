// Shared helpers of the engine tests: a driver on the test content or the real
// content, and small behaviours that record what happened to them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/types.hpp"
#include "platform/headless/test_driver.hpp"

namespace testing_support {

// Every test type is registered once per process, together with the game's.
void registerTestTypes();

eng::DriverOptions testContent();   // tests/content
eng::DriverOptions gameContent();   // content/ plus the generated pictures and sounds

// A journal that recording behaviours write to: "Name.callback".
std::vector<std::string>& journal();

class Recorder : public eng::Behaviour {
public:
    std::string label = "R";
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        if (!updatedOnce) note("update");
        updatedOnce = true;
    }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void Ping() { note("Ping"); }
    void PingWith(int n) { note("Ping" + std::to_string(n)); }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
    bool updatedOnce = false;
    static void describe(eng::TypeBuilder<Recorder>& t);
};

// Same as Recorder, but starts before everything else.
class EarlyRecorder : public Recorder {};

// Holds references into its own tree and out of it, for copy tests.
class Holder : public eng::Behaviour {
public:
    eng::Ref<eng::Object> part;
    eng::Ref<Recorder> recorder;
    eng::Ref<eng::Object> outside;
    int count = 0;
    eng::MethodCall click;
    std::vector<eng::Vec2> points;
    static void describe(eng::TypeBuilder<Holder>& t);
};

}  // namespace testing_support
