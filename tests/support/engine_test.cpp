/*
 * Describes the test behaviours to the engine's type registry, supplies driver options for the
 * test or the real content, and holds the journal the recorders write to. Both option functions
 * register the types first, so a driver made from them knows these behaviours.
 */
#include "support/engine_test.hpp"

#include "game_register.hpp"

namespace testing_support {

void Recorder::describe(eng::TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label);
    t.method("Ping", &Recorder::Ping);
    t.method("PingWith", &Recorder::PingWith);
}

void Holder::describe(eng::TypeBuilder<Holder>& t) {
    t.field("part", &Holder::part);
    t.field("recorder", &Holder::recorder);
    t.field("outside", &Holder::outside);
    t.field("count", &Holder::count);
    t.field("click", &Holder::click);
    t.field("points", &Holder::points);
}

void registerTestTypes() {
    // Later calls return at once, so each test may ask for options freely.
    static bool done = false;
    if (done) return;
    done = true;
    fk::registerGameTypes();
    eng::registry().add<Recorder>("TestRecorder");
    // Names Recorder as the base type; the order of -100 makes it start first.
    eng::registry().add<EarlyRecorder, Recorder>("TestEarlyRecorder", -100);
    eng::registry().add<Holder>("TestHolder");
}

eng::DriverOptions testContent() {
    registerTestTypes();
    eng::DriverOptions o;
    o.contentDir = FK_TEST_CONTENT_DIR;
    return o;
}

eng::DriverOptions gameContent() {
    registerTestTypes();
    eng::DriverOptions o;
    o.contentDir = FK_SOURCE_CONTENT_DIR;
    o.assetRoots = {FK_GENERATED_DIR};
    o.packagesDir = std::string(FK_GENERATED_DIR) + "/packages";
    return o;
}

// Created on first use and kept for the whole process, so entries stay until a caller clears them.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

}  // namespace testing_support
