/*
 * Runs the pause menu, the full reset, and the back key with its exit pop-up. Two static flags on
 * Exit join the classes: stopExitPopUp says that the pause menu lies underneath, so closing the
 * exit pop-up must not restart the clock, and stopAtLoading mutes the back key. Resume, Home and
 * the reset all cancel a pending freeze, clear the open state and set the time scale to 1, because
 * the delayed calls that follow wait on game time.
 */
#include "shell/pause.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "shell/full_reset.hpp"
#include "shell/shell_events.hpp"
#include "state/ads_controller.hpp"
#include "state/loading.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"
#include "state/ui_controller.hpp"

namespace fk {

namespace {

constexpr const char* StoreScene = "Store";

UIcontroller* hub() { return UIcontroller::_uiController.get(); }

void setGamePause(bool on) {
    if (UIcontroller* h = hub()) h->GamePause = on;
}

// Without a hub the game counts as not paused, and setGamePause has nowhere to record a pause.
bool gamePaused() {
    const UIcontroller* h = hub();
    return h && h->GamePause;
}

void setTimeScale(float scale) { eng::engine().time.timeScale = scale; }

// Changes scene through the overlay kept for the run; false when there is none.
bool throughOverlay(const std::string& scene) {
    loading* overlay = loading::_loading.get();
    // Fails before anything is changed, so the caller can still stay put or load the scene
    // directly.
    if (!overlay) return false;
    overlay->SceneName = scene;
    overlay->object().setActive(true);
    overlay->LoadScene();
    return true;
}

AdsController* ads() {
    AdsController* a = AdsController::_ads.get();
    if (!a) eng::logWarning("no ad controller in the run; no ad at this moment");
    return a;
}

}  // namespace

void scalePopup(eng::Object* panel, float size) {
    if (!panel) return;
    eng::tween(panel).scaleTo(size, Pause::PopupSeconds).ease(eng::Ease::Linear).unscaled();
}

// ---- pause menu ----

bool Pause::isOpen() const { return open_; }

void Pause::PauseClicked() {
    if (AdsController* a = ads()) a->SHOW_ON_PAUSE_AD();
    if (gamePaused()) return;
    // Looked up before any flag is set, so an object without a menu leaves the game running.
    eng::Object* menu = pausePopupParent.get();
    if (!menu) {
        // A pause object that only carries the settings actions has no menu to open.
        eng::logWarning("pause: ", object().path(), " has no pause menu");
        return;
    }
    setGamePause(true);
    object().setAsLastSibling();
    Exit::stopExitPopUp = true;
    // Removes a hide left over from a recent resume. Say the menu is resumed at 10.0, reopened at
    // 10.2 and resumed again at 10.3: the old call would hide it at 10.5, in place of the new one
    // due at 10.8.
    cancelInvoke("HidePausePopup");
    menu->setActive(true);
    open_ = true;
    scalePopup(popup.get(), 1);
    stopFreeze();
    freeze_ = startRoutine(FreezeWhileOpen());
}

// Waits on game time so that play stops shortly after the menu opens, not at once. The handle is
// kept in freeze_ so that stopFreeze can end the wait early.
eng::Routine Pause::FreezeWhileOpen() {
    co_await eng::seconds(FreezeAfter);
    // Cleared as soon as the wait is over, so stopFreeze does not later try to stop a routine that
    // has finished.
    freeze_ = {};
    // A resume (or the reset) in between has put the clock back to work.
    if (open_) setTimeScale(0);
}

void Pause::stopFreeze() {
    if (freeze_) stopRoutine(freeze_);
    freeze_ = {};
}

void Pause::ResumeClick() {
    stopFreeze();
    open_ = false;
    Exit::stopExitPopUp = false;
    setGamePause(false);
    setTimeScale(1);
    scalePopup(popup.get(), 0);
    // Half a second leaves room for the 0.2 second shrink. The delay needs the running clock
    // restored above.
    invoke("HidePausePopup", HideAfter);
}

void Pause::HidePausePopup() {
    if (open_) return;  // opened again meanwhile
    if (eng::Object* menu = pausePopupParent.get()) menu->setActive(false);
}

void Pause::Home() {
    stopFreeze();
    open_ = false;
    Exit::stopExitPopUp = false;
    // Keeps the back key muted through the scene change; the next Exit to start lifts this after
    // its arming delay.
    Exit::stopAtLoading = true;
    if (SoundController* sound = SoundController::_SoundController.get()) {
        sound->PlayBgMusic();
        sound->StopPouringSound();
        sound->StopGrinderSound();
    }
    // The clock must run again before the hub takes over, since a time scale of 0 would carry on
    // into the loading.
    setTimeScale(1);
    eng::AppAnalytics::logEvent("Home From PAUSE- " + shell::activeScene());
    shell::socialEvent("Home From PAUSE- World - " + MyConstants::CurrentWorld + " - Level - " +
                       std::to_string(MyConstants::CurrentLevel));
    setGamePause(false);
    if (UIcontroller* h = hub()) h->Loadingon(HomeScene);
    else eng::logError("pause: no UI hub in the scene; '", HomeScene, "' not loaded");
}

void Pause::openSubObj(eng::Object* obj) {
    if (obj) obj->setActive(true);
}

void Pause::OnClickLanguage(const std::string& filename) {
    if (LocalizationManager* texts = eng::findFirst<LocalizationManager>()) texts->LoadLocalizedText(filename);
    else eng::logWarning("language '", filename, "': no language service in the loaded scenes");
}

void Pause::OnClickReset() {
    if (resetclicked) return;
    // Nothing here clears it, so a second tap during the delay cannot run the reset twice.
    resetclicked = true;
    FullReset::run();
    // The way back runs on game time: a pause menu's frozen clock would hold it for ever.
    stopFreeze();
    open_ = false;
    Exit::stopExitPopUp = false;
    // The game's own logic stays held during the delay while the clock runs, because AfterReset is
    // timed by that clock.
    setGamePause(true);
    setTimeScale(1);
    invoke("AfterReset", ResetDelay);
}

void Pause::AfterReset() {
    if (throughOverlay(MenuScene)) return;
    eng::logError("reset: no loading overlay; the main menu is loaded directly");
    eng::engine().scenes().load(MenuScene);
}

void Pause::describe(eng::TypeBuilder<Pause>& t) {
    t.field("pausePopupParent", &Pause::pausePopupParent);
    t.field("popup", &Pause::popup);
    t.method("PauseClicked", &Pause::PauseClicked);
    t.method("ResumeClick", &Pause::ResumeClick);
    t.method("Home", &Pause::Home);
    t.method("openSubObj", &Pause::openSubObj);
    t.method("OnClickLanguage", &Pause::OnClickLanguage);
    t.method("OnClickReset", &Pause::OnClickReset);
    t.method("AfterReset", &Pause::AfterReset);
    t.method("HidePausePopup", &Pause::HidePausePopup);
}

// ---- back key and exit pop-up ----

void Exit::start() {
    // The flag is shared by all Exit objects, so each one that starts mutes the back key again
    // until its own Arm has waited three game seconds.
    stopAtLoading = true;
    startRoutine(Arm());
}

eng::Routine Exit::Arm() {
    co_await eng::seconds(ArmSeconds);
    stopAtLoading = false;
}

void Exit::update() {
    // The scene name decides before the pause state: the globe and the store go back one screen,
    // and the title screen asks about quitting.
    if (!eng::engine().backPressed() || stopAtLoading) return;
    const std::string scene = shell::activeScene();
    if (scene == Pause::HomeScene) {
        shell::logBoth("Selection Completed : Exit Clicked");
        if (!throughOverlay(Pause::MenuScene)) eng::logError("back key: no loading overlay; staying on the globe");
        return;
    }
    if (scene == StoreScene) {
        shell::logBoth("Complete: Exit Clicked - " + scene);
        if (!throughOverlay(Pause::HomeScene)) eng::logError("back key: no loading overlay; staying in '", scene, "'");
        return;
    }
    // In a level with a UI hub and a pause menu, the first back press pauses and a second one, now
    // that the game is paused, brings up the exit pop-up.
    if (scene == Pause::MenuScene || gamePaused()) {
        ExitClicked();
        return;
    }
    // A scene without a pause menu has nothing to open here.
    if (Pause* menu = pause.get()) menu->PauseClicked();
}

void Exit::ExitClicked() {
    if (AdsController* a = ads()) a->SHOW_ON_EXIT();
    object().setAsLastSibling();
    if (eng::Object* parent = exitPopupParent.get()) parent->setActive(true);
    scalePopup(popup.get(), 1);
    startRoutine(FreezeNextFrame());
}

// Lets one frame pass after the pop-up is shown before time stops. Over an open pause menu this
// just sets 0 again.
eng::Routine Exit::FreezeNextFrame() {
    co_await eng::nextFrame();
    setTimeScale(0);
}

void Exit::YesClick() {
    shell::logBoth("Complete: Exit Clicked - " + shell::activeScene());
    eng::engine().applicationQuit();
    eng::engine().quit();
}

void Exit::NoClick() {
    scalePopup(popup.get(), 0);
    if (stopExitPopUp) {
        // The pause menu stays up underneath, and the game with it.
        startRoutine(HideInRealTime());
        return;
    }
    // The clock has to run before the delayed call can fire. Its 0.21 seconds just outlast the 0.2
    // second shrink.
    setTimeScale(1);
    invoke("ExitPopupCloseDelay", CloseDelay);
}

// Used over the pause menu, where the time scale is 0 and a game-time delay would not end.
eng::Routine Exit::HideInRealTime() {
    co_await eng::realSeconds(PausedHideSeconds);
    if (eng::Object* parent = exitPopupParent.get()) parent->setActive(false);
}

void Exit::ExitPopupCloseDelay() {
    if (eng::Object* parent = exitPopupParent.get()) parent->setActive(false);
}

void Exit::describe(eng::TypeBuilder<Exit>& t) {
    t.field("exitPopupParent", &Exit::exitPopupParent);
    t.field("popup", &Exit::popup);
    t.field("pause", &Exit::pause);
    t.method("ExitClicked", &Exit::ExitClicked);
    t.method("YesClick", &Exit::YesClick);
    t.method("NoClick", &Exit::NoClick);
    t.method("ExitPopupCloseDelay", &Exit::ExitPopupCloseDelay);
}

}  // namespace fk
