/*
 * Turns JSON scene and template documents into trees of objects and switches the running game from
 * one scene to the next. A load request only records a pending entry; commitPending parses the
 * text, builds a separate scene and hands it to switchTo, which tears down the old trees before it
 * wakes the new ones. While a document is built, references, method names and asset names are
 * collected with their place in the file and resolved once the whole tree exists. Templates are
 * built on first use, kept in a scene of their own and deep-copied for each use. Building and
 * copying run no callbacks; those come from the wake and teardown walks.
 */
#include "platform/core/scene.hpp"

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>
#include <unordered_map>

#include "platform/core/engine.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"

namespace eng {

// ---- Scene ----

Scene::~Scene() { ObjectAccess::noteTreeChange(); }

// Returns a snapshot of plain pointers, so a caller can run callbacks that add or remove roots
// without disturbing its own loop. The scene keeps ownership, and a pointer is good only while
// that root exists.
std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

// Takes ownership and puts the object at the index; a negative index, or one at or past the end,
// appends. With roots A, B an index of 1 gives A, new, B, and an index of 2 gives A, B, new.
Object* Scene::addRoot(std::unique_ptr<Object> object, int index) {
    Object* raw = object.get();
    raw->parent_ = nullptr;
    if (index < 0 || index >= static_cast<int>(roots_.size())) roots_.push_back(std::move(object));
    else roots_.insert(roots_.begin() + index, std::move(object));
    raw->setSceneRecursive(this);
    ObjectAccess::noteTreeChange();
    return raw;
}

// Hands ownership of a root to the caller, or returns nullptr when the object is no root of this
// scene. A caller that drops the result deletes the whole tree, as dropTemplate does on purpose.
std::unique_ptr<Object> Scene::takeRoot(Object* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [object](const auto& p) { return p.get() == object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Object> out = std::move(*it);
    roots_.erase(it);
    ObjectAccess::noteTreeChange();
    return out;
}

int Scene::rootIndex(const Object* object) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == object) return static_cast<int>(i);
    return -1;
}

// The root is taken out first, so the index counts among the roots that remain. Moving A to 2 in
// A, B, C leaves B, C and then appends, giving B, C, A. The clamp makes a negative index mean the
// front, where addRoot alone would append; an object that is no root here is left alone.
void Scene::moveRoot(Object* object, int index) {
    std::unique_ptr<Object> o = takeRoot(object);
    if (o) addRoot(std::move(o), std::clamp(index, 0, static_cast<int>(roots_.size())));
}

// Walks from a root by names: "/Menu/Play" looks for a root "Menu" and asks it for "Play". Root
// names may repeat, so a root that lacks the rest of the path does not end the search; the next
// one of the same name is tried.
Object* Scene::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // Without a slash the position is npos and substr yields the whole path as the root name.
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Object* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// ---- object tree operations ----

void ObjectAccess::wakeBehaviour(Behaviour& b) {
    // The flag is set before awake() runs, so an awake that activates objects and comes back here
    // cannot wake the same behaviour twice.
    if (b.awoken_) return;
    b.awoken_ = true;
    b.awake();
    if (hasEngine()) engine().noteAwoken(b);
    // Tested after awake(), which may itself have disabled the behaviour, deactivated its object
    // or caused onEnable to be delivered. The flag goes up before the call, so the delivery is
    // counted once and teardown knows that an onDisable is owed.
    if (b.enabled_ && !b.enabledCalled_ && b.object_->activeInHierarchy()) {
        b.enabledCalled_ = true;
        b.onEnable();
    }
}

// Appends the child as the last sibling and wakes nothing. Whoever builds a tree with this has to
// call wakeTree once it is complete.
void ObjectAccess::attachChild(Object& parent, std::unique_ptr<Object> child) {
    Object* raw = child.get();
    raw->parent_ = &parent;
    parent.children_.push_back(std::move(child));
    raw->setSceneRecursive(parent.scene_);
    // The local values stay the same, but a new parent changes the world transform, so the stamp
    // must rise or cached world transforms would look current.
    raw->transformMoved();
    noteTreeChange();
}

// Writes the flag without any callbacks, for trees still being built. The tree change must be
// noted because each object caches whether it is active in the hierarchy against the tree
// generation.
void ObjectAccess::setActiveFlag(Object& o, bool active) {
    o.active_ = active;
    noteTreeChange();
}
void ObjectAccess::setEnabledFlag(Behaviour& b, bool enabled) { b.enabled_ = enabled; }

// The type must have a create function; buildObject tests that first. Type and object are set
// before the behaviour is handed out, since object() and type() dereference them unchecked. The
// TypeInfo is kept by address and so has to outlive the behaviour.
Behaviour* ObjectAccess::addUnwoken(Object& o, const TypeInfo& type) {
    std::unique_ptr<Behaviour> nb = type.create();
    nb->type_ = &type;
    nb->object_ = &o;
    Behaviour* raw = nb.get();
    o.behaviours_.push_back(std::move(nb));
    noteTreeChange();
    return raw;
}

// Wakes an object's own behaviours before its children's. Inactive objects are passed over with
// their whole subtree, so their behaviours stay unwoken until activation.
void ObjectAccess::wakeTree(Object& root) {
    if (!root.activeInHierarchy()) return;
    // Loops by index because awake() may attach behaviours or children, and a growing vector would
    // invalidate iterators. Ones appended during the walk are still reached by it.
    for (size_t i = 0; i < root.behaviours_.size(); ++i) wakeBehaviour(*root.behaviours_[i]);
    for (size_t i = 0; i < root.children_.size(); ++i)
        if (root.children_[i]->active_) wakeTree(*root.children_[i]);
}

namespace {

// A scene or template nested deeper than any of ours is refused before the
// parser (and the loader after it) would recurse that deep.
Json parseContentJson(const std::string& text) {
    // Too much depth is reported by exception, like a failed parse, so callers need a single catch
    // for both.
    if (!jsonDepthWithin(text))
        throw std::runtime_error("nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
    return Json::parse(text);
}

}  // namespace

namespace {

// Translates pointers from a source tree to its copy. A pointer that is not in the maps comes back
// unchanged, so a reference to something outside the copied tree keeps its old target.
class TreeCopy final : public CopyContext {
public:
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Behaviour*, Behaviour*> behaviours;
    Object* map(Object* source) const override {
        auto it = objects.find(source);
        return it == objects.end() ? source : it->second;
    }
    Behaviour* map(Behaviour* source) const override {
        auto it = behaviours.find(source);
        return it == behaviours.end() ? source : it->second;
    }
};

}  // namespace

// Deep-copies a tree in two passes. If a button's field points to a label inside the tree, the
// copy's field points to the copied label, even when the label comes later in the tree. The result
// has no parent and no scene, and none of its behaviours has woken; the caller must attach it and
// see to the waking.
std::unique_ptr<Object> ObjectAccess::copyTree(const Object& source) {
    TreeCopy ctx;
    std::vector<std::pair<const Behaviour*, Behaviour*>> pairs;
    // Pass 1: the structure, so that every reference inside the tree has its copy.
    std::function<std::unique_ptr<Object>(const Object&)> clone = [&](const Object& src) {
        auto dst = std::make_unique<Object>(src.name_);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->active_ = src.active_;
        dst->localPosition_ = src.localPosition_;
        dst->localScale_ = src.localScale_;
        dst->localRotation_ = src.localRotation_;
        ctx.objects[&src] = dst.get();
        for (const auto& b : src.behaviours_) {
            // A type that cannot be created is left out of the copy. It gets no map entry either,
            // so a reference to such a behaviour still points at the source's.
            if (!b->type_->create) continue;
            std::unique_ptr<Behaviour> nb = b->type_->create();
            nb->type_ = b->type_;
            nb->object_ = dst.get();
            // Only the enabled setting is carried over. The awoken, started and onEnable marks
            // keep their defaults, so the copy goes through its own life cycle even when the
            // source is already running.
            nb->enabled_ = b->enabled_;
            ctx.behaviours[b.get()] = nb.get();
            pairs.emplace_back(b.get(), nb.get());
            dst->behaviours_.push_back(std::move(nb));
        }
        for (const auto& c : src.children_) {
            auto cc = clone(*c);
            // The link is written directly instead of through attachChild, as the copy belongs to
            // no scene yet; addRoot or attachChild passes the scene down and notes the change for
            // the tree as a whole.
            cc->parent_ = dst.get();
            dst->children_.push_back(std::move(cc));
        }
        return dst;
    };
    std::unique_ptr<Object> root = clone(source);
    // Pass 2: field values, with references remapped into the copy.
    for (auto& [src, dst] : pairs) src->type_->fields.copyAll(*src, *dst, ctx);
    return root;
}

// Ends the life of a tree but does not free it. The callbacks run while all objects still exist
// and Refs to them still work; afterwards the caller releases the memory, by replacing the scene
// or by dropping the root.
void ObjectAccess::tearDown(Object& root) {
    if (hasEngine()) engine().stopRoutines(nullptr, &root);
    // Every onDisable of the tree first, then every onDestroy, both in tree order.
    std::function<void(Object&)> disable = [&](Object& o) {
        for (size_t i = 0; i < o.behaviours_.size(); ++i) {
            Behaviour& b = *o.behaviours_[i];
            // Only a behaviour that received onEnable gets onDisable. Clearing the mark before the
            // call keeps a callback that disables the same behaviour from causing a second one.
            if (b.enabledCalled_) {
                b.enabledCalled_ = false;
                b.onDisable();
            }
        }
        for (size_t i = 0; i < o.children_.size(); ++i) disable(*o.children_[i]);
    };
    std::function<void(Object&)> down = [&](Object& o) {
        for (size_t i = 0; i < o.behaviours_.size(); ++i) {
            Behaviour& b = *o.behaviours_[i];
            // A behaviour that never woke gets no onDestroy, so a tree that was built but not
            // woken is torn down without callbacks.
            if (b.awoken_) b.onDestroy();
        }
        for (size_t i = 0; i < o.children_.size(); ++i) down(*o.children_[i]);
    };
    disable(root);
    down(root);
    // Marking comes last because it makes every Ref into the tree read as empty, which onDisable
    // and onDestroy must not see yet. No callbacks run in this pass, so plain range loops will do.
    std::function<void(Object&)> kill = [&](Object& o) {
        for (auto& b : o.behaviours_) b->markDead();
        for (auto& c : o.children_) kill(*c);
        o.markDead();
    };
    kill(root);
}

// ---- loading ----

namespace {

// Names are joined into paths such as scenes/NAME.json, so separators and a leading dot are
// refused: "Level 1" passes, while "a/b", ".." and the empty name do not. Template names go
// through the same test.
bool validSceneName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    return name.find_first_of("/\\") == std::string_view::npos;
}

// Returns nothing only when the file cannot be opened. An empty file gives an empty text, which
// then fails in the parser with a different message.
std::optional<std::string> readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A reference kept until the whole file is built, since it may name an object that comes later.
// The place is stored as text because the context has moved on by the time an error is found; bind
// returns false when the target lacks the wanted component.
struct Deferred {
    std::string ref;
    std::function<bool(Object*)> bind;
    std::string where;
};
// Holds the address of the field's Ref, not its value: the Ref is filled only when the deferred
// references are bound. The field must therefore stay where it is until finish() has run.
struct MethodCheck {
    const Ref<Object>* target;
    std::string method;
    int argKind;
    std::string where;
};
struct AssetCheck {
    std::string kind, name, where;
};

// Carries the current place in one document while it is built, and gathers the checks that have to
// wait for the complete tree. One context serves one buildInto call.
class FileContext final : public LoadContext {
public:
    FileContext(SceneManager& mgr, Scene& scene, std::string file, ContentReport& report)
        : mgr_(mgr), scene_(scene), file_(std::move(file)), report_(report) {}

    void error(const std::string& message) override { report_.errors.push_back(where() + ": " + message); }
    void deferReference(const std::string& ref, std::function<bool(Object*)> bind) override {
        deferred_.push_back({ref, std::move(bind), where()});
    }
    void checkAsset(const std::string& kind, const std::string& name) override {
        // An empty name means that no asset is set, which is not an error.
        if (!name.empty()) assets_.push_back({kind, name, where()});
    }
    void checkMethod(const Ref<Object>* target, const std::string& method, int argKind) override {
        methods_.push_back({target, method, argKind, where()});
    }

    // Joins the parts that are set, for example "scenes/Menu.json, object /Root/Play, Button,
    // field target". The builder must clear the component and field after use, or later errors
    // would name the wrong place.
    std::string where() const {
        std::string w = file_;
        if (!object.empty()) w += ", object " + object;
        if (!component.empty()) w += ", " + component;
        if (!fieldPath.empty()) w += ", field " + fieldPath;
        return w;
    }

    // Runs once, after the last object is built. References come first because the method checks
    // read the targets that binding fills in. An error skips only its own entry, so one pass
    // reports the others too.
    void finish() {
        for (auto& d : deferred_) {
            Object* target = nullptr;
            // An empty text or "none" clears the field on purpose and is no error. This test also
            // has to precede the front() call below, which needs a text that is not empty.
            if (d.ref.empty() || d.ref == "none") {
                d.bind(nullptr);
                continue;
            }
            // "template:Coin" drops its nine-character prefix and asks for the template "Coin",
            // building it now if needed. The field then points at the shared template root, not at
            // a copy. Any text that has neither this prefix nor a leading slash ends as a dangling
            // reference.
            if (d.ref.rfind("template:", 0) == 0) target = mgr_.templateRoot(d.ref.substr(9));
            else if (d.ref.front() == '/') target = scene_.findPath(d.ref);
            if (!target) {
                report_.errors.push_back(d.where + ": dangling reference '" + d.ref + "'");
                continue;
            }
            if (!d.bind(target)) report_.errors.push_back(d.where + ": '" + d.ref + "' has no component of the field's type");
        }
        for (auto& m : methods_) {
            Object* t = m.target->get();
            if (!t) {
                report_.errors.push_back(m.where + ": method '" + m.method + "' has no target");
                continue;
            }
            // The first behaviour on the target that has the method decides which argument kind
            // the check expects.
            const MethodInfo* found = nullptr;
            for (const auto& b : t->behaviours())
                if ((found = b->type().method(m.method))) break;
            if (!found) {
                report_.errors.push_back(m.where + ": no behaviour on " + t->path() + " has method '" + m.method + "'");
                continue;
            }
            // A sample value of the kind given in the file is put through convertArg, so the rule
            // about which kinds fit each other stays in that one function. A kind without a case
            // leaves the sample empty, meaning no argument.
            Arg probe;
            switch (static_cast<ArgKind>(m.argKind)) {
                case ArgKind::Int: probe = 0; break;
                case ArgKind::Float: probe = 0.5f; break;
                case ArgKind::Text: probe = std::string(); break;
                case ArgKind::Bool: probe = false; break;
                case ArgKind::Object: probe = Ref<Object>(); break;
                default: break;
            }
            Arg out;
            if (!convertArg(probe, found->arg, out))
                report_.errors.push_back(m.where + ": method '" + m.method + "' takes " + argKindName(found->arg) +
                                         ", not " + argKindName(static_cast<ArgKind>(m.argKind)));
        }
        // Asset kinds and paths are known to the engine alone, so without one the names go
        // unchecked.
        if (hasEngine()) {
            for (auto& a : assets_) {
                if (!engine().assetKindKnown(a.kind)) report_.errors.push_back(a.where + ": unknown asset kind '" + a.kind + "'");
                else if (engine().assetPath(a.kind, a.name).empty() &&
                         !(mgr_.checkingSources() && a.kind == "picture" && mgr_.packagedPicture(a.name)))
                    report_.errors.push_back(a.where + ": missing " + a.kind + " '" + a.name + "'");
            }
        }
    }

    // Set by buildObject as it walks the document and read by where(). The field part of the place
    // is inherited from LoadContext.
    std::string object, component;

private:
    SceneManager& mgr_;
    Scene& scene_;
    std::string file_;
    ContentReport& report_;
    std::vector<Deferred> deferred_;
    std::vector<MethodCheck> methods_;
    std::vector<AssetCheck> assets_;
};

// The keys buildObject understands. Others are reported but do not stop the build, so a new key
// has to be added here as well as read below.
const char* const kObjectKeys[] = {"name", "active", "tag", "layer", "position", "scale", "rotation", "template", "components", "children"};

// Builds one entry and, by recursion, its children. Most faults are reported and then passed over,
// so a single run can list many of them and still leave a usable tree. The order matters: the
// template copy comes first, then the entry's own values on top of it, then components, then
// children.
void buildObject(SceneManager& mgr, Scene& scene, Object* parent, const Json& j, FileContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected an object, got " + j.dump());
        return;
    }
    std::string name = "Object";
    bool badName = j.contains("name") && !j["name"].is_string();
    if (j.contains("name") && !badName) name = j["name"].get<std::string>();
    // Building the children overwrites the current object path, so the outer one is kept here and
    // put back at the end.
    std::string outerObject = ctx.object;
    // Composed by hand because the object does not exist yet: under a parent "/Root", the entry
    // "Play" becomes "/Root/Play".
    ctx.object = (parent ? parent->path() : std::string()) + "/" + name;
    if (badName) {
        ctx.fieldPath = "name";
        ctx.error("expected a text, got " + j["name"].dump());
        ctx.fieldPath.clear();
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
            ctx.error("unknown key '" + it.key() + "'");

    std::unique_ptr<Object> owned;
    if (j.contains("template")) {
        if (!j["template"].is_string()) ctx.error("template must be a name");
        else if (Object* t = mgr.templateRoot(j["template"].get<std::string>())) owned = ObjectAccess::copyTree(*t);
        else ctx.error("unknown template '" + j["template"].dump() + "'");
    }
    // A missing or unusable template falls back to a plain object, so the entry's components and
    // children still get built.
    if (!owned) owned = std::make_unique<Object>(name);
    Object* obj = owned.get();
    // Without a name key, a copy keeps the name its template gave it.
    if (j.contains("name")) obj->setName(name);
    // Attached before anything is read into it, so its path is complete when the children build
    // theirs. The raw pointer was taken above because ownership moves away here.
    if (parent) ObjectAccess::attachChild(*parent, std::move(owned));
    else scene.addRoot(std::move(owned));

    // Reads one optional key. An absent key leaves the value from the template or the default in
    // place. The field name is set for the duration of the load, so that errors raised by the
    // codec name it.
    auto readField = [&](const char* key, auto& value, auto&& apply) {
        if (!j.contains(key)) return;
        ctx.fieldPath = key;
        using V = std::decay_t<decltype(value)>;
        FieldCodec<V>::load(value, j[key], ctx);
        apply(value);
        ctx.fieldPath.clear();
    };
    bool active = obj->activeSelf();
    // Goes through the bare flag because setActive would wake behaviours and call onEnable on a
    // half-built tree.
    readField("active", active, [&](bool v) { ObjectAccess::setActiveFlag(*obj, v); });
    std::string tag = obj->tag;
    readField("tag", tag, [&](const std::string& v) { obj->tag = v; });
    int layer = obj->layer;
    readField("layer", layer, [&](int v) { obj->layer = v; });
    Vec3 pos = obj->localPosition();
    readField("position", pos, [&](Vec3 v) { obj->setLocalPosition(v); });
    Vec3 scale = obj->localScale();
    readField("scale", scale, [&](Vec3 v) { obj->setLocalScale(v); });
    float rot = obj->localRotation();
    readField("rotation", rot, [&](float v) { obj->setLocalRotation(v); });

    if (j.contains("components")) {
        const Json& comps = j["components"];
        if (!comps.is_array()) ctx.error("components must be a list");
        else
            for (const Json& c : comps) {
                std::string typeName;
                if (c.is_object() && c.contains("type") && c["type"].is_string()) typeName = c["type"].get<std::string>();
                // An entry without a usable type name is reported under the plain word
                // "component".
                ctx.component = typeName.empty() ? std::string("component") : typeName;
                if (c.is_object() && c.contains("type") && !c["type"].is_string()) {
                    ctx.error("type must be a text, got " + c["type"].dump());
                    ctx.component.clear();
                    continue;
                }
                const TypeInfo* type = registry().find(typeName);
                if (!type) {
                    ctx.error("unknown type '" + typeName + "'");
                    ctx.component.clear();
                    continue;
                }
                // Matches by type, so an entry for a type the template already brought edits that
                // behaviour and keeps the fields it does not mention. The search also finds
                // behaviours added by earlier entries of the same list: two entries of one type
                // both load into a single behaviour, the second on top of the first.
                Behaviour* b = nullptr;
                for (const auto& existing : obj->behaviours())  // a template's component, overridden here
                    if (&existing->type() == type) { b = existing.get(); break; }
                if (!b) {
                    // Tested only when nothing matched, since creating is the one step that needs
                    // the create function.
                    if (!type->create) {
                        ctx.error("type '" + typeName + "' cannot be created (abstract)");
                        ctx.component.clear();
                        continue;
                    }
                    b = ObjectAccess::addUnwoken(*obj, *type);
                }
                // Sets the flag without callbacks; waking reads it later to decide whether
                // onEnable is due.
                if (c.contains("enabled")) {
                    if (c["enabled"].is_boolean()) ObjectAccess::setEnabledFlag(*b, c["enabled"].get<bool>());
                    else ctx.error("enabled must be true or false");
                }
                // The two named keys were dealt with above and are not fields of the type.
                type->fields.loadAll(*b, c, ctx, {"type", "enabled"});
                ctx.component.clear();
            }
    }
    // Entries here are added after any children the template brought. They are not matched by
    // name, so a child called like a template's child becomes a second one beside it.
    if (j.contains("children")) {
        const Json& kids = j["children"];
        if (!kids.is_array()) ctx.error("children must be a list");
        else
            for (const Json& k : kids) buildObject(mgr, scene, obj, k, ctx);
    }
    ctx.object = outerObject;
}

}  // namespace

// The one load that is waiting to be committed. Its state is shared with whoever asked for the
// load and may outlive this entry.
struct SceneManager::Pending {
    std::shared_ptr<SceneLoad> state;
    int buildIndex = -1;
    // Valid only for a background load; a plain load is parsed in commitPending.
    std::future<std::pair<Json, std::string>> parse;  // document, or an error text
    bool background = false;
    // Counts only while loads follow frames instead of thread timing.
    int polls = 0;  // end-of-frame checks so far
};

// Starts with a nameless active scene, so there is something to run before the first load;
// reload() does nothing while the name is empty. Both list files are optional, and a broken one is
// logged, keeping the names read before the fault.
SceneManager::SceneManager(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    active_ = std::make_unique<Scene>("", -1, true);
    kept_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    templates_ = std::make_unique<Scene>("templates", -1, false);
    ObjectAccess::noteTreeChange();
    auto text = readText(contentDir_ / "scenes" / "build.json");
    if (text) {
        try {
            Json j = parseContentJson(*text);
            // The position in the list is the build index: for "Menu", "Level1" these are 0 and 1.
            for (const auto& n : j.at("scenes")) buildList_.push_back(n.get<std::string>());
        } catch (const std::exception& e) {
            logError("scenes/build.json: ", e.what());
        }
    }
    // Names that belong to content packages. A scene or template listed here is not read from the
    // content directory in normal play until a package supplies its text, even if a file of that
    // name exists. Each package must list its scenes; templates and pictures may be absent.
    if (auto packages = readText(contentDir_ / "packages.json")) {
        try {
            Json j = parseContentJson(*packages);
            for (const auto& p : j.at("packages")) {
                for (const auto& n : p.at("scenes")) packaged_.insert(n.get<std::string>());
                if (p.contains("templates"))
                    for (const auto& n : p.at("templates")) packagedTemplates_.insert(n.get<std::string>());
                if (p.contains("pictures"))
                    for (const auto& n : p.at("pictures")) packagedPictures_.insert(n.get<std::string>());
            }
        } catch (const std::exception& e) {
            logError("packages.json: ", e.what());
        }
    }
}

SceneManager::~SceneManager() {
    // Pending background parses finish before their state goes away.
    if (pending_ && pending_->parse.valid()) pending_->parse.wait();
}

// A scene outside the build list gets -1 and can still be loaded by name.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Looks at supplied sources first. A packaged scene without one counts as absent, whatever lies in
// the content directory.
bool SceneManager::sceneExists(std::string_view name) const {
    if (!validSceneName(name)) return false;
    if (extraSources_.count(name)) return true;
    if (packagedScene(name)) return false;
    return std::filesystem::exists(contentDir_ / "scenes" / (std::string(name) + ".json"));
}

// Picks the text in the same order as sceneExists. With sourceFiles set, a packaged scene that
// nobody has supplied is read from the content directory, which checkScene needs.
std::optional<std::string> SceneManager::readSceneText(const std::string& name, bool sourceFiles) const {
    if (!validSceneName(name)) return std::nullopt;
    // The copy added last wins. Taking back() relies on removeSceneSource erasing a name along
    // with its last copy, so that no empty list stays behind.
    if (auto it = extraSources_.find(name); it != extraSources_.end()) return it->second.back().second;
    if (packagedScene(name) && !sourceFiles) return std::nullopt;
    return readText(contentDir_ / "scenes" / (name + ".json"));
}

// Keeps one copy per owner, the newest at the back. If owners 1 and 2 add a scene and 1 adds it
// again, the order is 2, 1 and the text of 1 is used; once 1 is removed, that of 2 shows again. A
// built-in scene cannot be replaced, only one listed as packaged.
bool SceneManager::addSceneSource(const std::string& name, std::string jsonText, int owner) {
    if (!validSceneName(name) ||
        (!packagedScene(name) && std::filesystem::exists(contentDir_ / "scenes" / (name + ".json")))) {
        logWarning("scene '", name, "' from a package clashes with a built-in scene or is not a valid name; ignored");
        return false;
    }
    auto& copies = extraSources_[name];
    std::erase_if(copies, [owner](const auto& copy) { return copy.first == owner; });
    copies.emplace_back(owner, std::move(jsonText));
    return true;
}

void SceneManager::removeSceneSource(const std::string& name, int owner) {
    auto it = extraSources_.find(name);
    if (it == extraSources_.end()) return;
    std::erase_if(it->second, [owner](const auto& copy) { return copy.first == owner; });
    if (it->second.empty()) extraSources_.erase(it);
}

// Works like addSceneSource, but a template may already have been built from older text, so the
// built tree is dropped and the next request builds it anew.
bool SceneManager::addTemplateSource(const std::string& name, std::string jsonText, int owner) {
    if (!validSceneName(name) ||
        (!packagedTemplate(name) && std::filesystem::exists(contentDir_ / "templates" / (name + ".json")))) {
        logWarning("template '", name, "' from a package clashes with a built-in template or is not a valid name; ignored");
        return false;
    }
    auto& copies = extraTemplates_[name];
    std::erase_if(copies, [owner](const auto& copy) { return copy.first == owner; });
    copies.emplace_back(owner, std::move(jsonText));
    dropTemplate(name);
    return true;
}

void SceneManager::removeTemplateSource(const std::string& name, int owner) {
    auto it = extraTemplates_.find(name);
    if (it == extraTemplates_.end()) return;
    std::erase_if(it->second, [owner](const auto& copy) { return copy.first == owner; });
    if (it->second.empty()) extraTemplates_.erase(it);
    // Dropped even if another owner's copy remains, because that copy may hold different text.
    dropTemplate(name);
}

// Forgets a built template. Copies made from it are objects of their own and live on, while Refs
// to the template's root read as empty from here on.
void SceneManager::dropTemplate(const std::string& name) {
    auto it = templateRoots_.find(name);
    if (it == templateRoots_.end()) return;
    Object* root = it->second;
    templateRoots_.erase(it);
    ObjectAccess::tearDown(*root);
    // The returned owner is discarded, which deletes the tree.
    templates_->takeRoot(root);
}

// Records the request and returns at once; the switch happens in commitPending, so the caller's
// scene stays intact until then. The caller follows progress through the returned state.
std::shared_ptr<const SceneLoad> SceneManager::load(const std::string& name) {
    auto state = std::make_shared<SceneLoad>();
    state->name = name;
    // Only one load can wait. The earlier one is marked done as well as failed, so that nobody
    // waits for it forever.
    if (pending_) {
        pending_->state->failed = pending_->state->done = true;
        pending_->state->error = "replaced by a later load";
    }
    // Replacing a background load destroys its future, and one made by std::async blocks there
    // until its parse has finished.
    pending_ = std::make_unique<Pending>();
    pending_->state = state;
    pending_->buildIndex = buildIndexOf(name);
    return state;
}

std::shared_ptr<const SceneLoad> SceneManager::load(int buildIndex) {
    // A bad index returns a state that has already failed and leaves a load that is waiting
    // untouched.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        auto state = std::make_shared<SceneLoad>();
        state->name = "#" + std::to_string(buildIndex);
        state->done = state->failed = true;
        state->error = "no scene at build index " + std::to_string(buildIndex);
        logError("scene load failed: ", state->error);
        return state;
    }
    return load(buildList_[buildIndex]);
}

// The file is read on the calling thread and only parsed on the worker. The worker holds its own
// copies of text and name and does not touch the manager, so no locking is needed.
std::shared_ptr<const SceneLoad> SceneManager::loadInBackground(const std::string& name) {
    auto state = std::const_pointer_cast<SceneLoad>(load(name));
    pending_->background = true;
    auto text = readSceneText(name);
    pending_->parse = std::async(std::launch::async, [text, name]() -> std::pair<Json, std::string> {
        if (!text) return {Json(), "unknown scene '" + name + "'"};
        try {
            return {parseContentJson(*text), std::string()};
        } catch (const std::exception& e) {
            return {Json(), "scenes/" + name + ".json: " + e.what()};
        }
    });
    return state;
}

void SceneManager::reload() {
    if (active_ && !active_->name().empty()) load(active_->name());
}

// Meant to be called once per frame. It does nothing without a request, returns early while a
// background parse is running, and otherwise finishes the load or fails it.
void SceneManager::commitPending() {
    if (!pending_) return;
    Pending& p = *pending_;
    Json doc;
    std::string error;
    if (p.background) {
        bool ready;
        // Here the switch comes on the second poll, whatever the speed of the worker: the first
        // poll returns with progress 0.5, the second waits for the parse if it must. The other
        // branch only asks whether the result is there and does not block.
        if (loadsFollowFrames_) {
            ready = ++p.polls >= 2;
            if (ready) p.parse.wait();
        } else {
            ready = p.parse.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }
        if (!ready) {
            p.state->progress = 0.5f;
            return;  // polled again next frame
        }
        // get() empties the future, so this may be reached only once for each load.
        std::tie(doc, error) = p.parse.get();
    } else {
        auto text = readSceneText(p.state->name);
        if (!text) error = "unknown scene '" + p.state->name + "'";
        else {
            try {
                doc = parseContentJson(*text);
            } catch (const std::exception& e) {
                error = "scenes/" + p.state->name + ".json: " + e.what();
            }
        }
    }
    // The slot is cleared before anything is built or woken. A load() called from an awake or
    // onDestroy during the switch then starts a fresh request instead of replacing this one.
    std::unique_ptr<Pending> done = std::move(pending_);
    // On failure the running scene stays as it is.
    if (!error.empty()) {
        done->state->failed = done->state->done = true;
        done->state->error = error;
        logError("scene load failed: ", error);
        return;
    }
    done->state->progress = 0.9f;
    ContentReport report;
    // The new scene is built whole while the old one still exists. Errors in its content are
    // logged but do not stop the switch.
    std::unique_ptr<Scene> scene = buildScene(done->state->name, doc, report);
    for (const auto& e : report.errors) logError(e);
    lastReport_ = report;
    switchTo(std::move(scene));
    // Set after the switch, so whoever sees the load done finds the new scene active and its awake
    // calls made.
    done->state->progress = 1;
    done->state->done = true;
}

// Accepts a list under "objects" or a single entry under "object"; the list is preferred when both
// are there. Deferred references are settled at the end, when every object they could name has
// been built.
void SceneManager::buildInto(Scene& scene, const Json& doc, const std::string& fileName, ContentReport& report) {
    FileContext ctx(*this, scene, fileName, report);
    if (!doc.is_object()) {
        ctx.error("expected a JSON object with \"objects\"");
        return;
    }
    if (doc.contains("objects")) {
        if (!doc["objects"].is_array()) ctx.error("\"objects\" must be a list");
        else
            for (const Json& o : doc["objects"]) buildObject(*this, scene, nullptr, o, ctx);
    } else if (doc.contains("object")) {
        buildObject(*this, scene, nullptr, doc["object"], ctx);
    } else {
        ctx.error("no \"objects\" list");
    }
    ctx.finish();
}

std::unique_ptr<Scene> SceneManager::buildScene(const std::string& name, const Json& doc, ContentReport& report) {
    auto scene = std::make_unique<Scene>(name, buildIndexOf(name), false);
    buildInto(*scene, doc, "scenes/" + name + ".json", report);
    return scene;
}

// The old trees get their callbacks while their scene is still active; assigning the new scene
// then frees them. Objects in the kept scene are not touched.
void SceneManager::switchTo(std::unique_ptr<Scene> scene) {
    if (active_) {
        for (Object* root : active_->roots()) ObjectAccess::tearDown(*root);
    }
    // A scene change is a point where the saves made so far must be on disk.
    syncSavedFiles();
    active_ = std::move(scene);
    // Marked live and noted as a change before the first awake, so code running there already
    // finds the new scene as the active one.
    active_->live_ = true;
    ObjectAccess::noteTreeChange();
    if (hasEngine()) engine().markStructureChanged();
    // All wakes of the scene run before any start (starts run in the next start phase).
    for (Object* root : active_->roots()) ObjectAccess::wakeTree(*root);
}

// Returns the shared tree that later copies are made from, building it on the first request.
// Callers that want an object of their own must go through copyTree; a change to this tree would
// show in every later copy.
Object* SceneManager::templateRoot(const std::string& name) {
    if (auto it = templateRoots_.find(name); it != templateRoots_.end()) return it->second;
    if (!validSceneName(name)) return nullptr;
    // Catches templates that contain themselves, directly or through others. If A uses B and B
    // uses A, the list holds A, B when A is asked for again, and the request is refused instead of
    // recursing without end.
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), name) != templatesLoading_.end()) {
        logError("templates/", name, ".json refers to itself");
        return nullptr;
    }
    std::optional<std::string> text;
    if (auto it = extraTemplates_.find(name); it != extraTemplates_.end()) text = it->second.back().second;
    else if (packagedTemplate(name) && !checkingSources_) {
        logError("template '", name, "' is in a content package that is not mounted");
        return nullptr;
    } else
        text = readText(contentDir_ / "templates" / (name + ".json"));
    if (!text) {
        logError("unknown template '", name, "'");
        return nullptr;
    }
    templatesLoading_.push_back(name);
    ContentReport report;
    Object* root = nullptr;
    try {
        Json doc = parseContentJson(*text);
        size_t before = templates_->roots_.size();
        buildInto(*templates_, doc, "templates/" + name + ".json", report);
        if (templates_->roots_.size() > before) root = templates_->roots_[before].get();
    } catch (const std::exception& e) {
        report.errors.push_back("templates/" + name + ".json: " + e.what());
    }
    // Placed after the catch, so a failed parse takes the name off the list too.
    templatesLoading_.pop_back();
    for (const auto& e : report.errors) logError(e);
    lastReport_.errors.insert(lastReport_.errors.end(), report.errors.begin(), report.errors.end());
    // A template built with some errors is still kept. One that gave no root is not remembered, so
    // the next request tries again.
    if (root) templateRoots_[name] = root;
    return root;
}

namespace {
// A directory that cannot be opened gives an empty list. Names are sorted because the iteration
// order is unspecified, and "build" is left out because build.json holds the scene list.
std::vector<std::string> jsonStems(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json" && e.path().stem() != "build") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

// Lists files of the content directory only; texts supplied by packages do not appear here.
std::vector<std::string> SceneManager::templateNames() const { return jsonStems(contentDir_ / "templates"); }
std::vector<std::string> SceneManager::sceneNames() const { return jsonStems(contentDir_ / "scenes"); }

// Builds the scene into a scratch Scene that is neither woken nor made active, and returns what
// was wrong with it. The running scene is not replaced.
ContentReport SceneManager::checkScene(const std::string& name) {
    ContentReport report;
    auto text = readSceneText(name, true);
    // Only a file of content/ may name packaged templates and pictures that are not mounted.
    const int fromContent = extraSources_.count(name) ? 0 : 1;
    // A count of 1 or 0 is added, and the guard below takes the same amount off on every way out,
    // including the early return. A supplied scene adds 0 and is therefore held to what is
    // mounted.
    checkingSources_ += fromContent;
    struct Leave { int& n; int by; ~Leave() { n -= by; } } leave{checkingSources_, fromContent};
    if (!text) {
        report.errors.push_back("unknown scene '" + name + "'");
        return report;
    }
    try {
        Json doc = parseContentJson(*text);
        Scene scratch(name, buildIndexOf(name), false);
        buildInto(scratch, doc, "scenes/" + name + ".json", report);
    } catch (const std::exception& e) {
        report.errors.push_back("scenes/" + name + ".json: " + e.what());
    }
    return report;
}

// Reads and builds the text afresh instead of asking templateRoot, so a tree built earlier does
// not hide errors in the current text, and the scratch copy does not enter the cache.
ContentReport SceneManager::checkTemplate(const std::string& name) {
    ContentReport report;
    std::optional<std::string> text;
    int fromContent = 0;
    if (auto it = extraTemplates_.find(name); it != extraTemplates_.end()) text = it->second.back().second;
    else if (validSceneName(name)) {
        text = readText(contentDir_ / "templates" / (name + ".json"));
        fromContent = 1;
    }
    checkingSources_ += fromContent;
    struct Leave { int& n; int by; ~Leave() { n -= by; } } leave{checkingSources_, fromContent};
    if (!text) {
        report.errors.push_back("unknown template '" + name + "'");
        return report;
    }
    try {
        Json doc = parseContentJson(*text);
        Scene scratch(name, -1, false);
        buildInto(scratch, doc, "templates/" + name + ".json", report);
    } catch (const std::exception& e) {
        report.errors.push_back("templates/" + name + ".json: " + e.what());
    }
    return report;
}

}  // namespace eng
