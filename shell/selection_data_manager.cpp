#include "shell/selection_data_manager.hpp"

#include "platform/core/log.hpp"
#include "shell/selection_tutorial.hpp"
#include "shell/shell_events.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/selection_files_controller.hpp"

namespace fk {

void SelectionDataManager::SetWorld(const std::string& name) { MyConstants::CurrentWorld = name; }

void SelectionDataManager::SetHeader(const std::string& name) {
    eng::Text* title = headerText.get();
    if (!title) return;
    if (const LocalizationManager* texts = LocalizationManager::instance.get())
        title->text = texts->GetLocalizedValue(name, title, true);
    else
        title->text = name;
}

void SelectionDataManager::OnClick(int id) {
    shell::tapSound();
    if (shell::tutorialDone() == 0)
        if (eng::Object* t = tutorial.get())
            if (auto* steps = t->get<_SelectionTutorial>()) steps->UpdateCount();
    currentId = id;

    const SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    const bool hasWorld = worlds && id >= 0 && id < static_cast<int>(worlds->Gameplays.size()) &&
                          id < static_cast<int>(worlds->status.size()) && worlds->Gameplays[static_cast<size_t>(id)];
    if (!hasWorld) {
        if (eng::Object* soon = CommingSoonPopup.get()) soon->setActive(true);
        return;
    }
    if (worlds->status[static_cast<size_t>(id)] == SelectionFilesController::Bought) {
        if (eng::Object* card = Popup.get()) {
            card->setAsLastSibling();
            card->setActive(true);
            siblingIndex = card->siblingIndex();
        }
    } else if (eng::Object* card = lockPopup.get()) {
        card->setActive(true);
        card->setAsLastSibling();
    }
}

void SelectionDataManager::OnClickCross() {
    if (eng::Object* card = lockPopup.get()) card->setActive(false);
    shell::tapSound();
}

void SelectionDataManager::OnclickCross() {
    if (eng::Object* card = Popup.get()) {
        card->setActive(false);
        shell::tapSound();
        card->setSiblingIndex(siblingIndex);
    }
}

void SelectionDataManager::describe(eng::TypeBuilder<SelectionDataManager>& t) {
    t.field("Popup", &SelectionDataManager::Popup);
    t.field("lockPopup", &SelectionDataManager::lockPopup);
    t.field("CommingSoonPopup", &SelectionDataManager::CommingSoonPopup);
    t.field("headerText", &SelectionDataManager::headerText);
    t.field("tutorial", &SelectionDataManager::tutorial);
    t.method("SetWorld", &SelectionDataManager::SetWorld);
    t.method("SetHeader", &SelectionDataManager::SetHeader);
    t.method("OnClick", &SelectionDataManager::OnClick);
    t.method("OnClickCross", &SelectionDataManager::OnClickCross);
    t.method("OnclickCross", &SelectionDataManager::OnclickCross);
}

}  // namespace fk
