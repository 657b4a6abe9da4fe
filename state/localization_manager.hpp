// The game's language table: every display text is looked up here by key.
// Loads one shipped table at a time, prepares Arabic texts for display and
// picks the font of the text that will show a result. Kept for the whole run
// from the first scene that holds it; a copy in a later scene removes itself.
// Reached through LocalizationManager::instance.
#pragma once

#include <map>
#include <string>

#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class LocalizationManager : public eng::Behaviour {
public:
    // Empty until the first manager wakes (and in scenes run without one).
    static inline eng::Ref<LocalizationManager> instance;

    // The loaded table, key to display text; empty until the first load.
    std::map<std::string, std::string, std::less<>> localizedText;
    bool isReady = false;
    // Font names from content/fonts.json, set in the scene.
    std::string normal = "sans";
    std::string header = "sans-bold";
    std::string chinese = "cjk";

    // Loads the shipped table `filename` and stores its name under "Language".
    // Any other name loads English. A table that cannot be read leaves the
    // current one and "Language" as they were; with none loaded yet, English.
    void LoadLocalizedText(const std::string& filename);
    // The display text of `key` (the key itself when the table lacks it), and
    // the font of `t` for the stored language; `t` may be null.
    std::string GetLocalizedValue(const std::string& key, eng::Text* t, bool isHeader) const;
    bool GetIsReady() const { return isReady; }

    void awake() override;

    static void describe(eng::TypeBuilder<LocalizationManager>& t);
};

}  // namespace fk
