/*
 * Runs a world's store screen: it chooses between the store and interior pop-ups, keeps the wallet
 * texts current and plays the level-up pop-up. On start it reads the saved tutorial flags, shows
 * the tutorial that is due, opens the store if a message asks for it and then fills in the texts.
 * Pop-ups are found by world name plus a fixed suffix and are opened or closed by scale. Amounts
 * are read from the wallet and nothing is cached here, so whoever changes the wallet must call
 * loadData or refreshWallet afterwards for the screen to follow.
 */
#include "stores/store_screen_manager.hpp"

#include "kitchen/level_end.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/tween/tween.hpp"
#include "shell/selection_tutorial.hpp"
#include "shell/shell_events.hpp"
#include "state/achivement_controller.hpp"
#include "state/ads_manager.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/sound_controller.hpp"
#include "state/task_manager.hpp"

namespace fk {

namespace {

// Serves as both the lookup key and the fallback wording. The trailing space matters, because
// levelUP appends the number directly.
constexpr const char* LevelUpKey = "You Have Reached Experience Level ";

// A flag that was never saved reads as 0, which the tutorial checks below treat as not done yet.
int pref(const char* key) { return eng::engine().prefs().getInt(key, 0); }

// Prefix for the scene's object names: with "City3" as the current world, the store pop-up is
// looked up as "City3StorePopup".
std::string world() { return MyConstants::CurrentWorld; }

void hideBanners() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideBigBanner();
        ads->HideBanner();
    }
}

// Pop-ups here open at scale 1 and close at scale 0, which leaves their active flag alone. Null is
// ignored, so a failed lookup can be passed straight in.
void setScale(eng::Object* o, float s) {
    if (o) o->setLocalScale({s, s, s});
}

eng::Object* named(const std::string& name) { return eng::findObject(name); }

}  // namespace

void StoreScreenManager::awake() { hideBanners(); }

// The order matters: the tutorial branches may set the message, the message then decides whether
// the store opens, and it is cleared last.
void StoreScreenManager::start() {
    hideBanners();
    const std::string scene = shell::activeScene();
    shell::logBoth(scene + " Start");

    const std::string w = world();
    if (shell::tutorialDone() == 0) {
        // Before the first level the kitchen store stays closed, whatever the
        // previous screen asked for.
        setScale(named(w + "StorePopup"), 0);
        progress_ui::show(tutorial, true);
    } else if (pref(StoreTutorialKey) == 0) {
        // Setting the message here makes the check further down open the store pop-up, so the
        // tutorial has it on screen even if the previous screen did not ask for it.
        MyConstants::message = ShowStoreMessage;
        progress_ui::show(storeTutorial, true);
    } else if (pref(InteriorTutorialKey) == 0) {
        MyConstants::message = ShowStoreMessage;
        progress_ui::show(storeInteriorTutorial, true);
    }
    if (eng::Object* levels = named(w + "LevelPopup"))
        if (eng::Object* first = levels->child(0)) first->setActive(true);

    _storeScreenManager = this;
    // The tutorial test is repeated because a message from the previous screen may still be set
    // when the first branch has just closed the store.
    if (MyConstants::message == ShowStoreMessage && shell::tutorialDone() != 0) {
        setScale(named(w + "StorePopup"), 1);
        progress_ui::show(storebtn, false);
    }
    // The message lives outside this object. Clearing it keeps a request already handled, or
    // refused before the first level, from opening the store at the next start.
    MyConstants::message = "";

    loadData();
    if (const AchivementController* list = AchivementController::_achivementController.get())
        progress_ui::setText(AchivementnotClaimed, std::to_string(list->NoOfTaskToBeClaimed()));
}

void StoreScreenManager::onDestroy() {
    // Clears the shared pointer only while it still names this object, so a screen that has
    // started in the meantime keeps its registration.
    if (_storeScreenManager.get() == this) _storeScreenManager.reset();
}

// Entry point for code that holds no reference to the screen. It does nothing until a screen has
// run start.
void StoreScreenManager::refreshWallet() {
    if (StoreScreenManager* screen = _storeScreenManager.get()) screen->loadData();
}

void StoreScreenManager::loadData() {
    const CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (!wallet) {
        eng::logWarning(object().path(), ": no wallet in the scene; the wallet texts stay as they are");
        return;
    }
    progress_ui::setText(coinText, std::to_string(wallet->TotalCurrency()));
    progress_ui::setText(xpText, std::to_string(wallet->Totalxp()));
    progress_ui::setText(gemsText, std::to_string(wallet->TotalGems()));
    progress_ui::setText(currentLevel, std::to_string(wallet->CurrentExperienceLevel));
    progress_ui::setText(targetxp, std::to_string(wallet->TargetExperienceLevel));
    // The casts keep the division from truncating: 150 of 600 experience fills 0.25 of the bar. A
    // target of 0 gives an empty bar instead of a division by zero.
    if (eng::Image* bar = xpbar.get())
        bar->fillAmount = wallet->TargetExperienceLevel > 0
                              ? static_cast<float>(wallet->Totalxp()) / static_cast<float>(wallet->TargetExperienceLevel)
                              : 0.f;
}

void StoreScreenManager::levelUP() {
    int reached = 0;
    level_end::LevelUpReward reward;
    // Level and reward are copied out through the captured references, since the pop-up is filled
    // in after the callback has returned.
    CurrencyController::pay([&](CurrencyController& wallet) {
        reached = wallet.CurrentExperienceLevel;
        // Entry L of the table, counting from 1; past its end the amounts the
        // wallet's own rule paid for that level-up.
        reward = level_end::levelUpReward(wallet, reached - 1);
    });
    progress_ui::show(levelUpPopup, true);
    std::string words = LevelUpKey;
    if (const LocalizationManager* texts = LocalizationManager::instance.get())
        words = texts->GetLocalizedValue(LevelUpKey, experience_No.get(), false);
    progress_ui::setText(experience_No, words + std::to_string(reached));
    // Both counters run side by side over the following frames; levelUP itself returns at once.
    startRoutine(textcounter(0, reward.coins, LevelupCoins, false));
    startRoutine(textcounter(0, reward.gems, LevelupGem, false));
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayXpLevelUP();
}

eng::Routine StoreScreenManager::textcounter(int start, int count, eng::Ref<eng::Text> text, bool) {
    const int last = start + count;
    float elapsed = 0;
    for (int shown = start + 1; elapsed < 1.f; ++shown) {
        progress_ui::setText(text, std::to_string(shown));
        elapsed += eng::engine().time.deltaTime;
        // Leaves before waiting again, so the total replaces the last counted number within the
        // same frame.
        if (elapsed >= 1.f) break;
        co_await eng::nextFrame();
    }
    progress_ui::setText(text, std::to_string(last));
}

void StoreScreenManager::Onclick() {
    if (pref(StoreTutorialKey) != 1) return;  // not before the kitchen-store tutorial's purchase
    const std::string scene = shell::activeScene();
    eng::AppAnalytics::logEvent(scene + " Completed: Globe Clicked");
    if (FacebookAnalyticsManager* social = FacebookAnalyticsManager::Instance()) social->FacebookEvent(scene + " Start");
    eng::engine().scenes().load("Selection");
}

void StoreScreenManager::OnCLickStoreIcon() {
    if (pref(InteriorTutorialKey) != 1) return;
    const std::string w = world();
    // In City3 the interior pop-up keeps its scale when the store opens; the other worlds close it
    // first.
    if (w != "City3") setScale(named(w + "KitchenInteriorPopup"), 0);
    shell::tapSound();
    if (eng::Object* panel = store.get()) {
        panel->setActive(true);
        setScale(panel, 1);  // the panel closes by scaling to 0
        panel->setAsLastSibling();
    }
    progress_ui::show(storebtn, false);
}

void StoreScreenManager::OnCLickInteriorIcon() {
    // While the interior tutorial is unfinished, the click also moves it on one step and starts
    // the background slide. The pop-up switch below happens either way, without waiting for the
    // slide.
    if (pref(InteriorTutorialKey) == 0) {
        progress_ui::show(storeInteriorTutorial, true);
        advance(storeInteriorTutorial);
        startRoutine(interiorSlide());
    }
    shell::tapSound();
    const std::string w = world();
    setScale(named(w + "StorePopup"), 0);
    eng::Object* decor = named(w + "KitchenInteriorPopup");
    if (!decor) {
        // With no interior pop-up in the scene the store is still closed and the two buttons are
        // still swapped.
        eng::logWarning(object().path(), ": no '", w, "KitchenInteriorPopup' in the scene");
    } else {
        decor->setAsLastSibling();
        setScale(decor, 1);
    }
    progress_ui::show(storebtn, true);
    progress_ui::show(interiorbutton, false);
}

// Timeline from the click: the slide starts after 1 s and lasts 1 s, and the tutorial takes its
// second step at 2.5 s, half a second after the background has stopped. Changing the slide's
// duration means adjusting the second wait too.
eng::Routine StoreScreenManager::interiorSlide() {
    co_await eng::seconds(1);
    if (eng::Object* bg = BurgerInteriorBg.get()) eng::tween(bg).moveLocalX(InteriorSlideX, 1).ease(eng::Ease::Linear);
    co_await eng::seconds(1.5);
    advance(storeInteriorTutorial);
}

// Does nothing if the object is unset or carries no tutorial component.
void StoreScreenManager::advance(const eng::Ref<eng::Object>& steps) {
    if (eng::Object* o = steps.get())
        if (auto* t = o->get<_SelectionTutorial>()) t->UpdateCount();
}

// ---- development shortcuts ----

void StoreScreenManager::OnclickCheat() {
    // The texts do not follow the wallet by themselves, hence the loadData after each of these
    // payments.
    CurrencyController::pay([](CurrencyController& wallet) { wallet.UpdateCurrency(1000); });
    loadData();
}

void StoreScreenManager::OnclickCheatGems() {
    CurrencyController::pay([](CurrencyController& wallet) { wallet.UpdateGems(10); });
    loadData();
}

void StoreScreenManager::OnclickCheatxp() {
    CurrencyController::pay([](CurrencyController& wallet) { wallet.Updatexp(50); });
    loadData();
}

void StoreScreenManager::REsetCLick() {
    if (_TaskManager* tasks = _TaskManager::_taskManager.get()) tasks->reset();
}

void StoreScreenManager::describe(eng::TypeBuilder<StoreScreenManager>& t) {
    t.field("coinText", &StoreScreenManager::coinText);
    t.field("gemsText", &StoreScreenManager::gemsText);
    t.field("xpText", &StoreScreenManager::xpText);
    t.field("currentLevel", &StoreScreenManager::currentLevel);
    t.field("targetxp", &StoreScreenManager::targetxp);
    t.field("xpbar", &StoreScreenManager::xpbar);
    t.field("AchivementnotClaimed", &StoreScreenManager::AchivementnotClaimed);
    t.field("levelUpPopup", &StoreScreenManager::levelUpPopup);
    t.field("experience_No", &StoreScreenManager::experience_No);
    t.field("LevelupCoins", &StoreScreenManager::LevelupCoins);
    t.field("LevelupGem", &StoreScreenManager::LevelupGem);
    t.field("tutorial", &StoreScreenManager::tutorial);
    t.field("storeTutorial", &StoreScreenManager::storeTutorial);
    t.field("storeInteriorTutorial", &StoreScreenManager::storeInteriorTutorial);
    t.field("store", &StoreScreenManager::store);
    t.field("storebtn", &StoreScreenManager::storebtn);
    t.field("interiorbutton", &StoreScreenManager::interiorbutton);
    t.field("BurgerInteriorBg", &StoreScreenManager::BurgerInteriorBg);
    t.field("storePopup", &StoreScreenManager::storePopup);
    t.field("scroller", &StoreScreenManager::scroller);
    t.field("stores", &StoreScreenManager::stores);
    t.field("interior", &StoreScreenManager::interior);
    // StoreManager calls loadData and levelUP by these strings, so renaming one here breaks those
    // calls without a compile error.
    t.method("loadData", &StoreScreenManager::loadData);
    t.method("levelUP", &StoreScreenManager::levelUP);
    t.method("Onclick", &StoreScreenManager::Onclick);
    t.method("OnCLickStoreIcon", &StoreScreenManager::OnCLickStoreIcon);
    t.method("OnCLickInteriorIcon", &StoreScreenManager::OnCLickInteriorIcon);
#ifdef FK_DEVELOPMENT_BUILD
    // The shortcuts are compiled in every build but registered by name only in development builds.
    t.method("OnclickCheat", &StoreScreenManager::OnclickCheat);
    t.method("OnclickCheatGems", &StoreScreenManager::OnclickCheatGems);
    t.method("OnclickCheatxp", &StoreScreenManager::OnclickCheatxp);
    t.method("REsetCLick", &StoreScreenManager::REsetCLick);
#endif
}

}  // namespace fk
