/*
 * Acts as the scene's hub for button presses: it opens and closes pop-ups, shows the out-of-money
 * panels, plays effects, switches the language and passes scene changes to the loading overlay.
 * One hub is current at a time through _uiController, which the static refresh methods use.
 * start() connects the task and achievement lists, which outlive the scene, to this scene's
 * badges, and delayed calls then set the rays from their claim counts. The pop-up methods share
 * GamePause and a single count, the sibling index noted on opening and applied again on closing.
 */
#include "state/ui_controller.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/event_system.hpp"
#include "state/ads_controller.hpp"
#include "state/achivement_controller.hpp"
#include "state/ads_manager.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"
#include "state/task_manager.hpp"

namespace fk {

namespace {

// These are matched by exact name against scenes and their objects, so a rename there must be
// repeated here. The store scene has no constant because its name is built from the current world.
constexpr const char* SelectionScene = "Selection";
constexpr const char* SettingPopup = "Setting";
constexpr const char* TaskBadge = "NotClaimedText";
constexpr const char* AchievementBadge = "notClaimed";

std::string activeScene() { return eng::engine().scenes().activeName(); }

// The social app event of a moment; skipped (and logged by the lookup) when
// no analytics object is loaded.
void socialEvent(const std::string& name) {
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

// The scene's wallet, or the wallet file when the scene has none.
void walletBalance(int& coins, int& gems) {
    if (const CurrencyController* wallet = CurrencyController::_currencyController.get()) {
        coins = wallet->TotalCurrency();
        gems = wallet->TotalGems();
        return;
    }
    eng::logWarning("no wallet in this scene; reading the wallet file");
    // This local controller gets its totals from LoadDetails(), and both are copied out before it
    // goes out of scope.
    CurrencyController standIn;
    standIn.LoadDetails();
    coins = standIn.TotalCurrency();
    gems = standIn.TotalGems();
}

// The overlay this hub changes scenes through: the one kept for the run, else
// the first found that is not a copy on its way out.
fk::loading* findOverlay() {
    if (fk::loading* kept = loading::_loading.get()) return kept;
    for (fk::loading* l : eng::findAll<fk::loading>(true))
        if (!l->object().destroyPending()) return l;
    return nullptr;
}

}  // namespace

void UIcontroller::awake() {
    if (_uiController && _uiController.get() != this) {
        eng::logWarning("a second UI hub in '", activeScene(), "' removes itself: ", object().path());
        // The copy returns without touching _uiController, so the hub that woke first stays the
        // current one.
        eng::destroy(&object());
        return;
    }
    _uiController = this;
}

void UIcontroller::start() {
    // A copy marked by awake() can still get here. Returning at once keeps it from replacing the
    // current hub and taking over the badges.
    if (object().destroyPending()) return;
    _uiController = this;
    const std::string scene = activeScene();
    // Every scene but the globe may carry the task badge; without one the
    // reference stays empty and nothing is written through it.
    if (scene != SelectionScene) {
        notClaimedTask.reset(eng::findObject(TaskBadge));
        if (_TaskManager* tasks = _TaskManager::_taskManager.get()) {
            // The badge must be handed over first: the next call sets the count to the value it
            // already has, just to get it written to this scene's badge.
            tasks->NotClaimedText = notClaimedTask;
            tasks->NoOfTaskToBeClaimed(tasks->NoOfTaskToBeClaimed());  // writes the badge
        } else {
            eng::logWarning("UI hub: no task list in the run; the task badge stays as it is");
        }
        invoke("checkForTaskRays", 0.2f);
    }
    // With "Rome" as the current world, this matches the globe and "RomeStore". A store scene has
    // also been through the branch above, so it gets both badges.
    if (scene == SelectionScene || scene == MyConstants::CurrentWorld + "Store") {
        if (AchivementController* list = AchivementController::_achivementController.get()) {
            list->NotClaimedText.reset(eng::findObject(AchievementBadge));
            list->NoOfTaskToBeClaimed(list->NoOfTaskToBeClaimed());  // writes the badge
        } else {
            eng::logWarning("UI hub: no achievement list in the run; the achievement badge stays as it is");
        }
    }
    invoke("checkForRays", 0.1f);
    loading.reset(findOverlay());
}

void UIcontroller::checkForRays() {
    if (!achivementRAys) return;
    const AchivementController* list = AchivementController::_achivementController.get();
    // A missing list counts as nothing to claim, so the rays are switched off rather than left as
    // they were.
    achivementRAys->setActive(list && list->NoOfTaskToBeClaimed() > 0);
}

void UIcontroller::checkForTaskRays() {
    if (!taskRays) return;
    const _TaskManager* tasks = _TaskManager::_taskManager.get();
    taskRays->setActive(tasks && tasks->NoOfTaskToBeClaimed() > 0);
}

void UIcontroller::refreshRays() {
    // Being static, the refresh methods can be called without a hub at hand; when there is none
    // they do nothing.
    if (UIcontroller* hub = _uiController.get()) hub->checkForRays();
}

void UIcontroller::refreshTaskRays() {
    if (UIcontroller* hub = _uiController.get()) hub->checkForTaskRays();
}

void UIcontroller::click() const {
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayButtonTap2Sound();
}

void UIcontroller::setScale(eng::Object& o, float s) { o.setLocalScale({s, s, s}); }

// ---- pop-ups ----

bool UIcontroller::hasPopup(const eng::Object* popup, const char* operation) {
    // The opening and closing methods return on false before they change GamePause or count, so a
    // button with no pop-up assigned alters no state.
    if (popup) return true;
    eng::logWarning(operation, ": no pop-up given");
    return false;
}

void UIcontroller::OnClick(eng::Object* popup) {
    if (!hasPopup(popup, "OnClick")) return;
    popup->setActive(true);
    popup->setAsLastSibling();
    GamePause = true;
    setScale(*popup, 1);
    // Taken after the move, so it is the index of the last place and not the one the pop-up had
    // before. Each opening overwrites it, so it describes the pop-up opened last.
    count = popup->siblingIndex();
    click();
}

// Unlike OnClick(), this leaves GamePause and the scale alone. The two names differ only in the
// case of one letter and both are registered in describe(), so a caller by name must spell them
// exactly.
void UIcontroller::OnCLick(eng::Object* popup) {
    if (!hasPopup(popup, "OnCLick")) return;
    click();
    popup->setAsLastSibling();
    popup->setActive(true);
    count = popup->siblingIndex();
}

void UIcontroller::OnClickCross(eng::Object* popup) {
    if (!hasPopup(popup, "OnClickCross")) return;
    GamePause = false;
    // The pop-up is hidden by scale and stays active. Only OnClick() sets the scale back to 1, so
    // a pop-up closed here has to be reopened through it to be seen.
    setScale(*popup, 0);
    click();
    popup->setSiblingIndex(count);
}

void UIcontroller::OnClose(eng::Object* popup) {
    if (!hasPopup(popup, "OnClose")) return;
    click();
    // Closing this way keeps the scale, so each of the opening methods can show the pop-up again.
    popup->setActive(false);
    // The settings pop-up opens over a paused screen and leaves it paused.
    if (popup->name() != SettingPopup) GamePause = false;
    popup->setSiblingIndex(count);
}

void UIcontroller::OnClickCasino(eng::Object* popup) {
    if (!hasPopup(popup, "OnClickCasino")) return;
    click();
    popup->setAsLastSibling();
    popup->setActive(true);
    // Read before the top bar is raised. If the two share a parent, the bar then takes the last
    // place and the casino ends up one below it.
    count = popup->siblingIndex();
    // The wallet counters stay above the casino.
    if (topbar) topbar->setAsLastSibling();
}

void UIcontroller::OnClickTab(eng::Object* toOpen) {
    // The sender is the control being pressed; its parent is the tab that closes, together with
    // this hub's own object. toOpen is activated after both, so it ends up shown even if it is one
    // of them, and a null toOpen only closes.
    if (eng::Object* sender = eng::ui::currentSender())
        if (eng::Object* tab = sender->parent()) tab->setActive(false);
    object().setActive(false);
    if (toOpen) toOpen->setActive(true);
    click();
}

void UIcontroller::OnClickHint(const std::string& hint) {
    // Starting from the key means the box has something to show when no language table is loaded.
    std::string shown = hint;
    if (LocalizationManager* texts = LocalizationManager::instance.get())
        shown = texts->GetLocalizedValue(hint, hintText.get(), false);
    else
        eng::logWarning("hint '", hint, "': no language table loaded; showing the key");
    if (hintText) hintText->text = shown;
    if (hintBox) {
        hintBox->setActive(true);
        hintBox->setAsLastSibling();
    }
    click();
}

void UIcontroller::OnClickHomeButton() {
    if (AdsController* ads = AdsController::_ads.get()) ads->SHOW_ON_PAUSE_AD();
    else eng::logWarning("home button: no ad controller; no pause ad");
    // The ad above is asked for on every press, but the pause is set only once. A game already
    // paused, by this button or by a pop-up, keeps its time scale. Of the methods here,
    // OnClickLanguage() is the one that sets the scale back to 1.
    if (GamePause) return;
    GamePause = true;
    eng::engine().time.timeScale = 0;
}

void UIcontroller::OnClickAchivementBtn() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideBanner();
        ads->HideBigBanner();
    }
    click();
    const std::string scene = activeScene();
    eng::CustomAnalytics::customEvent("ACHIEVEMENT-POPUP-OPENED");
    eng::AppAnalytics::logEvent("ACHIEVEMENT-POPUP-OPENED:" + scene);
    socialEvent("ACHIEVEMENT-POPUP-OPENED:" + scene);
    // By now the banners are hidden and the events sent, so those happen even when no list is
    // found.
    AchivementController* list = eng::findFirst<AchivementController>();
    if (!list) {
        eng::logWarning("achievement button: no achievement list in the loaded scenes");
        return;
    }
    // The list's first child is taken to be its pop-up, so the order of children under that object
    // matters.
    if (eng::Object* popup = list->object().child(0)) popup->setActive(true);
    list->object().setAsLastSibling();
}

void UIcontroller::OnClickTaskManagerBtn() {
    GamePause = true;
    click();
    eng::CustomAnalytics::customEvent("TASK-POPUP-OPENED");
    // This name carries the current world, while the social event below carries the active scene.
    eng::AppAnalytics::logEvent("TASK-POPUP-OPENED" + MyConstants::CurrentWorld + "-TASKPOPUP");
    socialEvent("TASK-POPUP-OPENED:" + activeScene());
    _TaskManager* tasks = eng::findFirst<_TaskManager>();
    if (!tasks) {
        eng::logWarning("task button: no task list in the loaded scenes");
        return;
    }
    if (tasks->TaskPopup) tasks->TaskPopup->setActive(true);
    // The list is not moved down to let a scroll view spring it back: here an
    // object's local position stays put, so that would leave the rows out of sight.
    tasks->object().setAsLastSibling();
}

// ---- out of money ----

void UIcontroller::NoMoney_Popup(int reqcoins, int reqgems) {
    const std::string scene = activeScene();
    if (outOfCoins) outOfCoins->setAsLastSibling();
    eng::CustomAnalytics::customEvent("Out-Of-Money");
    eng::AppAnalytics::logEvent("Out-Of-Money:" + scene);
    socialEvent("Out-Of-Money:" + scene);
    if (outOfCoins) outOfCoins->setActive(true);

    int coins = 0, gems = 0;
    walletBalance(coins, gems);
    // Callers come here only when something is unaffordable, so with enough
    // of both the gems panel shows.
    const bool shortOfCoins = coins < reqcoins;
    const bool shortOfBoth = shortOfCoins && gems < reqgems;
    // All three panels are set on every call, which clears the one left from an earlier call and
    // leaves exactly one on. With 50 coins and 2 gems, a price of 80 coins and 5 gems shows
    // noboth, 80 coins and 1 gem shows nocoin, and 30 coins and 5 gems shows nogem.
    if (noboth) noboth->setActive(shortOfBoth);
    if (nocoin) nocoin->setActive(shortOfCoins && !shortOfBoth);
    if (nogem) nogem->setActive(!shortOfCoins);
}

// ---- effects ----

void UIcontroller::PlayCoinDedudtion() {
    // An effect the scene has not assigned is skipped, here and in the two methods below, so
    // callers need not know which ones it carries.
    if (coinDeduction) coinDeduction->Play();
}

void UIcontroller::PlayGemsDedudtion() {
    if (GemDeduction) GemDeduction->Play();
}

void UIcontroller::PlayClaimAnimation() {
    if (coin) coin->Play();
    if (xp) xp->Play();
}

// ---- language and scene changes ----

void UIcontroller::OnClickLanguage(const std::string& filename) {
    // The table has to change before the scene restarts and before the lists reload, because both
    // take their texts from it.
    if (LocalizationManager* texts = eng::findFirst<LocalizationManager>())
        texts->LoadLocalizedText(filename);
    else
        eng::logWarning("language '", filename, "': no language table in the loaded scenes");
    click();
    GamePause = false;
    // The time scale belongs to the engine, not the scene, so a 0 left by the home button would
    // carry over into the restarted scene.
    eng::engine().time.timeScale = 1;
    // Every text of the scene picks the new language up as the scene starts again.
    eng::SceneManager& scenes = eng::engine().scenes();
    scenes.load(scenes.activeName());
    // The two lists live for the whole run, so they are re-localized here.
    if (AchivementController* list = AchivementController::_achivementController.get()) list->reloadText();
    if (_TaskManager* tasks = _TaskManager::_taskManager.get()) tasks->reloadText();
}

void UIcontroller::Loadingon(const std::string& name) {
    // Inside this class the member named loading hides the type, hence the qualified name. The
    // reference is empty before start() has run, or if no overlay was found then, so the search is
    // repeated.
    fk::loading* overlay = loading.get();
    if (!overlay) overlay = findOverlay();
    if (!overlay) {
        eng::logError("no loading overlay; '", name, "' not loaded from '", activeScene(), "'");
        return;
    }
    if (overlay->IsLoading()) {
        // A second request is dropped, not queued, which keeps SceneName unchanged while the first
        // change is under way.
        eng::logWarning("loading: already changing scenes; '", name, "' ignored");
        return;
    }
    overlay->object().setActive(true);
    // LoadScene() takes no argument, so the target must be stored before the call.
    overlay->SceneName = name;
    overlay->LoadScene();
}

void UIcontroller::describe(eng::TypeBuilder<UIcontroller>& t) {
    // Members left out here, such as loading and notClaimedTask, are filled by lookup in start().
    t.field("GamePause", &UIcontroller::GamePause);
    t.field("count", &UIcontroller::count);
    t.field("hintText", &UIcontroller::hintText);
    t.field("hintBox", &UIcontroller::hintBox);
    t.field("achivementRAys", &UIcontroller::achivementRAys);
    t.field("taskRays", &UIcontroller::taskRays);
    t.field("outOfCoins", &UIcontroller::outOfCoins);
    t.field("nocoin", &UIcontroller::nocoin);
    t.field("nogem", &UIcontroller::nogem);
    t.field("noboth", &UIcontroller::noboth);
    t.field("coinDeduction", &UIcontroller::coinDeduction);
    t.field("GemDeduction", &UIcontroller::GemDeduction);
    t.field("coin", &UIcontroller::coin);
    t.field("xp", &UIcontroller::xp);
    t.field("topbar", &UIcontroller::topbar);
    t.field("afterLevelPopups", &UIcontroller::afterLevelPopups);
    t.method("OnClick", &UIcontroller::OnClick);
    t.method("OnCLick", &UIcontroller::OnCLick);
    t.method("OnClickCross", &UIcontroller::OnClickCross);
    t.method("OnClose", &UIcontroller::OnClose);
    t.method("OnClickCasino", &UIcontroller::OnClickCasino);
    t.method("OnClickTab", &UIcontroller::OnClickTab);
    t.method("OnClickHint", &UIcontroller::OnClickHint);
    t.method("OnClickHomeButton", &UIcontroller::OnClickHomeButton);
    t.method("OnClickAchivementBtn", &UIcontroller::OnClickAchivementBtn);
    t.method("OnClickTaskManagerBtn", &UIcontroller::OnClickTaskManagerBtn);
    t.method("PlayCoinDedudtion", &UIcontroller::PlayCoinDedudtion);
    t.method("PlayGemsDedudtion", &UIcontroller::PlayGemsDedudtion);
    t.method("PlayClaimAnimation", &UIcontroller::PlayClaimAnimation);
    t.method("OnClickLanguage", &UIcontroller::OnClickLanguage);
    t.method("Loadingon", &UIcontroller::Loadingon);
    // start() passes these two names to invoke() as strings, so a rename must be made in both
    // places.
    t.method("checkForRays", &UIcontroller::checkForRays);
    t.method("checkForTaskRays", &UIcontroller::checkForTaskRays);
}

}  // namespace fk
