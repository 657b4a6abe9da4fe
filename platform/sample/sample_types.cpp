/*
 * Implements the sample behaviours and lists their fields and methods by name for the type
 * registry. The spawner runs two things side by side from start(): a repeating call that makes
 * copies, and a routine that waits and then sets a flag.
 */
#include "platform/sample/sample_types.hpp"

#include "platform/core/world2d.hpp"

namespace eng {

void SampleSpawner::start() {
    invokeRepeating("Spawn", interval, interval);
    startRoutine(announce());
}

void SampleSpawner::Spawn() {
    // With maxCount 3 the first three calls place copies at x 0, 1.5 and 3; the fourth finds
    // spawned at 3 and ends the repetition. An unset prefab ends it at the first call.
    if (spawned >= maxCount || !prefab) {
        cancelInvoke("Spawn");
        return;
    }
    Object* copy = instantiate(*prefab, copiesParent.get());
    copy->setLocalPosition({static_cast<float>(spawned) * 1.5f, 0, 0});
    ++spawned;
}

Routine SampleSpawner::announce() {
    co_await seconds(announceAfter);
    announced = true;
}

void SampleSpawner::describe(TypeBuilder<SampleSpawner>& t) {
    t.field("prefab", &SampleSpawner::prefab);
    t.field("copiesParent", &SampleSpawner::copiesParent);
    t.field("interval", &SampleSpawner::interval);
    t.field("maxCount", &SampleSpawner::maxCount);
    t.field("announceAfter", &SampleSpawner::announceAfter);
    t.method("Spawn", &SampleSpawner::Spawn);
}

void SampleTapCounter::describe(TypeBuilder<SampleTapCounter>& t) {
    t.field("taps", &SampleTapCounter::taps);
    t.method("Reset", &SampleTapCounter::Reset);
}

void SampleCoin::describe(TypeBuilder<SampleCoin>& t) {
    t.field("shine", &SampleCoin::shine);
    t.field("value", &SampleCoin::value);
}

void registerSampleTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerCoreTypes();
    registry().add<SampleSpawner>("SampleSpawner");
    registry().add<SampleTapCounter>("SampleTapCounter");
    registry().add<SampleCoin>("SampleCoin");
}

}  // namespace eng
