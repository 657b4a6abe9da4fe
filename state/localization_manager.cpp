#include "state/localization_manager.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/language_file.hpp"

namespace fk {

namespace {

constexpr const char* LanguageKey = "Language";
constexpr const char* TextKind = "text";

// The tables live in content/texts, one JSON file each.
void ensureTextKind(eng::Engine& e) {
    if (!e.assetKindKnown(TextKind)) e.addAssetKind(TextKind, "texts", {".json"});
}

// Reads and parses a shipped table; false with the reason on any fault.
bool readTable(const std::string& name, std::map<std::string, std::string, std::less<>>& table, std::string& error) {
    eng::Engine& e = eng::engine();
    ensureTextKind(e);
    std::filesystem::path path = e.assetPath(TextKind, name);
    if (path.empty()) {
        error = "no such text resource";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    LocalizationData data;
    if (!LanguageFile::parse(text.str(), data, error)) return false;
    table.clear();
    for (auto& item : data.items) table.emplace(std::move(item.key), std::move(item.value));
    return true;
}

// Arabic is shown with Eastern Arabic digits. The text engine joins the letters
// and lays the line out right to left when it draws, so the text itself stays
// in reading order with its diacritics.
std::string withEasternArabicDigits(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // U+0660 + d, as UTF-8: D9 A0..A9.
            out += static_cast<char>(0xD9);
            out += static_cast<char>(0xA0 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void LocalizationManager::awake() {
    if (instance && instance.get() != this) {
        eng::destroy(&object());
        return;
    }
    instance = this;
    object().keepAcrossLoads();
    // A language chosen in an earlier run is loaded at once, so the first
    // scene's texts (the consent dialog) show in it.
    eng::Prefs& prefs = eng::engine().prefs();
    if (prefs.has(LanguageKey) && LanguageFile::isShipped(prefs.getString(LanguageKey)))
        LoadLocalizedText(prefs.getString(LanguageKey));
}

void LocalizationManager::LoadLocalizedText(const std::string& filename) {
    std::string name = filename;
    if (!LanguageFile::isShipped(name)) {
        eng::logWarning("language: '", filename, "' is not a shipped table; loading ", LanguageFile::English);
        name = LanguageFile::English;
    }
    std::map<std::string, std::string, std::less<>> table;
    std::string error;
    if (readTable(name, table, error)) {
        localizedText = std::move(table);
        eng::engine().prefs().setString(LanguageKey, name);
        isReady = true;
        return;
    }
    eng::logError("language table ", name, ": ", error);
    // Keep the table the player is reading; the first load still needs one.
    if (!isReady && name != LanguageFile::English) LoadLocalizedText(LanguageFile::English);
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key, eng::Text* t, bool isHeader) const {
    auto found = localizedText.find(key);
    std::string result = found != localizedText.end() ? found->second : key;
    // The stored choice decides, not the table that happens to be loaded.
    const std::string language = eng::engine().prefs().getString(LanguageKey);
    if (language == LanguageFile::Arabic) result = withEasternArabicDigits(result);
    if (t) t->font = language == LanguageFile::Chinese ? chinese : (isHeader ? header : normal);
    return result;
}

void LocalizationManager::describe(eng::TypeBuilder<LocalizationManager>& t) {
    t.field("normal", &LocalizationManager::normal);
    t.field("header", &LocalizationManager::header);
    t.field("chinese", &LocalizationManager::chinese);
    t.method("LoadLocalizedText", &LocalizationManager::LoadLocalizedText);
}

}  // namespace fk
