#include "state/language_file.hpp"

#include <set>

#include "platform/core/types.hpp"

namespace fk {

bool LanguageFile::isShipped(std::string_view name) {
    for (const char* shipped : Shipped)
        if (name == shipped) return true;
    return false;
}

bool LanguageFile::parse(const std::string& text, LocalizationData& out, std::string& error) {
    out.items.clear();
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

}  // namespace fk
