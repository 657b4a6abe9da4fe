/*
 * Turns JSON field values into vectors, colours, call arguments and method calls, and holds the
 * type registry that method calls are looked up through. Bad JSON is reported through the load
 * context and loading carries on. References to objects are handed to the context as paths to be
 * resolved later, so an argument loaded here can have its final kind before it has its object.
 * When a call is invoked, the target's behaviours are searched in order by type, and the argument
 * is passed on as stored.
 */
#include "platform/core/types.hpp"

#include <charconv>

#include "platform/core/log.hpp"

namespace eng {

// Fills out from the front and stops at the first non-number, so a false return can leave it
// partly written. Callers pass a local array with room for maxCount values and use it only on
// true.
bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

void FieldCodec<Vec2>::load(Vec2& v, const Json& j, LoadContext& ctx) {
    float f[2];
    if (readFloats(j, f, 2, 2)) v = {f[0], f[1]};
    else ctx.error("expected [x, y], got " + j.dump());
}

void FieldCodec<Vec3>::load(Vec3& v, const Json& j, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    // Two numbers are enough: [3, 4] gives (3, 4, 0).
    if (readFloats(j, f, 2, 3)) v = {f[0], f[1], j.size() == 3 ? f[2] : 0.f};
    else ctx.error("expected [x, y, z], got " + j.dump());
}

namespace {
bool parseHexColor(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Runs three times for "#rrggbb" and four times with alpha. "#ff8000" gives 255, 128, 0 and
    // the preset alpha 255, so about (1, 0.502, 0, 1).
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        auto r = std::from_chars(s.data() + 1 + 2 * i, s.data() + 3 + 2 * i, v[i], 16);
        // Both digits must be consumed: "1g" parses as 1 but stops early and is rejected. The
        // colour is written only after every pair has passed.
        if (r.ec != std::errc() || r.ptr != s.data() + 3 + 2 * i) return false;
    }
    c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}
}  // namespace

void FieldCodec<Color>::load(Color& v, const Json& j, LoadContext& ctx) {
    // The preset 1 for alpha survives when the array has only three numbers.
    float f[4] = {1, 1, 1, 1};
    if (j.is_string() && parseHexColor(j.get<std::string>(), v)) return;
    if (readFloats(j, f, 3, 4)) {
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    ctx.error("expected a colour ([r, g, b, a] from 0 to 1, or \"#rrggbb\"), got " + j.dump());
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::Text: return "a text";
        case ArgKind::Bool: return "a boolean";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

ArgKind argKindOf(const Arg& arg) {
    // These indices follow the order of the alternatives in Arg, so reordering them means changing
    // this switch too. The empty argument falls to the default.
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Text;
        case 4: return ArgKind::Bool;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

bool convertArg(const Arg& in, ArgKind want, Arg& out) {
    ArgKind have = argKindOf(in);
    if (want == ArgKind::None) { out = {}; return true; }  // extra arguments are dropped, as buttons do
    if (have == want) { out = in; return true; }
    if (want == ArgKind::Float && have == ArgKind::Int) { out = static_cast<float>(std::get<int>(in)); return true; }
    if (want == ArgKind::Int && have == ArgKind::Float) {
        float f = std::get<float>(in);
        // Only whole numbers convert: 2.0 becomes 2, while 2.5 truncates to 2, differs and is
        // refused. Like every refusal here, it leaves out untouched.
        if (f != static_cast<float>(static_cast<int>(f))) return false;
        out = static_cast<int>(f);
        return true;
    }
    if (have == ArgKind::None) {
        // A method with an argument called without one gets the type's empty value.
        switch (want) {
            case ArgKind::Int: out = 0; return true;
            case ArgKind::Float: out = 0.f; return true;
            case ArgKind::Text: out = std::string(); return true;
            case ArgKind::Bool: out = false; return true;
            case ArgKind::Object: out = Ref<Object>(); return true;
            default: break;
        }
    }
    return false;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Types are compared by address, not by name, and a type counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeInfo& Registry::make(const std::string& name) {
    if (byName_.count(name)) throw std::logic_error("type registered twice: " + name);
    // Each TypeInfo has its own heap allocation, so the pointers in byName_ and the returned
    // reference stay valid as types_ grows. Only the name is set here; the rest is up to the
    // caller.
    types_.push_back(std::make_unique<TypeInfo>());
    TypeInfo& info = *types_.back();
    info.name = name;
    byName_[name] = &info;
    return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

Registry& registry() {
    // Built on the first call, so types can be registered during static initialisation in any
    // order of source files.
    static Registry r;
    return r;
}

bool MethodCall::invoke() const { return invoke(arg); }

bool MethodCall::invoke(const Arg& a) const {
    Object* t = target.get();
    if (!t) return false;
    // The first behaviour whose type has the method takes the call and its result is final; later
    // ones are not tried even if it returns false.
    for (const auto& b : t->behaviours())
        if (b->type().method(method)) return b->call(method, a);
    logWarning("no behaviour on ", t->path(), " has method '", method, "'; call ignored");
    return false;
}

void FieldCodec<Arg>::load(Arg& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) v = {};
    else if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>();
    else if (j.is_number()) v = j.get<float>();
    else if (j.is_string()) v = j.get<std::string>();
    else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        // Sets the kind to Object at once, though the reference is still empty. The callback
        // writes through the address of v, so v must not move or be destroyed before the reference
        // is resolved.
        v = Ref<Object>();
        Arg* slot = &v;
        ctx.deferReference(j["object"].get<std::string>(), [slot](Object* o) {
            *slot = Ref<Object>(o);
            return true;
        });
    } else ctx.error("expected an argument (number, text, boolean or {\"object\": path}), got " + j.dump());
}

Json FieldCodec<Arg>::save(const Arg& v) {
    switch (argKindOf(v)) {
        case ArgKind::Int: return std::get<int>(v);
        case ArgKind::Float: return std::get<float>(v);
        case ArgKind::Text: return std::get<std::string>(v);
        case ArgKind::Bool: return std::get<bool>(v);
        case ArgKind::Object: {
            const auto& r = std::get<Ref<Object>>(v);
            return Json{{"object", r ? Json(r->path()) : Json()}};
        }
        default: return nullptr;
    }
}

void FieldCodec<Arg>::copy(const Arg& s, Arg& d, const CopyContext& ctx) {
    // A plain assignment would leave the copy pointing at the source's object, so references go
    // through the context's map.
    if (argKindOf(s) == ArgKind::Object) d = Ref<Object>(ctx.map(std::get<Ref<Object>>(s).get()));
    else d = s;
}

void FieldCodec<MethodCall>::load(MethodCall& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) {
        ctx.error("expected {\"target\": path, \"method\": name, \"arg\": value}, got " + j.dump());
        return;
    }
    v.method = j["method"].get<std::string>();
    // Keeps the field's own path so that errors name the part at fault, such as "onClick.arg" for
    // a field "onClick". It is put back before the method check.
    std::string base = ctx.fieldPath;
    if (j.contains("arg")) {
        ctx.fieldPath = base + ".arg";
        FieldCodec<Arg>::load(v.arg, j["arg"], ctx);
    }
    ctx.fieldPath = base + ".target";
    FieldCodec<Ref<Object>>::load(v.target, j.value("target", Json()), ctx);
    ctx.fieldPath = base;
    // Comes after the argument is loaded because its kind is passed by value. The target goes by
    // address, since its reference may not be resolved yet.
    ctx.checkMethod(&v.target, v.method, static_cast<int>(argKindOf(v.arg)));
}

Json FieldCodec<MethodCall>::save(const MethodCall& v) {
    return Json{{"target", FieldCodec<Ref<Object>>::save(v.target)}, {"method", v.method}, {"arg", FieldCodec<Arg>::save(v.arg)}};
}

void FieldCodec<MethodCall>::copy(const MethodCall& s, MethodCall& d, const CopyContext& ctx) {
    d.method = s.method;
    FieldCodec<Ref<Object>>::copy(s.target, d.target, ctx);
    FieldCodec<Arg>::copy(s.arg, d.arg, ctx);
}

}  // namespace eng
