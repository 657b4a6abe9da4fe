#include "state/language_file.hpp"

#include <filesystem>
#include <set>
#include <utility>

#include "platform/core/json_depth.hpp"
#include "platform/core/types.hpp"
#include "platform/storage/atomic_file.hpp"

namespace fk {

bool LanguageFile::isShipped(std::string_view name) {
    for (const char* shipped : Shipped)
        if (name == shipped) return true;
    return false;
}

bool LanguageFile::parse(const std::string& text, LocalizationData& out, std::string& error) {
    out.items.clear();
    if (!eng::jsonDepthWithin(text)) {
        error = "nested too deeply";
        return false;
    }
    eng::Json doc = eng::Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (!doc.is_object() || items == doc.end() || !items->is_array()) {
        error = "no \"items\" list";
        return false;
    }
    LocalizationData data;
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < items->size(); ++i) {
        const eng::Json& item = (*items)[i];
        auto key = item.is_object() ? item.find("key") : item.end();
        auto value = item.is_object() ? item.find("value") : item.end();
        if (!item.is_object() || key == item.end() || value == item.end() || !key->is_string() || !value->is_string()) {
            error = "item " + std::to_string(i) + " needs a text \"key\" and a text \"value\"";
            return false;
        }
        const std::string& k = key->get_ref<const std::string&>();
        if (!seen.insert(k).second) {
            error = "item " + std::to_string(i) + ": the key \"" + k + "\" is given twice";
            return false;
        }
        data.items.push_back({k, value->get<std::string>()});
    }
    out = std::move(data);
    return true;
}

std::vector<std::string> LanguageFile::checkShipped(const std::string& textsFolder) {
    std::vector<std::string> problems;
    std::vector<std::pair<std::string, std::set<std::string>>> keys;
    for (const char* name : Shipped) {
        const std::string label = std::string("texts/") + name + ".json";
        auto text = eng::readFile(std::filesystem::path(textsFolder) / (std::string(name) + ".json"));
        if (!text) {
            problems.push_back(label + ": missing");
            continue;
        }
        LocalizationData data;
        std::string error;
        if (!parse(*text, data, error)) {
            problems.push_back(label + ": " + error);
            continue;
        }
        std::set<std::string> own;
        for (const LocalizationItem& item : data.items) own.insert(item.key);
        keys.emplace_back(label, std::move(own));
    }
    // A key that one table lacks shows as its key on screen in that language.
    std::set<std::string> every;
    for (const auto& table : keys) every.insert(table.second.begin(), table.second.end());
    for (const auto& [label, own] : keys)
        for (const std::string& key : every)
            if (!own.count(key)) problems.push_back(label + ": the key \"" + key + "\" is missing");
    return problems;
}

}  // namespace fk
