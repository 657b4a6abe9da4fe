// The pause menu of a level and the settings actions that share its object
// (language choice, the full reset), and the exit object that handles the back
// key in every scene and owns the exit pop-up.
//
// Pausing sets both levels: the UI hub's GamePause stops the game's own logic
// and the time scale 0 stops every game-time wait and animation. The pop-ups
// scale in and out on the real-time clock, so they play while time stands.
#pragma once

#include <string>

#include "platform/core/types.hpp"

namespace fk {

class Pause : public eng::Behaviour {
public:
    static constexpr float PopupSeconds = 0.2f;
    static constexpr float FreezeAfter = 0.2f;  // game seconds from opening to time scale 0
    static constexpr float HideAfter = 0.5f;
    static constexpr float ResetDelay = 1.0f;
    static constexpr const char* HomeScene = "Selection";
    static constexpr const char* MenuScene = "mainmeny";

    eng::Ref<eng::Object> pausePopupParent;
    eng::Ref<eng::Object> popup;
    // The reset has started on this object.
    bool resetclicked = false;

    void PauseClicked();
    void ResumeClick();
    void Home();
    void openSubObj(eng::Object* obj);
    // Loads the language table; the texts shown change with the next scene.
    void OnClickLanguage(const std::string& filename);
    void OnClickReset();
    void AfterReset();
    void HidePausePopup();

    // The menu is up (shown and not on its way out).
    bool isOpen() const;

    static void describe(eng::TypeBuilder<Pause>& t);

private:
    eng::Routine FreezeWhileOpen();
    void stopFreeze();
    eng::RoutineHandle freeze_{};
    bool open_ = false;
};

class Exit : public eng::Behaviour {
public:
    static constexpr float ArmSeconds = 3;
    static constexpr float PausedHideSeconds = 0.5f;  // real time
    static constexpr float CloseDelay = 0.21f;

    // The back key is ignored; set from the start of the app.
    static inline bool stopAtLoading = true;
    // The pause menu is open.
    static inline bool stopExitPopUp = false;

    eng::Ref<eng::Object> exitPopupParent;
    eng::Ref<eng::Object> popup;
    eng::Ref<Pause> pause;

    void ExitClicked();
    void YesClick();
    void NoClick();
    void ExitPopupCloseDelay();

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<Exit>& t);

private:
    eng::Routine Arm();
    eng::Routine FreezeNextFrame();
    eng::Routine HideInRealTime();
};

// Scales a pop-up's panel to `size` on the real-time clock.
void scalePopup(eng::Object* panel, float size);

}  // namespace fk
