/*
 * Registers the test components and the names by which content reaches their fields and methods;
 * animContent does so before it returns driver options, so scenes can use them.
 */
#include "anim_test_types.hpp"

#include "platform/anim/animator.hpp"

namespace anim_testing {

void TestTint::describe(eng::TypeBuilder<TestTint>& t) {
    t.field("color", &TestTint::color);
    t.field("sprite", &TestTint::picture);
}

void EventSink::GoIdle() {
    // Recorded before Play changes the state, so the call is noted even without an animator.
    calls.push_back("GoIdle");
    if (auto* a = get<eng::Animator>()) a->Play("Closed");
}

void EventSink::describe(eng::TypeBuilder<EventSink>& t) {
    t.method("Hit", &EventSink::Hit);
    t.method("Count", &EventSink::Count);
    t.method("GoIdle", &EventSink::GoIdle);
}

void registerAnimTestTypes() {
    // The guard lets every test ask for the types while the registry gets each name once.
    static bool done = false;
    if (done) return;
    done = true;
    testing_support::registerTestTypes();
    eng::registry().add<TestTint>("AnimTestTint");
    eng::registry().add<EventSink>("AnimEventSink");
}

eng::DriverOptions animContent() {
    registerAnimTestTypes();
    return testing_support::testContent();
}

}  // namespace anim_testing
