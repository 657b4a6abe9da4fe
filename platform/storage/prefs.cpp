#include "platform/storage/prefs.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/save_care.hpp"

// File format: one JSON object, each key holding a one-member object that names
// its type: {"volume": {"f": 0.5}, "plays": {"i": 3}, "name": {"s": "Ann"}}.
// The type is kept on purpose: like the phone store the game was designed on,
// reading a key as another type than it was written with gives the fallback
// (getInt on a float key returns the fallback, it does not convert).
// Floats that JSON cannot hold (infinities, NaN) are written as the strings
// "inf", "-inf" and "nan" under "f".

namespace eng {

using Json = nlohmann::json;

namespace {

// The JSON number for a float: the shortest decimal that reads back as the same
// float when there is one (so the file says 0.1, not 0.10000000149011612),
// otherwise the float's exact value as a double.
Json floatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    auto parsed = std::from_chars(text, written.ptr, shortest);
    if (written.ec == std::errc() && parsed.ec == std::errc() && static_cast<float>(shortest) == value) return shortest;
    return static_cast<double>(value);
}

std::optional<float> floatFromJson(const Json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    // Anything below FLT_MAX plus half its last step rounds to a finite float.
    const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    if (!std::isfinite(d) || std::fabs(d) >= limit) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> intFromJson(const Json& j) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { load(); }

Prefs::~Prefs() {
    try {
        flush();
    } catch (const std::exception& e) {
        logError("preferences '", file_.string(), "' were not saved: ", e.what());
    }
}

void Prefs::load() {
    if (file_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;

    std::optional<std::string> bytes = readFile(file_);
    if (!bytes) {
        setAsideCorruptFile(file_, "preferences file could not be read");
        return;
    }
    if (!jsonDepthWithin(*bytes)) {
        setAsideCorruptFile(file_, "preferences file is nested too deeply");
        return;
    }
    Json doc = Json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        setAsideCorruptFile(
            file_, doc.is_discarded() ? "preferences file is not valid JSON" : "preferences file is not a JSON object");
        return;
    }

    // One bad entry (say, hand-edited) costs only that key, not the whole store.
    for (const auto& [key, entry] : doc.items()) {
        std::optional<Value> value;
        if (entry.is_object() && entry.size() == 1) {
            auto only = entry.begin();
            const std::string& type = only.key();
            const Json& v = only.value();
            if (type == "i") {
                if (auto i = intFromJson(v)) value = *i;
            } else if (type == "f") {
                if (auto f = floatFromJson(v)) value = *f;
            } else if (type == "s" && v.is_string()) {
                value = v.get<std::string>();
            }
        }
        if (value)
            values_[key] = std::move(*value);
        else
            logWarning("preferences '", file_.string(), "': ignoring unreadable entry '", key, "': ", entry.dump());
    }
}

int Prefs::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Prefs::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Prefs::setInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::setFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

bool Prefs::has(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::remove(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void Prefs::clear() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool Prefs::flush() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    Json doc = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value))
            doc[key] = {{"i", *i}};
        else if (const float* f = std::get_if<float>(&value))
            doc[key] = {{"f", floatToJson(*f)}};
        else
            doc[key] = {{"s", std::get<std::string>(value)}};
    }
    // Text that is not valid UTF-8 cannot go into JSON as it is; the bad bytes
    // become U+FFFD rather than losing the whole file.
    std::string bytes = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!writeFileAtomically(file_, bytes, &error)) {
        reportWriteFailure(file_, "preferences not saved: " + error);
        return false;
    }
    reportWriteSuccess(file_);
    dirty_ = false;
    return true;
}

}  // namespace eng
