/*
 * Looks up the display text of a key at start and writes it to the Text on the same object.
 * Without a Text, a manager or a loaded table, it leaves everything unchanged.
 */
#include "state/localized_text.hpp"

#include "platform/core/log.hpp"
#include "platform/ui/graphic.hpp"
#include "state/localization_manager.hpp"

namespace fk {

void LocalizedText::start() {
    eng::Text* text = get<eng::Text>();
    if (!text) {
        eng::logWarning(object().path(), ": LocalizedText needs a Text on its object");
        return;
    }
    LocalizationManager* manager = LocalizationManager::instance.get();
    if (!manager) {
        eng::logWarning(object().path(), ": no language table for '", key, "'; the text stays as it is");
        return;
    }
    // Before any table is loaded (a first run's splash) the designer's text stays.
    if (!manager->GetIsReady()) return;
    // The lookup also sets the font of `text`, so both follow the stored language together.
    text->text = manager->GetLocalizedValue(key, text, isheader);
}

void LocalizedText::describe(eng::TypeBuilder<LocalizedText>& t) {
    t.field("key", &LocalizedText::key);
    t.field("isheader", &LocalizedText::isheader);
}

}  // namespace fk
