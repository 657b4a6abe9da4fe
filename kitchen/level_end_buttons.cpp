/*
 * Passes clicks on the result screen and the level-up pop-up to the level controller, or, for the
 * achievement button, to the UI hub. A click that finds no receiver is logged and dropped, so the
 * screen can stand in a scene without either. The relay keeps no state between clicks.
 */
#include "kitchen/level_end_buttons.hpp"

#include "kitchen/game_manager.hpp"
#include "platform/core/log.hpp"
#include "state/ui_controller.hpp"

namespace fk {

_GameManager* LevelResultButtons::level() {
    // Searched for anew on each click and not kept, so the answer fits the scene as it is now.
    _GameManager* gm = eng::findFirst<_GameManager>();
    if (!gm) eng::logWarning(object().path(), ": no level controller in the scene; the button does nothing");
    return gm;
}

void LevelResultButtons::OnClick_Coin2X() {
    if (_GameManager* gm = level()) gm->OnClick_Coin2X();
}

void LevelResultButtons::ResumeClicked() {
    if (_GameManager* gm = level()) gm->ResumeClicked();
}

void LevelResultButtons::NextButtonClick() {
    if (_GameManager* gm = level()) gm->NextButtonClick();
}

void LevelResultButtons::OnClickOk_LevelUPPopup() {
    if (_GameManager* gm = level()) gm->OnClickOk_LevelUPPopup();
}

void LevelResultButtons::OnClickAchivementBtn() {
    // The hub comes from a shared reference instead of a scene search, and it may be empty.
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->OnClickAchivementBtn();
    else eng::logWarning(object().path(), ": no UI hub in the scene; the achievement list stays closed");
}

void LevelResultButtons::describe(eng::TypeBuilder<LevelResultButtons>& t) {
    t.method("OnClick_Coin2X", &LevelResultButtons::OnClick_Coin2X);
    t.method("ResumeClicked", &LevelResultButtons::ResumeClicked);
    t.method("NextButtonClick", &LevelResultButtons::NextButtonClick);
    t.method("OnClickOk_LevelUPPopup", &LevelResultButtons::OnClickOk_LevelUPPopup);
    t.method("OnClickAchivementBtn", &LevelResultButtons::OnClickAchivementBtn);
}

void registerLevelEndTypes() { eng::registry().add<LevelResultButtons>("LevelResultButtons"); }

}  // namespace fk
