/*
 * Helpers for screens whose parts may be absent: an empty reference is skipped, and a lookup
 * without its manager or engine gives a fallback. The setText pair writes its value as given, so a
 * key must pass through localized() first.
 */
#include "state/progress_ui.hpp"

#include "platform/core/engine.hpp"
#include "state/localization_manager.hpp"
#include "state/localized_text.hpp"

namespace fk::progress_ui {

// Without a manager the key itself is returned and `t` keeps its font; with one, `t` never gets
// the header font.
std::string localized(const std::string& key, eng::Text* t) {
    LocalizationManager* manager = LocalizationManager::instance.get();
    return manager ? manager->GetLocalizedValue(key, t, false) : key;
}

void setText(const eng::Ref<eng::Text>& t, const std::string& value) {
    if (eng::Text* text = t.get()) text->text = value;
}

void setText(const eng::Ref<eng::Object>& o, const std::string& value) {
    if (eng::Object* object = o.get())
        if (eng::Text* text = object->get<eng::Text>()) text->text = value;
}

void show(const eng::Ref<eng::Object>& o, bool shown) {
    if (eng::Object* object = o.get()) object->setActive(shown);
}

void setSprite(const eng::Ref<eng::Image>& image, const eng::Sprite& sprite) {
    if (eng::Image* i = image.get()) i->picture = sprite;
}

void relocalize(eng::Object* root) {
    if (!root) return;
    // Starting a label again repeats its lookup, which renews both text and font.
    for (LocalizedText* label : root->getAllInChildren<LocalizedText>(true))
        if (label->started()) label->start();  // the others look up their text when they start
}

std::string activeSceneName() { return eng::hasEngine() ? eng::engine().scenes().activeName() : std::string(); }

}  // namespace fk::progress_ui
