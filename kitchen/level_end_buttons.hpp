// The buttons of the result screen and the level-up pop-up. The screen is a
// template shared by the four gameplay scenes, so its buttons cannot name the
// scene's level controller; they call this relay on the screen, which passes
// each click to the level controller (or UI hub) of the scene it is in.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class _GameManager;

class LevelResultButtons : public eng::Behaviour {
public:
    void OnClick_Coin2X();
    void ResumeClicked();
    void NextButtonClick();
    void OnClickOk_LevelUPPopup();
    // The achievement button opens the run's achievement list through the scene's UI hub.
    void OnClickAchivementBtn();

    static void describe(eng::TypeBuilder<LevelResultButtons>& t);

private:
    // The scene's level controller; nullptr, logged, when there is none.
    _GameManager* level();
};

// Registers the types of the end of a level.
void registerLevelEndTypes();

}  // namespace fk
