/*
 * Turns the JSON text of a language table into key and value pairs, and checks the shipped tables
 * against each other and against the content that looks texts up. The game's loader and the check
 * share one strict parser, so a table the loader would refuse also shows up as a problem in the
 * check. The check gathers the keys of the tables that parse, adds those that scenes and templates
 * ask for, then reports each table that lacks one.
 */
#include "state/language_file.hpp"

#include <cctype>
#include <map>
#include <optional>
#include <set>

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
    // Runs on the raw text, so a table nested too deeply is refused before a document is built
    // from it.
    if (!eng::jsonDepthWithin(text)) {
        error = "nested too deeply";
        return false;
    }
    // With exceptions switched off, bad JSON comes back as a discarded document instead of a
    // throw.
    eng::Json doc = eng::Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    // For a document that is not an object, end() stands in for the entry, and the test below
    // returns before it is dereferenced.
    auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (!doc.is_object() || items == doc.end() || !items->is_array()) {
        error = "no \"items\" list";
        return false;
    }
    // Items gather here and move to `out` only once all have passed, so a fault at item 5 does not
    // leave items 0 to 4 behind.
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
        // Keys compare byte for byte, so "Play" and "play" count as two keys.
        if (!seen.insert(k).second) {
            error = "item " + std::to_string(i) + ": the key \"" + k + "\" is given twice";
            return false;
        }
        data.items.push_back({k, value->get<std::string>()});
    }
    out = std::move(data);
    return true;
}

namespace {

// A "key" without a letter is a number shown as it stands (in the reader's digits).
bool isWord(const std::string& key) {
    // Bytes from 0x80 up belong to non-ASCII UTF-8 characters and count as letters: "x2" is a
    // word, "12:30" is not. The unsigned char keeps the argument within the range std::isalpha
    // accepts.
    for (unsigned char c : key)
        if (c >= 0x80 || std::isalpha(c)) return true;
    return false;
}

// Every key of a LocalizedText component anywhere in a scene or template document.
void lookedUpKeys(const eng::Json& node, std::set<std::string>& keys) {
    if (node.is_object()) {
        auto type = node.find("type");
        auto key = node.find("key");
        if (type != node.end() && type->is_string() && *type == "LocalizedText" && key != node.end() && key->is_string() &&
            isWord(key->get<std::string>()))
            keys.insert(key->get<std::string>());
        // The search goes on below a match too, so nested components are found.
        for (const auto& [name, child] : node.items()) lookedUpKeys(child, keys);
    } else if (node.is_array()) {
        for (const auto& child : node) lookedUpKeys(child, keys);
    }
}

}  // namespace

std::vector<std::string> LanguageFile::checkTables(const std::filesystem::path& contentDir) {
    std::vector<std::string> problems;
    // Only tables that parse get an entry; a missing or broken one is reported once, not again for
    // each key.
    std::map<std::string, std::set<std::string>> tables;
    for (const char* name : Shipped) {
        const std::filesystem::path file = contentDir / "texts" / (std::string(name) + ".json");
        std::string error;
        LocalizationData data;
        std::optional<std::string> text = eng::readFile(file);
        if (!text) {
            problems.push_back("texts/" + std::string(name) + ".json: missing");
            continue;
        }
        if (!parse(*text, data, error)) {
            problems.push_back("texts/" + std::string(name) + ".json: " + error);
            continue;
        }
        std::set<std::string>& keys = tables[name];
        for (const LocalizationItem& item : data.items) keys.insert(item.key);
    }
    // The union of all keys: if English has "play" and "quit" but Arabic only "play", Arabic is
    // reported for "quit".
    std::set<std::string> wanted;
    for (const auto& [name, keys] : tables) wanted.insert(keys.begin(), keys.end());
    std::error_code ec;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& entry : std::filesystem::directory_iterator(contentDir / folder, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::optional<std::string> text = eng::readFile(entry.path());
            if (!text) continue;
            eng::Json doc = eng::Json::parse(*text, nullptr, false);
            if (!doc.is_discarded()) lookedUpKeys(doc, wanted);  // a broken file is the scene check's to report
        }
    }
    for (const auto& [name, keys] : tables)
        for (const std::string& key : wanted)
            if (!keys.contains(key)) problems.push_back("texts/" + name + ".json: no text for the key \"" + key + "\"");
    return problems;
}

}  // namespace fk
