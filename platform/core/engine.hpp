// The engine: clocks, timed calls, routines, input routing, the frame loop and
// the services every behaviour reaches through eng::engine().
//
// One frame, in this order (written down once, here):
//   1. clocks advance (scaled by the time scale) and the frame counter rises
//   2. results posted from other threads run
//   3. start() of every behaviour that woke and has not started (priority, then scene order)
//   4. input: pointer press, drag and release are routed (UI first, then colliders);
//      then the starts of anything the taps created
//   5. update() of every active, enabled behaviour, in scene order
//   6. timed calls that are due
//   7. routines whose wait is over
//   8. engine systems (tweens, animators, particles)
//   9. lateUpdate()
//  10. end of frame: destroys, then a pending scene load
//  11. the backend draws
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"

namespace eng {

class Engine;
class Prefs;

struct Time {
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;
    float timeScale = 1;          // 0 freezes game time
    uint64_t frameCount = 0;
};

// Local date and time of the device; tests inject their own.
struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    // 100-nanosecond ticks since 0001-01-01 00:00 (the phone platform's tick unit).
    int64_t ticks() const;
    static DateTime fromTicks(int64_t ticks);
    int dayOfWeek() const;  // 0 = Sunday
    std::string iso8601() const;
    static bool parseIso8601(const std::string& text, DateTime& out);
    bool operator==(const DateTime&) const = default;
};

class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual DateTime now() const = 0;
};

class SystemDeviceClock final : public DeviceClock {
public:
    DateTime now() const override;
};

// A settable clock for tests.
class FixedDeviceClock final : public DeviceClock {
public:
    explicit FixedDeviceClock(DateTime t) : now_(t) {}
    DateTime now() const override { return now_; }
    void set(DateTime t) { now_ = t; }
    void advanceSeconds(double s) { now_ = DateTime::fromTicks(now_.ticks() + static_cast<int64_t>(s * 1e7)); }

private:
    DateTime now_;
};

// The one random source; seed it for repeatable runs.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    int range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    float range(float minInclusive, float maxInclusive);
    float value() { return range(0.f, 1.f); }

private:
    std::mt19937_64 gen_;
};

// Input events as a backend delivers them.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Back, FocusLost, FocusGained, Quit, Text, Key, Wheel } kind;
    Vec2 screen;         // pixels, origin top-left (Wheel: where the pointer is)
    std::string text{};  // Text: typed UTF-8; "\b" is backspace, "\n" is enter
    char key = 0;        // Key: the key's character (letters lower case)
    Vec2 wheel{0, 0};    // Wheel: notches turned; y > 0 away from the user, x > 0 to the right
};

// An orthographic camera: the world point at the screen centre and half the
// visible world height.
struct CameraView {
    Vec2 center{0, 0};
    float halfHeight = 5;
};

// The UI layer answers first for a pointer; a module registers itself here.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // Returns true when the UI took the press (blocking the world below).
    virtual bool pointerDown(Vec2 screen) = 0;
    virtual void pointerMove(Vec2 screen) = 0;
    virtual void pointerUp(Vec2 screen) = 0;
    // A mouse wheel turned over this screen point, in notches.
    virtual void wheel(Vec2 screen, Vec2 notches) {}
};

// Per-frame systems of engine modules (tweens, animators...), run at step 8.
class System {
public:
    virtual ~System() = default;
    virtual void update(Engine& engine) = 0;
    virtual void clear() {}  // drop everything (scene change for non-kept objects is up to the system)
};

// What a backend does for the engine: events, frame time, screen, drawing.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Real seconds since the previous frame (headless: the fixed frame time).
    virtual double frameSeconds() = 0;
    virtual Vec2 screenSize() const = 0;
    virtual void render(Engine& engine) = 0;
    virtual bool headless() const = 0;
};

struct EngineConfig {
    std::filesystem::path contentDir;
    std::vector<std::filesystem::path> assetRoots;  // searched after contentDir
    std::filesystem::path saveDir;  // preferences and save files
    uint64_t seed = 5489u;
    bool multiTouch = false;
};

class Engine {
public:
    Engine(Backend& backend, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame.
    void step();
    // Runs frames until quit() or the backend reports a quit.
    void run();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Time time;
    Random random;
    SceneManager& scenes() { return *scenes_; }
    Prefs& prefs() { return *prefs_; }
    Backend& backend() { return backend_; }
    const EngineConfig& config() const { return config_; }
    DeviceClock& deviceClock() { return *deviceClock_; }
    void setDeviceClock(std::unique_ptr<DeviceClock> clock) { deviceClock_ = std::move(clock); }

    // Assets: a file of a kind ("picture", "sound"...) by name, searched in the
    // content folder and then in the asset roots.
    std::filesystem::path assetPath(const std::string& kind, const std::string& name) const;
    void addAssetKind(const std::string& kind, std::string folder, std::vector<std::string> extensions);
    bool assetKindKnown(const std::string& kind) const;
    // Asset folders of mounted content packages, searched after the asset roots
    // while mounted (each add is undone by one remove).
    void addMountedAssetRoot(const std::filesystem::path& root);
    void removeMountedAssetRoot(const std::filesystem::path& root);

    // Input state for per-frame queries.
    bool backPressed() const { return backPressed_; }
    bool pointerDown() const { return pointerDownFrame_; }      // pressed this frame
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUpFrame_; }          // released this frame
    Vec2 pointerPosition() const { return pointerPos_; }        // screen pixels
    // Text typed this frame (UTF-8, "\b" for backspace, "\n" for enter), for input fields.
    const std::string& typedText() const { return typedText_; }
    // True during the frame in which the key with this character was pressed
    // (letters in either case).
    bool keyPressed(char key) const;
    void setMultiTouch(bool on) { config_.multiTouch = on; }
    bool multiTouch() const { return config_.multiTouch; }
    void setPointerTarget(PointerTarget* ui) { ui_ = ui; }

    // Camera and physics queries.
    CameraView camera;
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    // Topmost collider (by draw order) at a world point.
    Behaviour* colliderAt(Vec2 world, int layerMask = -1) const;
    // First collider hit from origin along a direction, filtered by layer mask and tag.
    Behaviour* raycast(Vec2 origin, Vec2 direction, float distance, int layerMask = -1, const std::string& tag = "") const;

    // Thread-safe: runs fn on the game thread at the start of the next frame.
    void post(std::function<void()> fn);

    // Engine modules.
    void addSystem(System* system);
    void removeSystem(System* system);

    // Timed calls and routines (reach them through Behaviour).
    void addTimedCall(Behaviour& owner, std::string method, double delay, double interval);
    void cancelTimedCalls(const Behaviour& owner, std::string_view method, bool all);
    bool hasTimedCall(const Behaviour& owner, std::string_view method, bool any) const;
    RoutineHandle startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutines(const Behaviour* owner, const Object* subtree);
    size_t routineCount() const { return routines_.size(); }

    // Structural changes queued for the end of the frame.
    void queueDestroy(Object* object, double delay);
    void queueDestroy(Behaviour* behaviour);
    void markStructureChanged() {
        structureDirty_ = true;
        ++structureStamp_;
    }
    void noteAwoken(Behaviour& b);  // a behaviour woke: it starts before its first frame

    // Application focus and quit, as the backend reports them.
    void applicationPause(bool paused);
    void applicationQuit();

private:
    struct TimedCall;
    struct RoutineEntry;
    void dispatchInput(const InputEvent& e);
    void runStarts();
    void runTimedCalls();
    void runRoutines();
    void endOfFrame();
    void rebuildUpdateList();
    bool resumeRoutine(RoutineEntry& entry);
    void sweepRoutines();
    template <class F> void forEachLiveBehaviour(F&& f);

    Backend& backend_;
    EngineConfig config_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<DeviceClock> deviceClock_;
    struct AssetKind { std::string folder; std::vector<std::string> extensions; };
    std::map<std::string, AssetKind, std::less<>> assetKinds_;
    // Paths found so far, by kind and name: a customer's sounds and animations
    // are looked up at each spawn, and the disk need not be asked again.
    mutable std::mutex assetPathsMutex_;
    mutable std::map<std::pair<std::string, std::string>, std::filesystem::path, std::less<>> assetPaths_;
    std::vector<std::filesystem::path> mountedRoots_;  // content packages' asset folders; under the same lock
    bool quitRequested_ = false;

    std::vector<InputEvent> events_;
    bool backPressed_ = false, pointerDownFrame_ = false, pointerHeld_ = false, pointerUpFrame_ = false;
    std::string keysPressed_;  // this frame's keys, letters lower case
    Vec2 pointerPos_;
    std::string typedText_;
    PointerTarget* ui_ = nullptr;
    bool uiOwnsPointer_ = false;
    Ref<Object> pressedObject_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;

    std::vector<System*> systems_;
    std::vector<std::unique_ptr<TimedCall>> timedCalls_;
    uint64_t nextCallId_ = 1;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;
    bool iteratingRoutines_ = false;

    std::vector<Ref<Behaviour>> toStart_;
    std::vector<Behaviour*> updateList_;      // behaviours whose class has an update, in scene order
    std::vector<Behaviour*> lateUpdateList_;  // and a lateUpdate
    bool structureDirty_ = true;
    uint64_t structureStamp_ = 1;  // rises with every markStructureChanged
    // The stamps at which every behaviour left in toStart_ was found waiting.
    uint64_t startsStamp_ = 0, startsTreeGeneration_ = 0;
    struct DelayedDestroy { Ref<Object> object; double at; };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Behaviour>> destroyBehaviourQueue_;
};

// Modules that need set-up per engine (font tables, asset kinds) register a hook
// once; every engine made afterwards runs the hooks at the end of its constructor.
void addEngineStartHook(std::function<void(Engine&)> hook);

// The running engine (one at a time; tests make a fresh one per case).
Engine& engine();
bool hasEngine();

}  // namespace eng
