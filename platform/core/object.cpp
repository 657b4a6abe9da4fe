/*
 * Keeps the tree of objects and their behaviours, works out place and activity along the parent
 * chain, and turns changes into wake, enable and disable callbacks. A parent owns its children and
 * a scene its roots, so a move takes the owning pointer out of one list and puts it in another.
 * Tree changes raise a shared generation counter that makes cached activity answers stale, and the
 * engine is told that its structure changed. Callbacks run after the change is stored, and only in
 * a live scene. Timed calls, routines and destruction are handed to the engine.
 */
#include "platform/core/object.hpp"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/types.hpp"

namespace eng {

namespace {

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // world = [a c; b d] * local + t
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The right-hand transform is applied first: (A * B).apply(p) equals A.apply(B.apply(p)). That
    // is why a parent's matrix stands on the left.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A scale of 0 on either axis has no inverse. The identity is returned instead of dividing
        // by zero, so points then pass through unchanged.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

// Scales, then rotates, then moves. With scale (2, 1) and a rotation of 90 degrees, local (1, 0)
// becomes (2, 0), then (0, 2), and then the position is added.
Affine localMatrix(const Object& o) {
    float r = o.localRotation() * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    Vec3 s = o.localScale();
    Vec3 p = o.localPosition();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

// Recurses up to the root, where the null parent gives the identity. Only x and y are covered;
// depth is added separately in position().
Affine worldMatrix(const Object* o) { return o ? worldMatrix(o->parent()) * localMatrix(*o) : Affine{}; }

bool sceneLive(const Object& o) { return o.scene() && o.scene()->live(); }

std::atomic<uint64_t> g_treeGeneration{1};

}  // namespace

uint64_t treeGeneration() { return g_treeGeneration.load(std::memory_order_relaxed); }
void ObjectAccess::noteTreeChange() { g_treeGeneration.fetch_add(1, std::memory_order_relaxed); }

namespace {
std::vector<Object*>& movedList() {
    static auto* moved = new std::vector<Object*>;  // never freed: objects may outlive statics
    return *moved;
}
}  // namespace

// Adds without testing moveNoted_, so the caller has to, or the object is listed twice.
void Object::noteMoved() {
    moveNoted_ = true;
    movedList().push_back(this);
}

const std::vector<Object*>& movedObjects() { return movedList(); }

// Resets the flags as well as the list; an object whose flag stayed set would look already noted
// at its next move.
void clearMovedObjects() {
    for (Object* o : movedList())
        if (o) o->moveNoted_ = false;
    movedList().clear();
}

Object::Object(std::string name) : name_(std::move(name)) {}
Object::~Object() {
    // The slot is set to null rather than erased, so a loop over the list by index keeps its
    // place. Readers of movedObjects() must therefore skip nulls. The flag spares the search for
    // objects that are not listed.
    if (moveNoted_) std::replace(movedList().begin(), movedList().end(), this, static_cast<Object*>(nullptr));
}

bool Object::activeInHierarchy() const {
    // Every change that can alter the answer raises the tree generation, so the
    // walk up the parents runs once per change rather than on every ask.
    const uint64_t now = g_treeGeneration.load(std::memory_order_relaxed);
    if (activeGeneration_ != now) {
        bool active = true;
        for (const Object* o = this; o && active; o = o->parent_) {
            // An ancestor whose answer is current already accounts for everything above it, so the
            // walk can stop there.
            if (o != this && o->activeGeneration_ == now) {
                active = o->activeInHierarchy_;
                break;
            }
            active = o->active_;
        }
        activeInHierarchy_ = active;
        activeGeneration_ = now;
    }
    return activeInHierarchy_;
}

void Object::setActive(bool active) {
    if (active == active_) return;
    // Must be read before active_ changes, and the generation raised before the second read, or
    // that read would return the cached old answer. Under an inactive parent both are false and no
    // callbacks run.
    bool was = activeInHierarchy();
    active_ = active;
    ObjectAccess::noteTreeChange();
    bool now = activeInHierarchy();
    if (hasEngine()) engine().markStructureChanged();
    if (was != now && sceneLive(*this)) propagateActivation(now);
}

void Object::propagateActivation(bool nowActive) {
    // Behaviours first, then children by index (callbacks may restructure, so re-check bounds).
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (nowActive) {
            // A behaviour that has never woken takes the full wake path; later activations need
            // only onEnable.
            if (!b->awoken_) ObjectAccess::wakeBehaviour(*b);
            else if (b->enabled_ && !b->enabledCalled_) {
                b->enabledCalled_ = true;
                b->onEnable();
            }
        } else {
            // Routines stop even for a behaviour whose onEnable was not called, and before
            // onDisable runs.
            if (hasEngine()) engine().stopRoutines(b, nullptr);
            if (b->enabledCalled_) {
                // The flag keeps onEnable and onDisable in pairs. It changes before the callback,
                // so a callback that switches the object again does not get the same call twice.
                b->enabledCalled_ = false;
                b->onDisable();
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Object* c = children_[i].get();
        // A child that is itself inactive was inactive before and stays so, hence its whole
        // subtree is left out.
        if (c->active_) c->propagateActivation(nowActive);
    }
}

void Object::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

// Hands ownership to the caller, who must place the object in another list; dropping the pointer
// deletes the object and its children. Null means that no owner was found.
std::unique_ptr<Object> Object::detachFromParent() {
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [this](const auto& p) { return p.get() == this; });
        if (it == v.end()) return nullptr;
        std::unique_ptr<Object> self = std::move(*it);
        v.erase(it);
        parent_ = nullptr;
        ObjectAccess::noteTreeChange();
        return self;
    }
    if (scene_) return scene_->takeRoot(this);
    return nullptr;
}

// Refuses a parent from the object's own subtree, since the resulting ring would have no root and
// every walk up the parents would be endless.
void Object::setParent(Object* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isDescendantOf(this))) {
        logError("cannot make ", path(), " a child of its own descendant ", parent->path());
        return;
    }
    // World values and activity depend on the old parents, so they are taken before detaching.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();

    Scene* targetScene = parent ? parent->scene_ : scene_;
    if (!targetScene && hasEngine()) targetScene = engine().scenes().active();
    std::unique_ptr<Object> self = detachFromParent();
    if (!self) return;
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else if (targetScene) {
        targetScene->addRoot(std::move(self));
    }
    setSceneRecursive(targetScene);
    ObjectAccess::noteTreeChange();
    transformMoved();

    if (keepWorldPosition) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Local scale is world scale divided by the new parent's: 2 under a parent of 4 becomes
        // 0.5. Where the parent's is 0, the world value is stored as it is.
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        // localScale_ was written directly, so the move has to be reported here.
        transformMoved();
    }
    if (hasEngine()) engine().markStructureChanged();
    bool now = activeInHierarchy();
    if (wasActive != now && sceneLive(*this)) propagateActivation(now);
}

int Object::siblingIndex() const {
    if (parent_) {
        const auto& v = parent_->children_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == this) return static_cast<int>(i);
        return -1;
    }
    return scene_ ? scene_->rootIndex(this) : -1;
}

void Object::setSiblingIndex(int index) {
    if (!parent_) {
        if (scene_) scene_->moveRoot(this, index);
        return;
    }
    auto& v = parent_->children_;
    int from = siblingIndex();
    if (from < 0) return;
    std::unique_ptr<Object> self = std::move(v[from]);
    v.erase(v.begin() + from);
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Values
    // out of range go to the nearest end.
    int to = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + to, std::move(self));
    ObjectAccess::noteTreeChange();
    if (hasEngine()) engine().markStructureChanged();
}

// Empty parts are skipped, so "/a//b" equals "a/b", and an empty path returns this object. The
// first child with a matching name is followed, with no return to a later namesake if the rest of
// the path fails. Inactive objects are found too.
Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->name_ == part) { next = c.get(); break; }
        cur = next;
    }
    return const_cast<Object*>(cur);
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match can
// win over a direct child further on. The object itself is not tested.
Object* Object::findDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Object* o = c->findDeep(name)) return o;
    }
    return nullptr;
}

std::string Object::path() const {
    std::string p;
    for (const Object* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

bool Object::isDescendantOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    Vec2 xy = worldMatrix(parent_).apply(localPosition_.xy());
    // Depth simply adds up along the parents; their rotation and scale do not affect it.
    return {xy, parent_->position().z + localPosition_.z};
}

void Object::setPosition(Vec3 world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    Vec2 xy = worldMatrix(parent_).inverse().apply(world.xy());
    setLocalPosition({xy, world.z - parent_->position().z});
}

// The highest stamp on the way to the root, so a moved ancestor shows up here even though this
// object's own stamp is unchanged.
uint64_t Object::chainTransformStamp() const {
    uint64_t stamp = 0;
    for (const Object* o = this; o; o = o->parent_) stamp = std::max(stamp, o->transformStamp_);
    return stamp;
}

// Multiplies axis by axis and ignores rotation, so it is not exact when a turned object sits under
// an unevenly scaled parent.
Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* o = parent_; o; o = o->parent_) s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

// The sum is not wrapped: 350 under 20 gives 370.
float Object::rotation() const {
    float r = 0;
    for (const Object* o = this; o; o = o->parent_) r += o->localRotation_;
    return r;
}

void Object::setRotation(float degrees) { setLocalRotation(degrees - (parent_ ? parent_->rotation() : 0.f)); }

Vec2 Object::transformPoint(Vec2 local) const { return worldMatrix(this).apply(local); }
Vec2 Object::inverseTransformPoint(Vec2 world) const { return worldMatrix(this).inverse().apply(world); }

void Object::attachBehaviour(std::unique_ptr<Behaviour> b) {
    b->object_ = this;
    Behaviour* raw = b.get();
    behaviours_.push_back(std::move(b));
    ObjectAccess::noteTreeChange();
    if (hasEngine()) engine().markStructureChanged();
    // Waking comes last, so the behaviour's callbacks already find it attached and listed. In an
    // inactive object it waits for propagateActivation.
    if (sceneLive(*this) && activeInHierarchy()) ObjectAccess::wakeBehaviour(*raw);
}

Behaviour* Object::addBehaviour(const TypeInfo& type) {
    if (!type.create) {
        logError("cannot add abstract type ", type.name, " to ", path());
        return nullptr;
    }
    std::unique_ptr<Behaviour> b = type.create();
    // Set before attaching, because waking can run code that needs type_, such as typeName() or
    // call().
    b->type_ = &type;
    Behaviour* raw = b.get();
    attachBehaviour(std::move(b));
    return raw;
}

bool Object::sendMessage(std::string_view method, const Arg& arg) {
    bool any = false;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        // Testing first avoids the warning that call() logs for an unknown method. The result
        // tells that a method exists, even if call() then refuses the argument. Disabled
        // behaviours get the message too.
        if (b->type_->method(method)) {
            b->call(method, arg);
            any = true;
        }
    }
    return any;
}

void Object::keepAcrossLoads() {
    if (!hasEngine()) return;
    if (parent_) {
        logWarning("only root objects are kept across loads: ", path());
        return;
    }
    Scene* kept = engine().scenes().kept();
    if (scene_ == kept) return;
    std::unique_ptr<Object> self = detachFromParent();
    if (!self) return;
    kept->addRoot(std::move(self));
    setSceneRecursive(kept);
    engine().markStructureChanged();
}

// Only sets the flags; nothing is removed or freed here.
void Object::markDestroyRecursive() {
    destroyPending_ = true;
    for (auto& c : children_) c->markDestroyRecursive();
}

// ---- Behaviour ----

Behaviour::~Behaviour() = default;

const std::string& Behaviour::typeName() const { return type_->name; }

void Behaviour::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (hasEngine()) engine().markStructureChanged();
    // Before waking or in an inactive object only the flag is stored; propagateActivation acts on
    // it later.
    if (!object_ || !sceneLive(*object_) || !object_->activeInHierarchy() || !awoken_) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        onEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

bool Behaviour::call(std::string_view method, const Arg& arg) {
    const MethodInfo* m = type_->method(method);
    if (!m) {
        logWarning("no method '", method, "' on ", type_->name, " (", object_->path(), "); call ignored");
        return false;
    }
    Arg converted;
    // The method gets its declared argument kind or is not run at all.
    if (!convertArg(arg, m->arg, converted)) {
        logWarning("method '", method, "' on ", type_->name, " takes ", argKindName(m->arg), ", not ",
                   argKindName(argKindOf(arg)), "; call ignored");
        return false;
    }
    m->fn(*this, converted);
    return true;
}

void Behaviour::invoke(std::string_view method, float delay) { engine().addTimedCall(*this, std::string(method), delay, -1); }
void Behaviour::invokeRepeating(std::string_view method, float delay, float interval) {
    engine().addTimedCall(*this, std::string(method), delay, interval);
}
void Behaviour::cancelInvoke() { engine().cancelTimedCalls(*this, {}, true); }
void Behaviour::cancelInvoke(std::string_view method) { engine().cancelTimedCalls(*this, method, false); }
bool Behaviour::isInvoking(std::string_view method) const { return engine().hasTimedCall(*this, method, false); }
bool Behaviour::isInvoking() const { return engine().hasTimedCall(*this, {}, true); }

RoutineHandle Behaviour::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }
void Behaviour::stopRoutine(RoutineHandle handle) { engine().stopRoutine(handle); }
void Behaviour::stopAllRoutines() { engine().stopRoutines(this, nullptr); }

// ---- structural helpers ----

Object* createObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(std::move(name));
    Object* raw = obj.get();
    if (parent) ObjectAccess::attachChild(*parent, std::move(obj));
    else engine().scenes().active()->addRoot(std::move(obj));
    // A new object has no behaviours, so there is nothing to wake; addBehaviour wakes each one as
    // it comes.
    engine().markStructureChanged();
    return raw;
}

Object* instantiate(const Object& source, Object* parent) {
    std::unique_ptr<Object> copy = ObjectAccess::copyTree(source);
    copy->setName(source.name() + "(Clone)");
    Object* raw = copy.get();
    if (parent) ObjectAccess::attachChild(*parent, std::move(copy));
    else engine().scenes().active()->addRoot(std::move(copy));
    engine().markStructureChanged();
    // The copy is woken only once it is complete and in its place in the tree, so callbacks can
    // reach parents, siblings and children.
    if (sceneLive(*raw)) ObjectAccess::wakeTree(*raw);
    return raw;
}

Object* instantiate(const Object& source, Object* parent, Vec3 worldPosition) {
    std::unique_ptr<Object> copy = ObjectAccess::copyTree(source);
    copy->setName(source.name() + "(Clone)");
    Object* raw = copy.get();
    if (parent) ObjectAccess::attachChild(*parent, std::move(copy));
    else engine().scenes().active()->addRoot(std::move(copy));
    // Placed before waking, so that callbacks already read the final position.
    raw->setPosition(worldPosition);
    engine().markStructureChanged();
    if (sceneLive(*raw)) ObjectAccess::wakeTree(*raw);
    return raw;
}

void destroy(Object* object, float delaySeconds) {
    if (object) engine().queueDestroy(object, delaySeconds);
}
void destroy(Behaviour* behaviour) {
    if (behaviour) engine().queueDestroy(behaviour);
}

std::vector<Object*> allRootObjects() {
    std::vector<Object*> out;
    if (!hasEngine()) return out;
    // The list is a copy, so callers may add or remove roots while looping over it. Active scene
    // roots come before kept ones.
    if (Scene* s = engine().scenes().active()) out = s->roots();
    if (Scene* k = engine().scenes().kept()) {
        auto more = k->roots();
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

namespace {
Object* findActiveByName(Object* o, std::string_view name) {
    // An inactive object hides its whole subtree from the search.
    if (!o->activeSelf()) return nullptr;
    if (o->name() == name) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (Object* f = findActiveByName(o->child(i), name)) return f;
    return nullptr;
}
}  // namespace

Object* findObject(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        // "A/B" is looked up as "/A/B"; the temporary string outlives the call. findPath ignores
        // activity, so that is tested afterwards.
        Object* o = findPath(name[0] == '/' ? name : std::string("/") + std::string(name));
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (Object* root : allRootObjects())
        if (Object* o = findActiveByName(root, name)) return o;
    return nullptr;
}

Object* findPath(std::string_view path) {
    if (!hasEngine()) return nullptr;
    // The active scene wins when both scenes hold the same path.
    if (Object* o = engine().scenes().active()->findPath(path)) return o;
    return engine().scenes().kept()->findPath(path);
}

}  // namespace eng
