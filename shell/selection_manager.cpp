/*
 * Brings the globe screen to life and answers its buttons. On entry start() pays the reward
 * waiting in the prefs, fills the wallet texts through loadData() and then publishes itself in
 * selectionManager, which is how refreshWallet() finds the live screen. Payments go through
 * CurrencyController::pay, and loadData() afterwards repaints the texts, which hold no figures of
 * their own. Entering a world runs the records' Check() and loads the task details before the UI
 * hub is given the scene name. Services and scene objects may be absent, so they are tested before
 * use.
 */
#include "shell/selection_manager.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "shell/settings_panel.hpp"
#include "shell/shell_events.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/inapp_store_controller.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/task_manager.hpp"
#include "state/ui_controller.hpp"

namespace fk {

void _SelectionManager::start() {
    eng::Engine& e = eng::engine();
    eng::Prefs& prefs = e.prefs();
    // Paid at every entry, so the wallet file is rewritten even with nothing to add.
    const int reward = prefs.getInt(RewardKey, 0);
    // The lambda holds its own copy of the reward, so clearing the key next cannot change the
    // amount. With 50 stored, this entry adds 50 and the next one adds 0. The payment also has to
    // come before loadData() below, or the texts would show the total without it.
    CurrencyController::pay([reward](CurrencyController& wallet) { wallet.UpdateCurrency(reward); });
    prefs.setInt(RewardKey, 0);
    e.setMultiTouch(false);
    shell::logBoth("Globe Selection Start");
    loadData();
    if (const AchivementController* list = AchivementController::_achivementController.get())
        progress_ui::setText(AchivementnotClaimed, std::to_string(list->NoOfTaskToBeClaimed()));
    selectionManager = this;
    if (shell::tutorialDone() == 0)
        if (eng::Object* t = tutorial.get()) t->setActive(true);
    const CurrencyController* wallet = CurrencyController::_currencyController.get();
    // Without a wallet the level is unknown and the button is hidden, just as it is below
    // CasinoFromLevel: level 3 hides it, level 4 shows it.
    if (eng::Object* button = casinobtn.get())
        button->setActive(wallet && wallet->CurrentExperienceLevel >= CasinoFromLevel);
    if (!airbaloons.empty()) {
        // The empty list is ruled out first because it has no index to draw. One balloon is
        // switched on and the others stay as the scene has them.
        const int pick = e.random.range(0, static_cast<int>(airbaloons.size()));
        if (eng::Object* balloon = airbaloons[static_cast<size_t>(pick)].get()) balloon->setActive(true);
    }
    // The sliders of the settings pop-up show the stored volumes even before it opens.
    for (const eng::Ref<eng::Object>* slider : {&setting, &setting2})
        if (eng::Object* o = slider->get())
            if (auto* s = o->get<fk::setting>()) s->showStored();
}

void _SelectionManager::onDestroy() {
    // The reference is cleared only while it still names this object. If another globe screen has
    // already published itself, it stays published when the old one goes.
    if (selectionManager.get() == this) selectionManager.reset();
}

void _SelectionManager::refreshWallet() {
    if (_SelectionManager* screen = selectionManager.get()) screen->loadData();
}

// Repaints from the wallet alone and changes nothing in it, so it can be called as often as
// needed. Without a wallet it leaves before touching any text.
void _SelectionManager::loadData() {
    const CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (!wallet) {
        eng::logWarning("globe: no wallet in the scene; the wallet texts stay as they are");
        return;
    }
    progress_ui::setText(Totalxp, std::to_string(wallet->Totalxp()));
    progress_ui::setText(TotalCoins, std::to_string(wallet->TotalCurrency()));
    progress_ui::setText(TotalGems, std::to_string(wallet->TotalGems()));
    progress_ui::setText(CurrentLevel, std::to_string(wallet->CurrentExperienceLevel));
    progress_ui::setText(targetXp, std::to_string(wallet->TargetExperienceLevel));
    // Both figures are cast before the division, since integer division would keep the bar at 0
    // until the target was reached: 150 of 600 gives 0.25. A target of 0 gives an empty bar
    // instead of a division by zero.
    if (eng::Image* bar = xpbar.get())
        bar->fillAmount = wallet->TargetExperienceLevel != 0
                              ? static_cast<float>(wallet->Totalxp()) / static_cast<float>(wallet->TargetExperienceLevel)
                              : 0.f;
}

void _SelectionManager::OnClick(const std::string& name) {
    loadData();
    // The records are checked and the tasks loaded before the hub gets the scene name, so this
    // work is not left until the scene change is under way.
    for (DataController* record : eng::findAll<DataController>(true)) record->Check();
    shell::tapSound();
    if (_TaskManager* tasks = _TaskManager::_taskManager.get()) tasks->LoadDetails();
    else eng::logWarning("globe: no task list in the run; the world starts without its tasks");
    shell::logBoth("Selection Completed");
    // The world must already be chosen, because its identifier is the first half of the scene
    // name: "Burger" with the name "X" asks for "BurgerX".
    const std::string scene = MyConstants::CurrentWorld + name;
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->Loadingon(scene);
    else eng::logError("globe: no UI hub in the scene; '", scene, "' not loaded");
}

// The text is kept in MyConstants and not in this object, so it stays available after the globe
// screen is gone.
void _SelectionManager::OnClickSetMsg(const std::string& msg) { MyConstants::message = msg; }

void _SelectionManager::OnClickCasino() {
    shell::tapSound();
    if (eng::Object* casino = Casino.get()) {
        casino->setActive(true);
        // Switching the object on does not restore its size, so the scale is set back to 1 in case
        // it was left at another value.
        casino->setLocalScale({1, 1, 1});
    }
}

void _SelectionManager::OnClickCoinInapp() {
    shell::tapSound();
    if (eng::Object* store = coinStore.get()) store->setActive(true);
    eng::CustomAnalytics::customEvent("ON-Click-CoinInAppPOPUP");
    shell::logBoth("ON-Click-CoinInAppPOPUP " + shell::activeScene());
    if (eng::Object* store = coinStore.get()) store->setAsLastSibling();
    // The bar is moved after the store, so among siblings it ends up last and is drawn over the
    // store. In the opposite order the store would cover it.
    if (eng::Object* bar = topbar.get()) bar->setAsLastSibling();
}

void _SelectionManager::OnClickGemInapp() {
    shell::tapSound();
    if (eng::Object* store = GemStore.get()) {
        store->setActive(true);
        store->setAsLastSibling();
    }
    if (eng::Object* bar = topbar.get()) bar->setAsLastSibling();
    eng::CustomAnalytics::customEvent("ON-Click-GemInAppPOPUP");
}

void _SelectionManager::OnClickSetting() {
    shell::tapSound();
    shell::showOnTop(settingpopup);
}

// Only asks the shop for the video; no gems are added here. RewardedGems() makes the payment.
void _SelectionManager::OnClickRewardedGems() {
    if (InappStoreController* shop = InappStoreController::_instance.get()) shop->SHOW_REWARDED("reward2Gems");
    else eng::logWarning("globe: no shop in the scene; no 2-gem video");
}

void _SelectionManager::RewardedGems() {
    CurrencyController::pay([](CurrencyController& wallet) { wallet.UpdateGems(VideoGems); });
    // Runs after the payment so that the gem text shows the new total.
    loadData();
}

void _SelectionManager::describe(eng::TypeBuilder<_SelectionManager>& t) {
    t.field("TotalCoins", &_SelectionManager::TotalCoins);
    t.field("Totalxp", &_SelectionManager::Totalxp);
    t.field("TotalGems", &_SelectionManager::TotalGems);
    t.field("CurrentLevel", &_SelectionManager::CurrentLevel);
    t.field("targetXp", &_SelectionManager::targetXp);
    t.field("AchivementnotClaimed", &_SelectionManager::AchivementnotClaimed);
    t.field("xpbar", &_SelectionManager::xpbar);
    t.field("airbaloons", &_SelectionManager::airbaloons);
    t.field("Casino", &_SelectionManager::Casino);
    t.field("casinobtn", &_SelectionManager::casinobtn);
    t.field("tutorial", &_SelectionManager::tutorial);
    t.field("coinStore", &_SelectionManager::coinStore);
    t.field("GemStore", &_SelectionManager::GemStore);
    t.field("settingpopup", &_SelectionManager::settingpopup);
    t.field("topbar", &_SelectionManager::topbar);
    t.field("setting", &_SelectionManager::setting);
    t.field("setting2", &_SelectionManager::setting2);
    t.method("loadData", &_SelectionManager::loadData);
    t.method("OnClick", &_SelectionManager::OnClick);
    t.method("OnClickSetMsg", &_SelectionManager::OnClickSetMsg);
    t.method("OnClickCasino", &_SelectionManager::OnClickCasino);
    t.method("OnClickCoinInapp", &_SelectionManager::OnClickCoinInapp);
    t.method("OnClickGemInapp", &_SelectionManager::OnClickGemInapp);
    t.method("OnClickSetting", &_SelectionManager::OnClickSetting);
    t.method("OnClickRewardedGems", &_SelectionManager::OnClickRewardedGems);
    t.method("RewardedGems", &_SelectionManager::RewardedGems);
}

}  // namespace fk
