/*
 * Prepares the title screen and answers its buttons. start writes the default settings on the
 * first run before it reads language and volumes back from the same store, so first and later runs
 * share one path. Play hands the scene name to the loading overlay, and the enable flag then
 * swallows further taps. The link buttons read their addresses again at each tap, while their
 * availability is decided once in start.
 */
#include "shell/main_menu_manager.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "shell/link_settings.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/language_file.hpp"
#include "state/loading.hpp"
#include "state/localization_manager.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

// Sends the event to both analytics services; the Facebook one is skipped when it has no instance.
void logBoth(const std::string& name) {
    eng::AppAnalytics::logEvent(name);
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

}  // namespace

void _MainMenuManager::start() {
    eng::Engine& e = eng::engine();
    eng::Prefs& prefs = e.prefs();
    e.setMultiTouch(false);
    // The flag is stored last in this block, after the defaults it stands for. Later runs skip the
    // block, so the player's own language and volumes are not overwritten.
    if (prefs.getInt(FirstRunKey) == 0) {
        prefs.setString("Language", LanguageFile::English);
        prefs.setFloat("Sound", 1.0f);
        prefs.setFloat("Music", 1.0f);
        if (support) support->setActive(false);
        prefs.setInt(FirstRunKey, 1);
    }
    logBoth("Main Menu Start");
    if (LocalizationManager* texts = LocalizationManager::instance.get())
        texts->LoadLocalizedText(prefs.getString("Language"));
    else
        eng::logWarning("main menu: no language service; texts stay as they are");
    if (SoundController* sound = SoundController::_SoundController.get()) {
        // Both volumes are set before the music starts, so it begins at the stored level.
        sound->setSoundsVolume(prefs.getFloat("Sound"));
        sound->setMusicvolume(prefs.getFloat("Music"));
        sound->PlayBgMusic();
    } else {
        eng::logWarning("main menu: no sound service; no music");
    }
    // Written at every start of the menu, not just on the first run.
    prefs.setInt(InteriorTutorialKey, 1);
    const LinkSettings links = LinkSettings::load();
    // The method names must match those registered in describe. A name that matches no button call
    // would leave that button's availability unchanged.
    showLinkButtons(object(), "OnClicRateUs", links.StorePage);
    showLinkButtons(object(), "OnClickMoreGameBtn", links.MakerPage);
    showLinkButtons(object(), "OnClickPrivacyBtn", links.PrivacyPage);
}

// The class is written fk::loading because the member called loading hides its name here. The
// overlay kept for the run is also used when the scene's object carries no loading component.
fk::loading* _MainMenuManager::overlay() const {
    if (loading)
        if (auto* own = loading->get<fk::loading>()) return own;
    return fk::loading::_loading.get();
}

void _MainMenuManager::OnClickPlay() {
    if (enable) return;
    enable = true;
    fk::loading* cover = overlay();
    if (!cover) {
        eng::logError("main menu: no loading overlay; Play cannot leave the menu");
        return;
    }
    // The name goes in first, so it is already in place when the overlay is activated and when
    // LoadScene runs.
    cover->SceneName = PlayScene;
    cover->object().setActive(true);
    logBoth("Main Menu Complete : Play Button");
    cover->LoadScene();
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayButtonTap2Sound();
}

void _MainMenuManager::OnClickOpen(eng::Object* toOpen) {
    if (toOpen) toOpen->setActive(true);
}

void _MainMenuManager::onClickCross(eng::Object* toCLose) {
    if (toCLose) toCLose->setActive(false);
}

void _MainMenuManager::OnClicRateUs() { openLink("game's store page", LinkSettings::load().StorePage); }

void _MainMenuManager::OnClickMoreGameBtn() { openLink("maker's store page", LinkSettings::load().MakerPage); }

void _MainMenuManager::OnClickPrivacyBtn() { openLink("privacy page", LinkSettings::load().PrivacyPage); }

void _MainMenuManager::GlassImageChange() {
    // The list holds pointers to the members themselves, so each reference is tested in place and
    // an unset glass is skipped.
    for (auto* glass : {&glass1, &glass2, &glass3})
        if (*glass) (*glass)->setSprite(cola);
}

void _MainMenuManager::describe(eng::TypeBuilder<_MainMenuManager>& t) {
    t.field("loading", &_MainMenuManager::loading);
    t.field("support", &_MainMenuManager::support);
    t.field("glass1", &_MainMenuManager::glass1);
    t.field("glass2", &_MainMenuManager::glass2);
    t.field("glass3", &_MainMenuManager::glass3);
    t.field("cola", &_MainMenuManager::cola);
    t.method("OnClickPlay", &_MainMenuManager::OnClickPlay);
    t.method("OnClickOpen", &_MainMenuManager::OnClickOpen);
    t.method("onClickCross", &_MainMenuManager::onClickCross);
    t.method("OnClicRateUs", &_MainMenuManager::OnClicRateUs);
    t.method("OnClickMoreGameBtn", &_MainMenuManager::OnClickMoreGameBtn);
    t.method("OnClickPrivacyBtn", &_MainMenuManager::OnClickPrivacyBtn);
    t.method("GlassImageChange", &_MainMenuManager::GlassImageChange);
}

}  // namespace fk
