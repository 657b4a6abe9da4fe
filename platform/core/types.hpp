// The type registry. A behaviour type registers itself by the name content files
// use; its designer fields and callable methods are declared once, in a static
// describe(TypeBuilder<T>&), and that one list serves loading from a file,
// copying, the content check and the debug dump.
//
//   struct Spinner : eng::Behaviour {
//       float speed = 90;
//       Ref<Object> target;
//       void Spin();
//       static void describe(eng::TypeBuilder<Spinner>& t) {
//           t.field("speed", &Spinner::speed);
//           t.field("target", &Spinner::target);
//           t.method("Spin", &Spinner::Spin);
//       }
//   };
//   registry().add<Spinner>("Spinner");
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"

namespace eng {

using Json = nlohmann::json;

// What loading a value needs from the loader: where it is (for messages), the
// deferred resolution of references, and asset checks.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual void error(const std::string& message) = 0;
    // Resolves an object reference ("/Root/Child" in this file, "template:Name")
    // once every object of the file exists. The callback gets nullptr for "none".
    virtual void deferReference(const std::string& ref, std::function<bool(Object*)> bind) = 0;
    // Records an asset name of a kind ("picture", "sound", "font", "animation").
    virtual void checkAsset(const std::string& kind, const std::string& name) = 0;
    // Records a method call bound by name, checked once references resolve.
    virtual void checkMethod(const Ref<Object>* target, const std::string& method, int argKind) = 0;

    std::string fieldPath;  // "speed", "levels[3].target"
};

// Maps source objects of a copy to their copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* map(Object* source) const = 0;
    virtual Behaviour* map(Behaviour* source) const = 0;
};

template <class V, class Enable = void>
struct FieldCodec;

// ---- codecs of plain values ----

template <class V>
struct ScalarCodec {
    static void load(V& v, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<V, bool>) {
            if (j.is_boolean()) { v = j.get<bool>(); return; }
            if (j.is_number_integer()) { v = j.get<int>() != 0; return; }
        } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
            // Only whole numbers that fit the field: a value cut to fit would be
            // another value than the designer wrote.
            using Limits = std::numeric_limits<std::conditional_t<std::is_enum_v<V>, int, V>>;
            if (j.is_number_unsigned()) {
                auto u = j.get<unsigned long long>();
                if (u <= static_cast<unsigned long long>(Limits::max())) { v = static_cast<V>(u); return; }
                ctx.error("integer " + j.dump() + " does not fit the field");
                return;
            }
            if (j.is_number_integer()) {
                auto i = j.get<long long>();
                if (i >= static_cast<long long>(Limits::min()) &&
                    (i < 0 || static_cast<unsigned long long>(i) <= static_cast<unsigned long long>(Limits::max()))) {
                    v = static_cast<V>(i);
                    return;
                }
                ctx.error("integer " + j.dump() + " does not fit the field");
                return;
            }
            if (j.is_number_float()) {
                double d = j.get<double>();
                if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(Limits::min()) &&
                    d < static_cast<double>(Limits::max()) + 1.0) {
                    v = static_cast<V>(static_cast<long long>(d));
                    return;
                }
            }
        } else if constexpr (std::is_floating_point_v<V>) {
            if (j.is_number()) { v = j.get<V>(); return; }
        } else {
            if (j.is_string()) { v = j.get<std::string>(); return; }
        }
        ctx.error("expected " + std::string(FieldCodec<V>::kind()) + ", got " + j.dump());
    }
    static Json save(const V& v) {
        if constexpr (std::is_enum_v<V>) return static_cast<long long>(v);
        else return v;
    }
    static void copy(const V& src, V& dst, const CopyContext&) { dst = src; }
};

template <> struct FieldCodec<bool> : ScalarCodec<bool> { static const char* kind() { return "a boolean"; } };
template <> struct FieldCodec<int> : ScalarCodec<int> { static const char* kind() { return "an integer"; } };
template <> struct FieldCodec<long long> : ScalarCodec<long long> { static const char* kind() { return "an integer"; } };
template <> struct FieldCodec<unsigned> : ScalarCodec<unsigned> { static const char* kind() { return "an integer"; } };
template <> struct FieldCodec<float> : ScalarCodec<float> { static const char* kind() { return "a number"; } };
template <> struct FieldCodec<double> : ScalarCodec<double> { static const char* kind() { return "a number"; } };
template <> struct FieldCodec<std::string> : ScalarCodec<std::string> { static const char* kind() { return "a text"; } };
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : ScalarCodec<E> {
    static const char* kind() { return "an integer"; }
};

// Vectors of floats: [x, y], [x, y, z], [r, g, b, a] (alpha optional), or "#rrggbb[aa]".
bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount);
template <> struct FieldCodec<Vec2> {
    static const char* kind() { return "[x, y]"; }
    static void load(Vec2& v, const Json& j, LoadContext& ctx);
    static Json save(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(const Vec2& s, Vec2& d, const CopyContext&) { d = s; }
};
template <> struct FieldCodec<Vec3> {
    static const char* kind() { return "[x, y, z]"; }
    static void load(Vec3& v, const Json& j, LoadContext& ctx);
    static Json save(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& s, Vec3& d, const CopyContext&) { d = s; }
};
template <> struct FieldCodec<Color> {
    static const char* kind() { return "a colour"; }
    static void load(Color& v, const Json& j, LoadContext& ctx);
    static Json save(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

// ---- references ----

template <> struct FieldCodec<Ref<Object>> {
    static const char* kind() { return "an object reference"; }
    static void load(Ref<Object>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) { ctx.error("expected an object path, got " + j.dump()); return; }
        ctx.deferReference(j.get<std::string>(), [&v](Object* o) { v.reset(o); return true; });
    }
    static Json save(const Ref<Object>& v) { return v ? Json(v->path()) : Json(); }
    static void copy(const Ref<Object>& s, Ref<Object>& d, const CopyContext& ctx) { d.reset(ctx.map(s.get())); }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Behaviour, T>>> {
    static const char* kind() { return "a behaviour reference"; }
    static void load(Ref<T>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) { ctx.error("expected an object path, got " + j.dump()); return; }
        ctx.deferReference(j.get<std::string>(), [&v](Object* o) {
            if (!o) { v.reset(); return true; }
            T* t = o->get<T>();
            v.reset(t);
            return t != nullptr;
        });
    }
    static Json save(const Ref<T>& v) { return v ? Json(v->object().path()) : Json(); }
    static void copy(const Ref<T>& s, Ref<T>& d, const CopyContext& ctx) {
        d.reset(s ? static_cast<T*>(ctx.map(static_cast<Behaviour*>(s.get()))) : nullptr);
    }
};

// ---- containers ----

template <class V>
struct FieldCodec<std::vector<V>> {
    static const char* kind() { return "a list"; }
    static void load(std::vector<V>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) { ctx.error("expected a list, got " + j.dump()); return; }
        v.clear();
        v.resize(j.size());  // sized once, so deferred references keep their addresses
        std::string base = ctx.fieldPath;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath = base + "[" + std::to_string(i) + "]";
            FieldCodec<V>::load(v[i], j[i], ctx);
        }
        ctx.fieldPath = base;
    }
    static Json save(const std::vector<V>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<V>::save(e));
        return out;
    }
    static void copy(const std::vector<V>& s, std::vector<V>& d, const CopyContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(s[i], d[i], ctx);
    }
};

template <>
struct FieldCodec<std::vector<bool>> {
    static const char* kind() { return "a list"; }
    static void load(std::vector<bool>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) { ctx.error("expected a list, got " + j.dump()); return; }
        v.assign(j.size(), false);
        for (size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            FieldCodec<bool>::load(b, j[i], ctx);
            v[i] = b;
        }
    }
    static Json save(const std::vector<bool>& v) { return Json(v); }
    static void copy(const std::vector<bool>& s, std::vector<bool>& d, const CopyContext&) { d = s; }
};

template <class V, size_t N>
struct FieldCodec<std::array<V, N>> {
    static const char* kind() { return "a list"; }
    static void load(std::array<V, N>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() > N) {
            ctx.error("expected a list of at most " + std::to_string(N) + ", got " + j.dump());
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<V>::load(v[i], j[i], ctx);
    }
    static Json save(const std::array<V, N>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<V>::save(e));
        return out;
    }
    static void copy(const std::array<V, N>& s, std::array<V, N>& d, const CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldCodec<V>::copy(s[i], d[i], ctx);
    }
};

// ---- fields and methods ----

template <class Owner>
struct FieldOf {
    std::string name;
    std::string kind;
    std::function<void(Owner&, const Json&, LoadContext&)> load;
    std::function<Json(const Owner&)> save;
    std::function<void(const Owner&, Owner&, const CopyContext&)> copy;
};

template <class Owner>
class FieldList {
public:
    template <class C, class V>
    void field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>);
        FieldOf<Owner> f;
        f.name = name;
        f.kind = FieldCodec<V>::kind();
        f.load = [member](Owner& o, const Json& j, LoadContext& ctx) { FieldCodec<V>::load(o.*member, j, ctx); };
        f.save = [member](const Owner& o) { return FieldCodec<V>::save(o.*member); };
        f.copy = [member](const Owner& s, Owner& d, const CopyContext& ctx) { FieldCodec<V>::copy(s.*member, d.*member, ctx); };
        fields_.push_back(std::move(f));
    }
    const std::vector<FieldOf<Owner>>& fields() const { return fields_; }
    std::vector<FieldOf<Owner>>& fieldsMutable() { return fields_; }
    const FieldOf<Owner>* find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    void append(const FieldList& other) { fields_.insert(fields_.end(), other.fields_.begin(), other.fields_.end()); }

    // Loads an object of fields; unknown keys are errors, missing keys keep defaults.
    void loadAll(Owner& o, const Json& j, LoadContext& ctx, std::initializer_list<std::string_view> reserved = {}) const {
        std::string base = ctx.fieldPath;
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool skip = false;
            for (auto r : reserved) skip = skip || it.key() == r;
            if (skip) continue;
            ctx.fieldPath = base.empty() ? it.key() : base + "." + it.key();
            if (const auto* f = find(it.key())) f->load(o, it.value(), ctx);
            else ctx.error("unknown field");
        }
        ctx.fieldPath = base;
    }
    Json saveAll(const Owner& o) const {
        Json out = Json::object();
        for (const auto& f : fields_) out[f.name] = f.save(o);
        return out;
    }
    void copyAll(const Owner& s, Owner& d, const CopyContext& ctx) const {
        for (const auto& f : fields_) f.copy(s, d, ctx);
    }

private:
    std::vector<FieldOf<Owner>> fields_;
};

// Plain designer records (a level, a dish, an ad placement) declare their fields
// the same way: static void describe(eng::FieldList<R>&).
template <class R>
const FieldList<R>& recordFields() {
    static const FieldList<R> list = [] {
        FieldList<R> l;
        R::describe(l);
        return l;
    }();
    return list;
}

template <class R>
concept Record = requires(FieldList<R>& l) { R::describe(l); } && !std::is_base_of_v<Behaviour, R>;

template <Record R>
struct FieldCodec<R> {
    static const char* kind() { return "a record"; }
    static void load(R& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) { ctx.error("expected a record, got " + j.dump()); return; }
        recordFields<R>().loadAll(v, j, ctx);
    }
    static Json save(const R& v) { return recordFields<R>().saveAll(v); }
    static void copy(const R& s, R& d, const CopyContext& ctx) { recordFields<R>().copyAll(s, d, ctx); }
};

enum class ArgKind { None, Int, Float, Text, Bool, Object };
const char* argKindName(ArgKind kind);
ArgKind argKindOf(const Arg& arg);

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Behaviour&, const Arg&)> fn;
};

// Converts an argument to what a method takes (int and float interchange);
// returns false when it cannot.
bool convertArg(const Arg& in, ArgKind want, Arg& out);

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    int startPriority = 0;
    // Whether the class (or a base below Behaviour) has its own update or
    // lateUpdate: the frame calls only those that do, so still objects cost nothing.
    bool updates = true, lateUpdates = true;
    std::function<std::unique_ptr<Behaviour>()> create;  // empty for abstract types
    FieldList<Behaviour> fields;
    std::vector<MethodInfo> methods;

    const MethodInfo* method(std::string_view name) const;
    bool isA(const TypeInfo& other) const;
};

// A name that stays in the folder it is joined to: not empty, not "." or
// "..", and without a path separator or a NUL.
inline bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A text field that names a file in the save folder: anything but a plain
    // name is a content error, and the field keeps its default.
    template <class C>
    void saveFileField(std::string name, std::string C::*member) {
        field(std::move(name), member);
        info_.fields.fieldsMutable().back().load = [member](Behaviour& o, const Json& j, LoadContext& ctx) {
            std::string value = static_cast<T&>(o).*member;
            FieldCodec<std::string>::load(value, j, ctx);
            if (!isPlainFileName(value)) {
                ctx.error("'" + value + "' is not a plain file name");
                return;
            }
            static_cast<T&>(o).*member = value;
        };
    }

    template <class C, class V>
    void field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldOf<Behaviour> f;
        f.name = std::move(name);
        f.kind = FieldCodec<V>::kind();
        f.load = [member](Behaviour& o, const Json& j, LoadContext& ctx) {
            FieldCodec<V>::load(static_cast<T&>(o).*member, j, ctx);
        };
        f.save = [member](const Behaviour& o) { return FieldCodec<V>::save(static_cast<const T&>(o).*member); };
        f.copy = [member](const Behaviour& s, Behaviour& d, const CopyContext& ctx) {
            FieldCodec<V>::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, ctx);
        };
        info_.fields.fieldsMutable().push_back(std::move(f));
    }

    template <class C>
    void method(std::string name, void (C::*fn)()) {
        add(std::move(name), ArgKind::None, [fn](Behaviour& b, const Arg&) { (static_cast<T&>(b).*fn)(); });
    }
    template <class C>
    void method(std::string name, void (C::*fn)(int)) {
        add(std::move(name), ArgKind::Int, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(std::get<int>(a)); });
    }
    template <class C>
    void method(std::string name, void (C::*fn)(float)) {
        add(std::move(name), ArgKind::Float, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(std::get<float>(a)); });
    }
    template <class C>
    void method(std::string name, void (C::*fn)(bool)) {
        add(std::move(name), ArgKind::Bool, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(std::get<bool>(a)); });
    }
    template <class C>
    void method(std::string name, void (C::*fn)(std::string)) {
        add(std::move(name), ArgKind::Text, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(std::get<std::string>(a)); });
    }
    template <class C>
    void method(std::string name, void (C::*fn)(const std::string&)) {
        add(std::move(name), ArgKind::Text, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(std::get<std::string>(a)); });
    }
    template <class C>
    void method(std::string name, void (C::*fn)(Object*)) {
        add(std::move(name), ArgKind::Object, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(std::get<Ref<Object>>(a).get()); });
    }

private:
    void add(std::string name, ArgKind kind, std::function<void(Behaviour&, const Arg&)> fn) {
        for (auto& m : info_.methods)
            if (m.name == name) { m = MethodInfo{std::move(name), kind, std::move(fn)}; return; }  // an override
        info_.methods.push_back(MethodInfo{std::move(name), kind, std::move(fn)});
    }
    TypeInfo& info_;
};

template <class T>
struct TypeSlot {
    static inline const TypeInfo* info = nullptr;
};

class Registry {
public:
    // Registers T under its content name. Base must be registered first (or be
    // Behaviour); T inherits its fields and methods. A duplicate name throws.
    template <class T, class Base = Behaviour>
    TypeInfo& add(const std::string& name, int startPriority = 0) {
        static_assert(std::is_base_of_v<Base, T>);
        TypeInfo& info = make(name);
        if constexpr (!std::is_same_v<Base, Behaviour>) {
            const TypeInfo* base = TypeSlot<Base>::info;
            if (!base) throw std::logic_error("type " + name + " registered before its base");
            info.base = base;
            info.fields.append(base->fields);
            info.methods = base->methods;
            info.startPriority = base->startPriority;
        }
        if (startPriority != 0) info.startPriority = startPriority;
        // A class that overrides nothing names Behaviour's own member here (one
        // whose override is not public is taken to have one).
        if constexpr (requires { &T::update; }) info.updates = !std::is_same_v<decltype(&T::update), void (Behaviour::*)()>;
        if constexpr (requires { &T::lateUpdate; })
            info.lateUpdates = !std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>;
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Behaviour>(new T()); };
        if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) {
            TypeBuilder<T> builder(info);
            T::describe(builder);
        }
        TypeSlot<T>::info = &info;
        return info;
    }

    const TypeInfo* find(std::string_view name) const;
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
    bool has(std::string_view name) const { return find(name) != nullptr; }

private:
    TypeInfo& make(const std::string& name);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
};

// The process-wide registry. Registration functions run once, from main or a test.
Registry& registry();

template <class T>
const TypeInfo& typeOf() {
    if (!TypeSlot<T>::info) throw std::logic_error("type used before it was registered");
    return *TypeSlot<T>::info;
}

template <class T>
T* Object::add() {
    return static_cast<T*>(addBehaviour(typeOf<T>()));
}

// Calls a bound method: the first behaviour on target whose type has it.
struct MethodCall {
    Ref<Object> target;
    std::string method;
    Arg arg;
    bool invoke() const;
    bool invoke(const Arg& overrideArg) const;
};

template <> struct FieldCodec<Arg> {
    static const char* kind() { return "an argument"; }
    static void load(Arg& v, const Json& j, LoadContext& ctx);
    static Json save(const Arg& v);
    static void copy(const Arg& s, Arg& d, const CopyContext& ctx);
};

template <> struct FieldCodec<MethodCall> {
    static const char* kind() { return "a method call"; }
    static void load(MethodCall& v, const Json& j, LoadContext& ctx);
    static Json save(const MethodCall& v);
    static void copy(const MethodCall& s, MethodCall& d, const CopyContext& ctx);
};

}  // namespace eng
