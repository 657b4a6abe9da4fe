/*
 * Runs a game one frame at a time and owns what lasts between frames: clocks, scenes, saved
 * preferences, asset paths, timed calls and coroutines. Each step() advances time, runs work
 * posted from other threads, starts new behaviours, hands out input, updates, then destroys and
 * loads at the end and renders. Behaviours are mostly held through Ref, which turns null when its
 * target is gone, because nearly any callback may destroy, add or disable others. For the same
 * reason stopping and destroying mostly just mark or queue, and the lists are cleaned up at set
 * points. The first part converts dates to and from ticks using day counts.
 */
#include "platform/core/engine.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/core/content_package.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_asset.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/prefs.hpp"

namespace eng {

namespace {
// Set early in the constructor and cleared last in the destructor, so engine() works inside start
// hooks and while objects are being torn down.
Engine* g_engine = nullptr;
constexpr double kMaxFrameSeconds = 0.25;  // a long stall does not become one giant game step
}  // namespace

Engine& engine() {
    if (!g_engine) throw std::logic_error("no engine is running");
    return *g_engine;
}
bool hasEngine() { return g_engine != nullptr; }

namespace {
// A static inside a function is built on first use, so hooks can be added from static initialisers
// in other source files whatever order those run in.
std::vector<std::function<void(Engine&)>>& startHooks() {
    static std::vector<std::function<void(Engine&)>> hooks;
    return hooks;
}
}  // namespace

// Hooks run in the constructor and stay in the list: one added while an engine is running takes
// effect only for the next engine.
void addEngineStartHook(std::function<void(Engine&)> hook) { startHooks().push_back(std::move(hook)); }

// ---- date and time ----

namespace {
// Days from 0001-01-01 (proleptic Gregorian), after Howard Hinnant's civil-date algorithm.
int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    y -= m <= 2;
    // An era is 400 years, always 146097 days. The -399 makes the division round down for negative
    // years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    // The 153 is the length of five months from March, which repeats the 31, 30, 31, 30, 31
    // pattern.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 4 * 146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}
constexpr int64_t kDaysTo1970 = 719162;  // 0001-01-01 to 1970-01-01
// A tick is 100 nanoseconds, so a millisecond is 10,000 ticks.
constexpr int64_t kTicksPerSecond = 10'000'000;
}  // namespace

// Counts from midnight of 0001-01-01 with the fields taken as they stand; no time zone is applied.
// 1970-01-01 00:00:00 gives 719162 * 86400 * 10,000,000 = 621355968000000000.
int64_t DateTime::ticks() const {
    int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return secs * kTicksPerSecond + static_cast<int64_t>(millisecond) * 10'000;
}

// The inverse of ticks(), except that anything finer than a millisecond is dropped. Expects zero
// or more ticks, since / and % round towards zero.
DateTime DateTime::fromTicks(int64_t ticks) {
    int64_t secs = ticks / kTicksPerSecond;
    int ms = static_cast<int>((ticks % kTicksPerSecond) / 10'000);
    int64_t days = secs / 86400 - kDaysTo1970;
    int64_t rem = secs % 86400;
    // civil_from_days
    days += 719468;
    // The shift above makes day 0 the first of March of year 0, matching the March-based years of
    // daysFromCivil().
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. Without that the last day of an era, doe
    // 146096, would give year 400; with it, (146096 - 100 + 4 - 1) / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months since March, 0 to 11. Day 306 gives (1530 + 2) / 153 = 10, then d = 306 - 306 + 1 = 1
    // and m = 1, which is 1 January.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    DateTime t;
    // January and February were counted with the previous year, so they get one back.
    t.year = static_cast<int>(y + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = ms;
    return t;
}

// 0 is Sunday. Day 0 gives 11 % 7 = 4, Thursday. Adding 11 rather than 4 keeps dates before 1970
// positive: 1969-12-31 is -1 + 11 = 10, and 10 % 7 = 3, Wednesday.
int DateTime::dayOfWeek() const {
    int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

std::string DateTime::iso8601() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

// Needs all six numbers with a 'T' or a space between date and time. Text after the seconds, such
// as a fraction or a zone mark, is not read. `out` is written only on success.
bool DateTime::parseIso8601(const std::string& text, DateTime& out) {
    DateTime t;
    char sep = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &t.year, &t.month, &t.day, &sep, &t.hour, &t.minute, &t.second);
    if (n != 7 || (sep != 'T' && sep != ' ')) return false;
    // Second 60 is let through because ISO 8601 allows it for a leap second.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60) return false;
    out = t;
    return true;
}

DateTime SystemDeviceClock::now() const {
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    // The local calendar time is the same for every ask within one second; the
    // countdowns ask each frame, and the time zone conversion is the dear part.
    thread_local std::time_t lastSecond = -1;
    // Kept per thread, so the cached second and its calendar fields need no lock and cannot be
    // mixed up between threads.
    thread_local std::tm tm{};
    if (tt != lastSecond) {
        localtime_r(&tt, &tm);
        lastSecond = tt;
    }
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Comes from the same reading of the clock as the seconds, so the two cannot disagree across a
    // second boundary.
    t.millisecond = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

// `hi` is left out: range(0, 3) gives 0, 1 or 2. The standard distribution includes both ends,
// hence hi - 1. An empty or reversed range returns `lo` without drawing a number, so the seeded
// sequence does not move on.
int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(gen_);
}

// ---- engine ----

struct Engine::TimedCall {
    uint64_t id;
    Ref<Behaviour> owner;
    std::string method;
    // In game time (time.time), so a time scale of 0 holds the call back.
    double due;
    double interval;  // < 0: once
    // Only a mark: runTimedCalls() holds plain pointers to entries while it works, so it alone
    // erases them.
    bool cancelled = false;
};

// A started coroutine and what it is waiting for. Each entry is allocated on its own because the
// coroutine's promise points at `wait` and `leaf`, which must not move when the list grows.
struct Engine::RoutineEntry {
    uint64_t id;
    Ref<Behaviour> owner;
    Routine::Handle top;
    // The coroutine that is actually resumed. It begins as `top`, and the promise can change it
    // through its pointer.
    std::coroutine_handle<> leaf;
    RoutineWait wait;
    // The frame of the last resume; the routine is not continued again within that frame.
    uint64_t waitFrame = 0;
    double waitUntil = 0;
    // True while the coroutine is on the call stack, when destroying its frame would be undefined
    // behaviour.
    bool running = false;
    bool stopped = false;
};

Engine::Engine(Backend& backend, EngineConfig config) : backend_(backend), config_(std::move(config)) {
    random.seed(config_.seed);
    if (g_engine) throw std::logic_error("only one engine may run at a time");
    // From here on engine() answers, which the start hooks at the end may rely on.
    g_engine = this;
    registerCoreTypes();
    scenes_ = std::make_unique<SceneManager>(config_.contentDir);
    scenes_->setBackgroundLoadsFollowFrames(backend_.headless());
    if (!config_.saveDir.empty()) std::filesystem::create_directories(config_.saveDir);
    setPackageCacheFolder(config_.saveDir.empty() ? std::filesystem::path() : config_.saveDir / "PackageCache");
    prefs_ = std::make_unique<Prefs>(config_.saveDir.empty() ? std::filesystem::path() : config_.saveDir / "prefs.json");
    deviceClock_ = std::make_unique<SystemDeviceClock>();
    addAssetKind("picture", "pictures", {".png"});
    addAssetKind("sound", "sounds", {".wav", ".ogg"});
    // Every engine starts from its own content's layers (or just "Default").
    sortingLayers().set({"Default"});
    // A missing file is fine. A broken one is logged and throws before set() is reached, so
    // "Default" stays the only layer.
    std::ifstream layers(config_.contentDir / "sorting_layers.json");
    if (layers) {
        try {
            Json j = Json::parse(layers);
            sortingLayers().set(j.at("layers").get<std::vector<std::string>>());
        } catch (const std::exception& e) {
            logError("sorting_layers.json: ", e.what());
        }
    }
    // Hooks run last, when scenes, preferences, the device clock and the built-in asset kinds are
    // in place.
    for (auto& hook : startHooks()) hook(*this);
}

Engine::~Engine() {
    // Routines first: their frames may refer to the behaviours that are about to go.
    for (auto& r : routines_)
        if (r->top) r->top.destroy();
    routines_.clear();
    timedCalls_.clear();
    // Objects are torn down before the flush below, so preferences changed by their handlers are
    // still written.
    if (Scene* s = scenes_->active())
        for (Object* root : s->roots()) ObjectAccess::tearDown(*root);
    if (Scene* k = scenes_->kept())
        for (Object* root : k->roots()) ObjectAccess::tearDown(*root);
    prefs_->flush();
    syncSavedFiles();
    scenes_.reset();
    detail::collectMoves = false;  // the next engine's visibility pass starts afresh
    clearMovedObjects();
    g_engine = nullptr;
}

// Adding a known kind again replaces it. Remembered paths are dropped because they may come from
// the old folder or extensions.
void Engine::addAssetKind(const std::string& kind, std::string folder, std::vector<std::string> extensions) {
    assetKinds_[kind] = AssetKind{std::move(folder), std::move(extensions)};
    std::lock_guard lock(assetPathsMutex_);
    assetPaths_.clear();
}

bool Engine::assetKindKnown(const std::string& kind) const { return assetKinds_.count(kind) != 0; }

// Looks in the game's content first, then the configured extra roots, then mounted packages; the
// first file found wins, which is why a package cannot replace a built-in asset. An unknown kind,
// a refused name or a missing file gives an empty path.
std::filesystem::path Engine::assetPath(const std::string& kind, const std::string& name) const {
    auto it = assetKinds_.find(kind);
    // A name may not leave its root: ".." is refused anywhere in it, and joining a path with an
    // absolute name would discard the root altogether.
    if (it == assetKinds_.end() || name.empty() || name.find("..") != std::string::npos || name.front() == '/') return {};
    std::pair<std::string, std::string> key{kind, name};
    std::vector<std::filesystem::path> roots{config_.contentDir};
    roots.insert(roots.end(), config_.assetRoots.begin(), config_.assetRoots.end());
    {
        std::lock_guard lock(assetPathsMutex_);
        if (auto found = assetPaths_.find(key); found != assetPaths_.end()) return found->second;
        roots.insert(roots.end(), mountedRoots_.begin(), mountedRoots_.end());
    }
    // The roots were copied under the lock, so the slow disk checks run without holding up other
    // threads.
    for (const auto& root : roots) {
        std::filesystem::path base = root / it->second.folder / name;
        std::error_code ec;
        std::filesystem::path found;
        // A name with an extension is first tried as it stands. After that each extension is
        // appended, not swapped in, so "coin" becomes "coin.png" and "level1.5" becomes
        // "level1.5.png".
        if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) found = base;
        for (size_t i = 0; found.empty() && i < it->second.extensions.size(); ++i) {
            std::filesystem::path p = base;
            p += it->second.extensions[i];
            if (std::filesystem::is_regular_file(p, ec)) found = p;
        }
        if (!found.empty()) {
            // Only what exists is kept: an asset missing now may be there later.
            std::lock_guard lock(assetPathsMutex_);
            assetPaths_.emplace(std::move(key), found);
            return found;
        }
    }
    return {};
}

// Remembered paths stay: misses are never kept and mounted roots are searched last, so a new root
// cannot change an answer already found.
void Engine::addMountedAssetRoot(const std::filesystem::path& root) {
    {
        std::lock_guard lock(assetPathsMutex_);
        mountedRoots_.push_back(root);
    }
    clearSpriteInfoCache();
}

// Removes one entry, so a root added twice needs removing twice. A root that is not in the list
// changes nothing.
void Engine::removeMountedAssetRoot(const std::filesystem::path& root) {
    {
        std::lock_guard lock(assetPathsMutex_);
        auto it = std::find(mountedRoots_.begin(), mountedRoots_.end(), root);
        if (it == mountedRoots_.end()) return;
        mountedRoots_.erase(it);
        assetPaths_.clear();  // nothing found under the root may be found again
    }
    clearSpriteInfoCache();
}

// camera.halfHeight is half the screen's height in world units, and y is flipped because screen y
// grows downwards. With halfHeight 5 on a screen 1000 high, a pixel is 0.01 units, so 100 pixels
// above the middle is 1 unit above the camera centre. A screen of no height gives the centre.
Vec2 Engine::screenToWorld(Vec2 s) const {
    Vec2 size = backend_.screenSize();
    float unitsPerPixel = size.y > 0 ? 2 * camera.halfHeight / size.y : 0;
    return {camera.center.x + (s.x - size.x / 2) * unitsPerPixel, camera.center.y - (s.y - size.y / 2) * unitsPerPixel};
}

// The inverse of screenToWorld(); a camera with no height puts everything at the middle of the
// screen.
Vec2 Engine::worldToScreen(Vec2 w) const {
    Vec2 size = backend_.screenSize();
    float pixelsPerUnit = camera.halfHeight > 0 ? size.y / (2 * camera.halfHeight) : 0;
    return {size.x / 2 + (w.x - camera.center.x) * pixelsPerUnit, size.y / 2 - (w.y - camera.center.y) * pixelsPerUnit};
}

namespace {
// Colliders in scene order, so that equal draw orders go to the one drawn last.
std::vector<Collider2D*> liveColliders(int layerMask) {
    std::vector<Collider2D*> out;
    // Bit n of the mask admits layer n, so layer 3 needs the bit of value 8.
    for (Collider2D* c : findAll<Collider2D>(false))
        if (c->enabled() && (layerMask & (1 << c->object().layer))) out.push_back(c);
    return out;
}
}  // namespace

Behaviour* Engine::colliderAt(Vec2 world, int layerMask) const {
    Collider2D* best = nullptr;
    long long bestOrder = 0;
    for (Collider2D* c : liveColliders(layerMask)) {
        if (!c->contains(world)) continue;
        long long order = c->drawOrder();
        // `best` is tested first so that a collider with a negative draw order can still win; >=
        // lets a later one take a tie.
        if (!best || order >= bestOrder) {
            best = c;
            bestOrder = order;
        }
    }
    return best;
}

// Returns the nearest collider hit within `distance`, which is inclusive, or nullptr. The
// direction is scaled to length 1 so that `t` is in world units; a zero direction hits nothing. A
// negative `t` counts as a miss.
Behaviour* Engine::raycast(Vec2 origin, Vec2 direction, float distance, int layerMask, const std::string& tag) const {
    float len = direction.length();
    if (len <= 0) return nullptr;
    Vec2 dir = direction / len;
    Collider2D* best = nullptr;
    float bestT = distance;
    for (Collider2D* c : liveColliders(layerMask)) {
        if (!tag.empty() && c->object().tag != tag) continue;
        float t = c->rayHit(origin, dir);
        if (t >= 0 && t <= bestT) {
            best = c;
            bestT = t;
        }
    }
    return best;
}

// May be called from any thread; the function runs on the game thread at the start of the next
// step().
void Engine::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

// Adding a system twice has no effect. The pointer is not owned, so a system must be removed
// before it is destroyed.
void Engine::addSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::removeSystem(System* system) { std::erase(systems_, system); }

// ---- timed calls ----

void Engine::addTimedCall(Behaviour& owner, std::string method, double delay, double interval) {
    // Checked now, so that a misspelt name is reported where the call is made rather than when it
    // falls due.
    if (!owner.type().method(method)) {
        logWarning("no method '", method, "' on ", owner.typeName(), " (", owner.object().path(), "); timed call ignored");
        return;
    }
    auto call = std::make_unique<TimedCall>();
    call->id = nextCallId_++;
    call->owner = &owner;
    call->method = std::move(method);
    // A negative delay counts as none. A call added with no delay by another timed call waits for
    // the next frame, as the due ones have already been gathered.
    call->due = time.time + std::max(0.0, delay);
    call->interval = interval;
    timedCalls_.push_back(std::move(call));
}

void Engine::cancelTimedCalls(const Behaviour& owner, std::string_view method, bool all) {
    for (auto& c : timedCalls_)
        if (c->owner.get() == &owner && (all || c->method == method)) c->cancelled = true;
}

bool Engine::hasTimedCall(const Behaviour& owner, std::string_view method, bool any) const {
    for (const auto& c : timedCalls_)
        if (!c->cancelled && c->owner.get() == &owner && (any || c->method == method)) return true;
    return false;
}

void Engine::runTimedCalls() {
    // Gathered before anything runs, because the methods may add calls. The entries are allocated
    // one by one, so these pointers survive growth of the list.
    std::vector<TimedCall*> due;
    for (auto& c : timedCalls_)
        if (!c->cancelled && c->due <= time.time) due.push_back(c.get());
    // Earliest first; calls due at the same moment keep the order in which they were added.
    std::stable_sort(due.begin(), due.end(), [](const TimedCall* a, const TimedCall* b) { return a->due < b->due; });
    for (TimedCall* c : due) {
        // An earlier call in this same round may have cancelled this one or destroyed its owner.
        if (c->cancelled) continue;
        Behaviour* owner = c->owner.get();
        if (!owner) {
            c->cancelled = true;
            continue;
        }
        // Settled before the call, so the method can schedule itself again or cancel its own
        // repeats. A repeating call runs at most once per frame and catches up later: due at 2
        // with interval 1, at time 4.5 it runs and becomes due at 3, so it runs again next frame.
        // The tiny minimum makes a zero interval move forward.
        if (c->interval < 0) c->cancelled = true;
        else c->due += std::max(c->interval, 1e-6);
        owner->call(c->method);
    }
    std::erase_if(timedCalls_, [](const auto& c) { return c->cancelled || !c->owner; });
}

// ---- routines ----

RoutineHandle Engine::startRoutine(Behaviour& owner, Routine routine) {
    // The routine runs at once, up to its first wait, before the handle is returned. An invalid
    // routine or an inactive owner gives an empty handle.
    if (!routine.valid()) return {};
    if (!owner.object().activeInHierarchy()) {
        logWarning("routine not started: ", owner.object().path(), " is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->top = routine.release();
    entry->top.promise().wait = &entry->wait;
    entry->top.promise().leaf = &entry->leaf;
    entry->leaf = entry->top;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    RoutineHandle handle{raw->id};
    // It may finish or fail on this first run; the handle is returned all the same, and stopping
    // it later finds nothing.
    if (resumeRoutine(*raw)) raw->stopped = true;
    // Erasing while runRoutines() walks the list would shift entries under its index; it sweeps by
    // itself at the end.
    if (!iteratingRoutines_) sweepRoutines();
    return handle;
}

// Continues a routine to its next wait and returns true when it has ended, by finishing or by an
// exception. The old wait is cleared first, then the new one is turned into a time: two game
// seconds asked for at time 10 end at 12. Real seconds ignore the time scale.
bool Engine::resumeRoutine(RoutineEntry& e) {
    e.running = true;
    e.wait = RoutineWait{};
    e.leaf.resume();
    e.running = false;
    e.waitFrame = time.frameCount;
    if (e.wait.kind == RoutineWait::Kind::GameSeconds) e.waitUntil = time.time + e.wait.remaining;
    if (e.wait.kind == RoutineWait::Kind::RealSeconds) e.waitUntil = time.unscaledTime + e.wait.remaining;
    // An exception is kept in the promise, so it is logged here and ends this routine alone
    // instead of breaking the frame.
    if (auto err = e.top.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            logError("routine on ", e.owner ? e.owner->object().path() : std::string("?"), " failed: ", ex.what());
        } catch (...) {
            logError("routine failed");
        }
        return true;
    }
    return e.top.done();
}

// A routine may stop itself: it is marked, and its frame is freed only after it has returned
// control. An id that no longer exists is ignored.
void Engine::stopRoutine(RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id) r->stopped = true;
    if (!iteratingRoutines_) sweepRoutines();
}

// Stops the routines of one behaviour, or of an object and all below it. Those whose owner is
// already gone are stopped in passing.
void Engine::stopRoutines(const Behaviour* owner, const Object* subtree) {
    for (auto& r : routines_) {
        Behaviour* o = r->owner.get();
        if (!o) r->stopped = true;
        else if (owner && o == owner) r->stopped = true;
        else if (subtree && (&o->object() == subtree || o->object().isDescendantOf(subtree))) r->stopped = true;
    }
    if (!iteratingRoutines_) sweepRoutines();
}

void Engine::sweepRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
        // A routine still on the call stack is left for a later sweep.
        if (!r->stopped || r->running) return false;
        if (r->top) r->top.destroy();
        return true;
    });
}

void Engine::runRoutines() {
    iteratingRoutines_ = true;
    size_t n = routines_.size();  // routines started now wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // Refers to the entry itself, so it stays valid if the list grows while the routine runs.
        RoutineEntry& e = *routines_[i];
        if (e.stopped) continue;
        Behaviour* owner = e.owner.get();
        // Deactivating the owner ends its routines for good; they do not resume on reactivation.
        if (!owner || !owner->object().activeInHierarchy()) {
            e.stopped = true;
            continue;
        }
        // A routine started in update() has already run this frame, so it goes on in the next one
        // at the earliest.
        if (time.frameCount <= e.waitFrame) continue;
        bool ready = false;
        switch (e.wait.kind) {
            case RoutineWait::Kind::Frame: ready = true; break;
            case RoutineWait::Kind::GameSeconds: ready = time.time >= e.waitUntil; break;
            case RoutineWait::Kind::RealSeconds: ready = time.unscaledTime >= e.waitUntil; break;
            // The condition is asked anew each frame; a missing one counts as met.
            case RoutineWait::Kind::Until: ready = !e.wait.condition || e.wait.condition(); break;
        }
        if (ready && resumeRoutine(e)) e.stopped = true;
    }
    iteratingRoutines_ = false;
    sweepRoutines();
}

// ---- frame ----

void Engine::noteAwoken(Behaviour& b) {
    toStart_.push_back(Ref<Behaviour>(&b));
    markStructureChanged();
}

void Engine::runStarts() {
    // What is left waits to be enabled or activated (or for its scene to go live):
    // it is looked at again only after a change that could start it.
    if (toStart_.empty() || (startsStamp_ == structureStamp_ && startsTreeGeneration_ == treeGeneration())) return;
    // A start() may create behaviours that need starting too, hence repeated passes. The limit of
    // 8 keeps an endless chain from hanging the frame; the remainder is taken up at the next call.
    for (int pass = 0; pass < 8 && !toStart_.empty(); ++pass) {
        std::vector<Behaviour*> ready;
        std::vector<Ref<Behaviour>> waiting;
        for (auto& r : toStart_) {
            Behaviour* b = r.get();
            if (!b || b->started_) continue;
            if (b->isActiveAndEnabled() && b->object().scene() && b->object().scene()->live()) ready.push_back(b);
            else waiting.push_back(r);  // starts when first enabled and active
        }
        // Put back before any start() runs, so behaviours awoken by those calls are added to the
        // list rather than overwritten.
        toStart_ = std::move(waiting);
        if (ready.empty()) {
            // Nothing has run since the look: the rest waits for the next change.
            startsStamp_ = structureStamp_;
            startsTreeGeneration_ = treeGeneration();
            break;
        }
        // Lower priorities start first; equal ones keep the order in which they awoke.
        std::stable_sort(ready.begin(), ready.end(),
                         [](const Behaviour* a, const Behaviour* b) { return a->type().startPriority < b->type().startPriority; });
        // An earlier start() may destroy or disable a later one, so each is held by Ref and
        // checked again. One disabled meanwhile goes back to waiting.
        std::vector<Ref<Behaviour>> refs(ready.begin(), ready.end());
        for (auto& r : refs) {
            Behaviour* b = r.get();
            if (!b || b->started_) continue;
            if (!b->isActiveAndEnabled()) {
                toStart_.push_back(r);
                continue;
            }
            // Set before the call, so a start() that leads back here cannot run twice.
            b->started_ = true;
            b->start();
        }
        markStructureChanged();
    }
}

// Lists behaviours in tree order, parents before children, leaving out inactive branches and types
// without the method; one with no type information goes in both lists. Being enabled is not
// checked here but in step(), before each call. The plain pointers hold until endOfFrame() frees
// something and marks the structure as changed.
void Engine::rebuildUpdateList() {
    updateList_.clear();
    lateUpdateList_.clear();
    std::function<void(Object&)> walk = [&](Object& o) {
        if (!o.activeSelf()) return;
        for (const auto& b : o.behaviours()) {
            const TypeInfo* type = b->type_;
            if (!type || type->updates) updateList_.push_back(b.get());
            if (!type || type->lateUpdates) lateUpdateList_.push_back(b.get());
        }
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (Object* root : allRootObjects()) walk(*root);
    structureDirty_ = false;
}

void Engine::dispatchInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: {
            if (pointerHeld_ && !config_.multiTouch) break;  // one finger at a time
            pointerDownFrame_ = pointerHeld_ = true;
            pointerPos_ = e.screen;
            pressedObject_.reset();
            // The UI is asked first. If it takes the press, it also gets the moves and the
            // release, and the world gets none of them.
            uiOwnsPointer_ = ui_ && ui_->pointerDown(e.screen);
            if (uiOwnsPointer_) break;
            if (Behaviour* hit = colliderAt(screenToWorld(e.screen))) {
                Object& o = hit->object();
                pressedObject_ = &o;
                // Walked by index because onTap() may add behaviours to this object, which would
                // break an iterator.
                for (size_t i = 0; i < o.behaviours().size(); ++i) {
                    Behaviour* b = o.behaviours()[i].get();
                    if (b->isActiveAndEnabled() && b->started()) b->onTap();
                }
            }
            break;
        }
        case InputEvent::Kind::PointerMove: {
            // The position is followed even with nothing held down; only a held pointer drags.
            pointerPos_ = e.screen;
            if (!pointerHeld_) break;
            if (uiOwnsPointer_) ui_->pointerMove(e.screen);
            else if (Object* o = pressedObject_.get()) {
                PointerEvent pe{e.screen, screenToWorld(e.screen)};
                for (size_t i = 0; i < o->behaviours().size(); ++i) {
                    Behaviour* b = o->behaviours()[i].get();
                    if (b->isActiveAndEnabled()) b->onDrag(pe);
                }
            }
            break;
        }
        case InputEvent::Kind::PointerUp: {
            // A release without an accepted press is dropped.
            if (!pointerHeld_) break;
            pointerHeld_ = false;
            pointerUpFrame_ = true;
            pointerPos_ = e.screen;
            if (uiOwnsPointer_ && ui_) ui_->pointerUp(e.screen);
            else if (Object* o = pressedObject_.get()) {
                PointerEvent pe{e.screen, screenToWorld(e.screen)};
                for (size_t i = 0; i < o->behaviours().size(); ++i) {
                    Behaviour* b = o->behaviours()[i].get();
                    if (b->isActiveAndEnabled()) b->onRelease(pe);
                }
            }
            uiOwnsPointer_ = false;
            pressedObject_.reset();
            break;
        }
        case InputEvent::Kind::Back: backPressed_ = true; break;
        case InputEvent::Kind::FocusLost: applicationPause(true); break;
        case InputEvent::Kind::FocusGained: applicationPause(false); break;
        case InputEvent::Kind::Quit:
            applicationQuit();
            quitRequested_ = true;
            break;
        case InputEvent::Kind::Text: typedText_ += e.text; break;
        case InputEvent::Kind::Wheel:
            pointerPos_ = e.screen;
            if (ui_) ui_->wheel(e.screen, e.wheel);
            break;
        case InputEvent::Kind::Key:
            // Stored in lower case so that keyPressed() ignores case. The cast matters: passing a
            // negative char to tolower is undefined behaviour.
            if (e.key != 0) keysPressed_ += static_cast<char>(std::tolower(static_cast<unsigned char>(e.key)));
            break;
    }
}

bool Engine::keyPressed(char key) const {
    return keysPressed_.find(static_cast<char>(std::tolower(static_cast<unsigned char>(key)))) != std::string::npos;
}

template <class F>
void Engine::forEachLiveBehaviour(F&& f) {
    // A snapshot by Ref, since a callback may destroy, disable or add behaviours; each one is
    // checked again just before its turn.
    std::vector<Ref<Behaviour>> all;
    for (Object* root : allRootObjects())
        for (Behaviour* b : root->getAllInChildren<Behaviour>(false)) all.emplace_back(b);
    for (auto& r : all)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) f(*b);
}

void Engine::applicationPause(bool paused) {
    forEachLiveBehaviour([paused](Behaviour& b) { b.onApplicationPause(paused); });
    if (paused) {
        prefs_->flush();
        syncSavedFiles();  // the player may never come back
    }
}

void Engine::applicationQuit() {
    forEachLiveBehaviour([](Behaviour& b) { b.onApplicationQuit(); });
    prefs_->flush();
    syncSavedFiles();
}

// The delay runs in game time, and until it is over the object lives on as usual. Without a delay
// it is marked destroyed at once but freed only in endOfFrame(), so pointers to it stay usable for
// the rest of the frame.
void Engine::queueDestroy(Object* object, double delay) {
    if (!object) return;
    if (delay > 0) delayedDestroys_.push_back({Ref<Object>(object), time.time + delay});
    else {
        object->markDestroyRecursive();
        destroyQueue_.emplace_back(object);
    }
}

void Engine::queueDestroy(Behaviour* behaviour) {
    if (behaviour) destroyBehaviourQueue_.emplace_back(behaviour);
}

void Engine::endOfFrame() {
    // Objects whose delay has run out join this frame's queue; the erase below uses the same test,
    // so none is queued twice.
    for (auto& d : delayedDestroys_)
        if (d.object && d.at <= time.time) queueDestroy(d.object.get(), 0);
    std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) { return !d.object || d.at <= time.time; });

    // Destroyed behaviours and objects go first, so that a scene loaded in the
    // same frame never sees them.
    auto behaviours = std::move(destroyBehaviourQueue_);
    // The queue was moved out, so behaviours that these handlers destroy wait for the next frame.
    // Each one has its routines stopped first, then gets onDisable(), then onDestroy().
    for (auto& r : behaviours) {
        Behaviour* b = r.get();
        if (!b) continue;
        stopRoutines(b, nullptr);
        // Only a behaviour that was told it was enabled is told it is disabled; the flag is
        // cleared first so that this happens once.
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            b->onDisable();
        }
        if (b->awoken_) b->onDestroy();
        auto& list = b->object_->behaviours_;
        // Looked up after the handlers, which may have changed the object's list.
        auto it = std::find_if(list.begin(), list.end(), [b](const auto& p) { return p.get() == b; });
        if (it != list.end()) list.erase(it);  // the life token dies with it
        ObjectAccess::noteTreeChange();
        markStructureChanged();
    }
    // Tearing down an object may queue others; the loop goes on until those are gone too, within
    // this frame.
    while (!destroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objects) {
            Object* o = r.get();
            if (!o) continue;  // already gone with its parent
            ObjectAccess::tearDown(*o);
            o->detachFromParent();  // the returned owner frees the tree here
            markStructureChanged();
        }
    }
    if (scenes_->loadPending()) {
        scenes_->commitPending();
        markStructureChanged();
    }
    if (prefs_->dirty()) prefs_->flush();
}

// The order matters: destruction and scene changes come after all game code and before rendering,
// so a frame never draws what was destroyed in it.
void Engine::step() {
    // A stall of two seconds counts as 0.25 on both clocks, and a negative reading as 0.
    double dt = std::clamp(backend_.frameSeconds(), 0.0, kMaxFrameSeconds);
    time.unscaledDeltaTime = static_cast<float>(dt);
    // A time scale of 0 stops game time, but frames, input and updates go on.
    time.deltaTime = static_cast<float>(dt * time.timeScale);
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    ++time.frameCount;
    backPressed_ = pointerDownFrame_ = pointerUpFrame_ = false;
    typedText_.clear();
    keysPressed_.clear();

    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted.swap(posted_);
    }
    // Run with the lock released, so a function may call post() itself; what it posts waits for
    // the next frame.
    for (auto& fn : posted) fn();

    // Before the input, because onTap() reaches only started behaviours; the second round below
    // starts what the input created, in time for its first update().
    runStarts();
    events_.clear();
    backend_.pollEvents(events_);
    for (const auto& e : events_) dispatchInput(e);
    runStarts();

    if (structureDirty_) rebuildUpdateList();
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Behaviour* b = updateList_[i];
        // Earlier updates may have disabled or destroyed this one. The pointer is still good, as
        // memory is freed only in endOfFrame().
        if (b->started_ && b->alive() && b->isActiveAndEnabled()) b->update();
    }
    runTimedCalls();
    runRoutines();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->update(*this);
    // The calls above may have changed the tree. Behaviours not yet started are skipped in the
    // late pass.
    if (structureDirty_) rebuildUpdateList();
    for (size_t i = 0; i < lateUpdateList_.size(); ++i) {
        Behaviour* b = lateUpdateList_[i];
        if (b->started_ && b->alive() && b->isActiveAndEnabled()) b->lateUpdate();
    }
    endOfFrame();
    backend_.render(*this);
}

// A quit request lets the current step finish, including its destruction and rendering.
void Engine::run() {
    while (!quitRequested_) step();
}

}  // namespace eng
