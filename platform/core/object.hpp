// The scene object model: objects in a tree with transforms and an active flag,
// and the behaviours attached to them. Scenes own their root objects; objects own
// their children and behaviours; everything else holds Refs.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace eng {

class Behaviour;
class Object;
class Scene;
struct TypeInfo;
class Routine;

// The one argument a method called by name may take.
using Arg = std::variant<std::monostate, int, float, std::string, bool, Ref<Object>>;

// Pointer position in screen pixels (origin top-left) and world units.
struct PointerEvent {
    Vec2 screen;
    Vec2 world;
};

// Engine component families. Each family's base class marks its behaviours when
// they are made, so that the per-frame walks (drawing, UI) find them by a bit
// test instead of a dynamic_cast over every behaviour of every object.
enum class BehaviourKind : uint32_t {
    None = 0,
    Renderer = 1u << 0,
    SpriteRenderer = 1u << 1,
    SortingGroup = 1u << 2,
    SpriteMask = 1u << 3,
    Graphic = 1u << 4,
    MeshModifier = 1u << 5,
    Canvas = 1u << 6,
    RectTransform = 1u << 7,
    ScrollRect = 1u << 8,
};

// A family base declares `static constexpr BehaviourKind kKind` and
// `using KindClass = itself;`; lookups of exactly that class use the bit.
template <class T>
concept KindTagged = requires {
    T::kKind;
    typename T::KindClass;
} && std::is_same_v<typename T::KindClass, std::remove_const_t<T>>;

namespace detail {
// Rises with every change of a local transform and every re-parenting (game thread only).
inline uint64_t transformCounter = 0;
// While on, an object whose transform changes is noted once in the moved list
// (see movedObjects); the sprite visibility pass turns it on and drains it.
inline bool collectMoves = false;
}  // namespace detail

namespace detail {
template <class T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace detail

// A routine running on a behaviour; stop it through the behaviour.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};

class Object final : public Living {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::string tag;
    int layer = 0;

    // Activity. Activating wakes behaviours that never woke and calls onEnable;
    // deactivating calls onDisable and stops the routines of the subtree.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Hierarchy.
    Object* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // Moves this object under another parent (nullptr: a root of its scene).
    void setParent(Object* parent, bool keepWorldPosition = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // Child by path of names, "A/B/C" (direct children first match).
    Object* find(std::string_view path) const;
    // First descendant (depth first) with this name.
    Object* findDeep(std::string_view name) const;
    std::string path() const;  // "/Root/Child"
    bool isDescendantOf(const Object* ancestor) const;
    bool destroyPending() const { return destroyPending_; }

    // Transform: local position, scale and rotation about z (degrees). Setting
    // the very value it has (bit for bit) is no change: animations pose every frame.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        if (detail::sameBits(p, localPosition_)) return;
        localPosition_ = p;
        transformMoved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        if (detail::sameBits(s, localScale_)) return;
        localScale_ = s;
        transformMoved();
    }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        if (detail::sameBits(degrees, localRotation_)) return;
        localRotation_ = degrees;
        transformMoved();
    }
    // The last change of this object's own transform or parent; an object's world
    // transform is unchanged while the largest stamp up its parent chain is.
    uint64_t transformStamp() const { return transformStamp_; }
    uint64_t chainTransformStamp() const;
    Vec3 position() const;  // world position
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotation() const;  // world rotation about z
    void setRotation(float degrees);
    Vec2 transformPoint(Vec2 local) const;         // local -> world
    Vec2 inverseTransformPoint(Vec2 world) const;  // world -> local

    // Behaviours.
    template <class T>
    T* add();
    Behaviour* addBehaviour(const TypeInfo& type);
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    template <class T> T* get() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> T* getInParent() const;
    template <class T> std::vector<T*> getAllInChildren(bool includeInactive = false) const;

    // Calls a registered method by name on every behaviour of this object that has it.
    bool sendMessage(std::string_view method, const Arg& arg = {});

    // Objects kept across scene loads (moves this root to the kept scene).
    void keepAcrossLoads();

private:
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Behaviour;
    friend struct ObjectAccess;
    friend void clearMovedObjects();

    void attachBehaviour(std::unique_ptr<Behaviour> b);
    void propagateActivation(bool nowActive);
    void setSceneRecursive(Scene* scene);
    std::unique_ptr<Object> detachFromParent();
    void markDestroyRecursive();
    void transformMoved() {
        transformStamp_ = ++detail::transformCounter;
        if (detail::collectMoves && !moveNoted_) noteMoved();
    }
    void noteMoved();

    std::string name_;
    bool active_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable uint64_t activeGeneration_ = 0;  // the tree generation activeInHierarchy_ was found at
    bool destroyPending_ = false;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    uint64_t transformStamp_ = ++detail::transformCounter;
    bool moveNoted_ = false;  // on the moved list
};

// Base of every component: engine parts (renderers, colliders, UI) and the game's
// behaviours. Callbacks are empty by default.
class Behaviour : public Living {
public:
    Behaviour() = default;
    ~Behaviour() override;

    Object& object() const { return *object_; }
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Whether this behaviour belongs to an engine component family.
    bool is(BehaviourKind kind) const { return (kinds_ & static_cast<uint32_t>(kind)) != 0; }
    bool started() const { return started_; }

    // Callbacks.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTap() {}                           // pointer pressed on this object's collider
    virtual void onDrag(const PointerEvent&) {}       // pointer moved while held
    virtual void onRelease(const PointerEvent&) {}    // pointer released after a press here
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationQuit() {}

    // Calls a registered method by name (unknown names are logged and ignored).
    bool call(std::string_view method, const Arg& arg = {});

    // Timed calls by method name, on scaled time. They die with this behaviour.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float delay, float interval);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

    // Resumable routines; they stop when the object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    template <class T> T* get() const { return object_->get<T>(); }

    // This behaviour as a T, or nullptr.
    template <class T>
    T* as() {
        if constexpr (KindTagged<T>) return is(T::kKind) ? static_cast<T*>(this) : nullptr;
        else return dynamic_cast<T*>(this);
    }

protected:
    // Called by a family base's constructor.
    void markKind(BehaviourKind kind) { kinds_ |= static_cast<uint32_t>(kind); }

private:
    friend class Object;
    friend class Engine;
    friend class SceneManager;
    friend struct ObjectAccess;

    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet balanced by onDisable
    uint32_t kinds_ = 0;
};

// Structural helpers. Creation is immediate; destruction waits for the end of the frame.
Object* createObject(std::string name, Object* parent = nullptr);
// Deep copy of a template or scene object, with current field values; references
// inside the copied tree point to the copies. parent nullptr: a root of the active scene.
Object* instantiate(const Object& source, Object* parent = nullptr);
Object* instantiate(const Object& source, Object* parent, Vec3 worldPosition);
void destroy(Object* object, float delaySeconds = 0);
void destroy(Behaviour* behaviour);

// Lookup in the loaded scenes (the active one and the kept one); active objects only.
Object* findObject(std::string_view name);
Object* findPath(std::string_view path);  // "/Root/Child", also inactive ones
std::vector<Object*> allRootObjects();
template <class T> T* findFirst();
template <class T> std::vector<T*> findAll(bool includeInactive = false);

// Rises with every change to the shape of the object trees: parents, sibling
// order, active flags, attached behaviours, scene roots, the active scene. A walk
// of the tree cached with the value it saw is still right while it is unchanged.
uint64_t treeGeneration();

// The objects whose own transform or parent changed since the list was last
// cleared, each once, in the order of their first change; collected only while
// detail::collectMoves is on. A move of an object moves its whole subtree.
const std::vector<Object*>& movedObjects();  // a destroyed one reads as nullptr
void clearMovedObjects();

// ---- templates ----

template <class T>
T* Object::get() const {
    for (const auto& b : behaviours_)
        if (auto* t = b->template as<T>()) return t;
    return nullptr;
}

template <class T>
T* Object::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (const auto& c : children_)
        if (auto* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* Object::getInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (auto* t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (const auto& b : behaviours_)
        if (auto* t = b->template as<T>()) out.push_back(t);
    for (const auto& c : children_) {
        auto sub = c->getAllInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* findFirst() {
    for (Object* root : allRootObjects())
        if (auto* t = root->getInChildren<T>(false)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> findAll(bool includeInactive) {
    std::vector<T*> out;
    for (Object* root : allRootObjects()) {
        auto sub = root->getAllInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace eng
