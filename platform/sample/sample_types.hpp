// The engine's own sample behaviours: a spawner that copies a template on a
// timed call and runs a routine, a tap counter, and a coin that removes itself
// when tapped. The sample scene in content/scenes uses them; tests and the
// benchmarks keep them as the engine's fixture.
#pragma once

#include "platform/core/engine.hpp"
#include "platform/core/types.hpp"

namespace eng {

class SampleSpawner : public Behaviour {
public:
    Ref<Object> prefab;
    Ref<Object> copiesParent;
    float interval = 1;
    int maxCount = 3;
    float announceAfter = 2;

    int spawned = 0;
    bool announced = false;

    void start() override;
    void Spawn();
    static void describe(TypeBuilder<SampleSpawner>& t);

private:
    Routine announce();
};

class SampleTapCounter : public Behaviour {
public:
    int taps = 0;
    void onTap() override { ++taps; }
    void Reset() { taps = 0; }
    static void describe(TypeBuilder<SampleTapCounter>& t);
};

class SampleCoin : public Behaviour {
public:
    Ref<Object> shine;  // a child of the coin: copies point at their own child
    int value = 1;
    void onTap() override { destroy(&object()); }
    static void describe(TypeBuilder<SampleCoin>& t);
};

void registerSampleTypes();

}  // namespace eng
