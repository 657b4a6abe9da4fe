/*
 * Takes a finished level from its last coins to the next scene. End waits for money still on its
 * way, collects what lies on the seats and opens the result pop-up; starsAnim shows the stars and
 * then either calls GameEnd or opens the level-up pop-up, whose OK button calls it. GameEnd
 * decides between win and loss, pays the wallet and counts achievements. resultDecided_ lets that
 * happen once and also opens the way to doubling, which doubled_ limits to one time.
 */
#include "kitchen/level_end.hpp"

#include <cmath>
#include <string>

#include "kitchen/coin_tap.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen/progress_counts.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/ads_controller.hpp"
#include "state/ads_manager.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/inapp_store_controller.hpp"
#include "state/loading.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/sound_controller.hpp"
#include "state/ui_controller.hpp"

namespace fk {

namespace level_end {

// Reads the reward from the wallet's table, or works it out for a level outside it. Level 7 then
// gives 350 coins and 7 / 5 + 3 = 4 gems; the gems stay at 6 from level 20 on.
LevelUpReward levelUpReward(const CurrencyController& wallet, int level) {
    if (level >= 0 && level < static_cast<int>(wallet.ExperienceLevel.size())) {
        const ExperienceDetail& entry = wallet.ExperienceLevel[static_cast<size_t>(level)];
        return {entry.RewardedCoins, entry.RewardedGems};
    }
    // The same rule the wallet pays by.
    return {50 * level, level >= 20 ? 6 : level / 5 + 3};
}

// Due at level 1 and at each fifth level, and only while that level is the newest one opened.
// Level 5 with 5 levels opened pays; level 5 with 6 opened does not, and level 7 never does.
bool firstClearBonusDue(int level, int openedLevels) {
    return (level == 1 || (level > 0 && level % 5 == 0)) && level == openedLevels;
}

}  // namespace level_end

namespace {

void write(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (eng::Text* t = text.get()) t->text = value;
}

void usable(const eng::Ref<eng::Button>& button) {
    if (eng::Button* b = button.get()) b->interactable = true;
}

// The doubling button's own button, when it has one.
eng::Button* buttonOf(const eng::Ref<eng::Object>& o) { return o ? o->get<eng::Button>() : nullptr; }

// Without a localization manager the key itself is shown, which is why the keys are readable
// English.
std::string localized(const std::string& key, const eng::Ref<eng::Text>& text) {
    if (LocalizationManager* l = LocalizationManager::instance.get())
        return l->GetLocalizedValue(key, text.get(), false);
    return key;
}

// The callback writes to a local variable, so it has to run before pay returns. If it does not
// run, the balance reads as 0.
int walletCoins() {
    int coins = 0;
    CurrencyController::pay([&](CurrencyController& wallet) { coins = wallet.TotalCurrency(); });
    return coins;
}

void payCoins(int coins) {
    CurrencyController::pay([coins](CurrencyController& wallet) { wallet.UpdateCurrency(coins); });
}

// Adds to an achievement by an amount while it is still counting.
void addToAchivement(int id, const std::string& label, int amount) {
    AchivementController* list = AchivementController::_achivementController.get();
    if (list && !list->CheckStatus(id, label)) list->IncreaseTaskCountByGivenAmount(id, label, amount);
}

}  // namespace

// ---- the end routine ----

eng::Routine _GameManager::End() {
    auto& time = eng::engine().time;
    // Every customer still owing a coin has to drop it, and every collected
    // coin's money has to reach the bar and bring its stars, before the result
    // is shown; a level that never settles shows it after a while anyway.
    auto settled = [this] {
        // Checks the three stages of a coin in turn: still owed by a customer, moving after its
        // collection, and turned into particles on their way to the bar. Missing one of them would
        // show the result with a total that can still grow.
        for (const auto& c : Activecustomers)
            if (c && c->coinToDrop()) return false;
        for (coinTap* coin : eng::findAll<coinTap>())
            if (coin->onItsWay()) return false;
        return barParticles_.empty();
    };
    bool seatTaken = false;
    for (const auto& seat : Holders)
        if (HolderScript* h = seat ? seat->get<HolderScript>() : nullptr) seatTaken = seatTaken || h->isFull;
    // With no seat taken the wait is skipped, whatever is still moving. The deadline is worked out
    // once before the loop, so a coin that never settles cannot hold back the result.
    if (seatTaken) {
        const double giveUp = time.time + level_end::WaitForCoinsAtMost;
        while (!settled() && time.time < giveUp) co_await eng::nextFrame();
    }

    // Coins still lying on the seats are collected for the player.
    bool collected = false;
    for (const auto& seat : Holders) {
        HolderScript* h = seat ? seat->get<HolderScript>() : nullptr;
        if (!h || !h->isFull) continue;
        for (size_t i = 0; i < seat->childCount(); ++i) {
            eng::Object* child = seat->child(i);
            coinTap* coin = child->get<coinTap>();
            // Skips children that are not coins, coins already tapped and coins about to be
            // destroyed, which can still be in the child list. Without this a coin could be
            // collected twice.
            if (!coin || coin->tapped || child->destroyPending()) continue;
            // Goes through the coin's own tap handler, so its money takes the same way to the
            // total as a coin tapped by the player.
            coin->OnMouseDown();
            collected = true;
        }
    }
    // Coins just collected need time to reach the bar, so settled is polled again with a new
    // deadline. When there was nothing to collect, a pause of one second stands in for that wait.
    if (collected) {
        const double giveUp = time.time + level_end::WaitForCollectedAtMost;
        while (!settled() && time.time < giveUp) co_await eng::nextFrame();
    } else {
        co_await eng::seconds(1);
    }

    // A total equal to the target passes, but without confetti.
    if (TotalCoin() > TargetCoins) progress_ui::show(confetti, true);
    if (!hasburn) {
        countAchivement(2, "completely complete 5 level without burning");
        countAchivement(19, "completely complete 15 level without burning");
    }
    progress_ui::show(WonPopup, true);
    // Offered only for coins to double; usable once the result is decided.
    progress_ui::show(Coin2xButton, TotalCoin() > 0);
    // The button is visible from here on but locked, because GameEnd may still change what there
    // is to double; GameEnd unlocks it.
    if (eng::Button* b = buttonOf(Coin2xButton)) b->interactable = false;
    startRoutine(starsAnim());
}

// Plays the stars and then decides whether a level-up comes before the result. The star flags are
// only read here, so they have to be final when the routine starts.
eng::Routine _GameManager::starsAnim() {
    struct Big {
        bool got;
        eng::Ref<eng::Object>& star;
    };
    for (Big big : {Big{star1got, BigStar1}, Big{star2got, BigStar2}, Big{star3got, BigStar3}}) {
        // A star that was not won, or has no object in the scene, is passed over without holding
        // up the others.
        if (!big.got || !big.star) continue;
        big.star->setActive(true);
        if (eng::Object* glow = big.star->child(0)) glow->setActive(true);
    }
    SoundController* sound = SoundController::_SoundController.get();
    if (star1got && sound) {
        sound->StopBgMusic();
        sound->PlayLevelComplete();
    }
    co_await eng::seconds(1);

    // Starts out equal to levelno, so that if the wallet callback does not run, the test below
    // sees no level-up and goes straight to the result.
    int reached = levelno;
    level_end::LevelUpReward reward;
    CurrencyController::pay([&](CurrencyController& wallet) {
        reached = wallet.CurrentExperienceLevel;
        reward = level_end::levelUpReward(wallet, levelno);
    });
    // levelno is the experience level last noted here. With levelno 3 and the wallet at 5, the
    // pop-up names level 4 and shows the reward of level 3.
    if (levelno >= reached) {
        GameEnd();
        co_return;
    }
    // Two level-ups in one level show the first; OK notes the level reached.
    write(experience_No, localized("You Have Reached Experience Level ", experience_No) + std::to_string(levelno + 1));
    progress_ui::show(levelupPopup, true);
    if (sound) sound->PlayXpLevelUP();
    if (_GamePlayTutorial* t = _GamePlayTutorial::orCurrent(tutorial))
        t->CheckPref("LevelUpPopup", 7);
    eng::engine().prefs().setInt("LevelUpPopup", 1);
    // After the counters start, this routine ends without deciding the result. GameEnd then has to
    // come from the OK button of the pop-up.
    startRoutine(textcounter(0, reward.coins, LevelupCoins, false));
    startRoutine(textcounter(0, reward.gems, LevelupGem, false));
}

// Takes over the wallet's level so that the same level-up is not announced again, and then carries
// on where starsAnim stopped.
void _GameManager::OnClickOk_LevelUPPopup() {
    progress_ui::show(levelupPopup, false);
    CurrencyController::pay([this](CurrencyController& wallet) { levelno = wallet.CurrentExperienceLevel; });
    progress_ui::show(WonPopup, true);
    GameEnd();
}

// ---- the result ----

void _GameManager::GameEnd() {
    // The result can be reached from starsAnim, from the OK button and by its registered name. The
    // flag is set before anything is paid, so a second call cannot pay the level or count its
    // achievements again.
    if (resultDecided_) return;
    resultDecided_ = true;
    progress_ui::show(trans, true);

    AchivementController* achievements = AchivementController::_achivementController.get();
    // The button appears only when more achievements wait to be claimed than the number held in
    // Achivement_No. The pointer on it is shown the first time only, which the preference
    // remembers.
    if (achievements && achivementBtn && Achivement_No < achievements->NoOfTaskToBeClaimed()) {
        achivementBtn->setActive(true);
        eng::Prefs& prefs = eng::engine().prefs();
        if (prefs.getInt("AchivementTutorial", 0) == 0) {
            prefs.setInt("AchivementTutorial", 1);
            if (eng::Object* pointer = achivementBtn->child(0)) pointer->setActive(true);
        }
    }

    const int total = TotalCoin();
    // These counters only show the split between earnings and tips; the wallet is paid further
    // down from the whole total.
    startRoutine(textcounter(0, static_cast<int>(static_cast<float>(total) - tip), levelcomplete_earningText, false));
    startRoutine(textcounter(0, static_cast<int>(tip), levelComplete_tips, false));
    startRoutine(textcounter(0, total, levelComplete_earnedNow, false));

    // Written before any payment, so it shows the balance without this level's coins. After a loss
    // it stays like that; after a win the counter below writes over it.
    write(levelComplete_currentBalance, std::to_string(walletCoins()));
    write(levelComplete_customerserved, std::to_string(customerServed));
    write(levelComplete_customerlost, std::to_string(noOfCustomer - customerServed));
    customerOrderArray* table = customerOrderArray::_customerOrderArray.get();
    LevelDetail* entry = table ? table->currentLevel() : nullptr;
    const int bonus = entry ? entry->bonus : 0;
    write(levelComplete_bonus, std::to_string(bonus));

    const int level = MyConstants::CurrentLevel;
    const std::string number = std::to_string(level);
    const std::string progression = MyConstants::CurrentWorld + "-Level" + number;
    const std::string levelWord = localized("Level", levelstatus);

    if (total < TargetCoins) {
        write(levelstatus, levelWord + " " + localized("Failed", levelstatus));
        // After a loss the two buttons work at once. After a win they are left to the balance
        // counter, which unlocks them when it has finished.
        usable(nextbtn);
        usable(restartbtn);
        countAchivement(24, "lose 3 times in a row");
        if (AdsController* ads = AdsController::_ads.get()) ads->SHOW_ON_FAIL();
        eng::AppAnalytics::logEvent("Level_Fail" + number);
        eng::AppAnalytics::logEvent("LevelProgression", "Failed", progression);
        eng::CustomAnalytics::customEvent("LevelFail-" + number);
    } else {
        // The record's opened-level count, read before this win raises it: a
        // replay after Restart finds it raised and pays no second bonus.
        DataController* record = worldRecord();
        // Without a world record the opened-level count held in MyConstants decides about the
        // bonus.
        const int opened = record ? record->levelCount : MyConstants::currentWorldLEevelCount;
        if (level_end::firstClearBonusDue(level, opened)) payCoins(bonus);
        write(levelstatus, levelWord + " " + localized("Completed", levelstatus));
        // Has to stand between the two payments: it starts from a balance that includes the bonus
        // but not yet the total. With 500 coins, a bonus of 50 and a total of 120 it counts from
        // 550 to 670, which is the balance after the next line. Started after that line, it would
        // end 120 too high.
        startRoutine(textcounter(walletCoins(), total, levelComplete_currentBalance, true));
        payCoins(total);
        OnWinExtraWork();
        if (customerServed >= noOfCustomer) {
            countAchivement(4, "Dont lose Customer");
            countAchivement(6, "Dont lose Customer");
        }
        resetAchivement(24, "lose 3 times in a row");
        // Halves go to the even neighbour.
        const int roundedTip = static_cast<int>(std::lrint(tip));
        addToAchivement(16, "earn 1000 with tip", roundedTip);
        addToAchivement(23, "earn 10000 with tip", roundedTip);
        if (total - TargetCoins >= 200) addToAchivement(25, "earn 200 more than the target", roundedTip);
        if (AdsController* ads = AdsController::_ads.get()) ads->SHOW_ON_SUCCESS();
        eng::AppAnalytics::logEvent("Level_Complete" + number);
        eng::AppAnalytics::logEvent("LevelProgression", "Completed", progression);
        eng::CustomAnalytics::customEvent("LevelComplete-" + number);
    }
    setGamePause(true);

    if (total <= 0) progress_ui::show(Coin2xButton, false);  // a bin charge during the wait took the last coins
    if (eng::Button* b = buttonOf(Coin2xButton)) b->interactable = true;
}

// The answer for a controller without a world record. Callers have to expect null: GameEnd falls
// back to MyConstants, the dessert count reads as 0 and the stock is left alone.
DataController* _GameManager::worldRecord() { return nullptr; }

void _GameManager::UpdateCupcake() {
    DataController* record = worldRecord();
    if (!record) {
        eng::logWarning(object().path(), ": no world record in the scene; the dessert stock is left as it is");
        return;
    }
    // Keeps the stock from going below 0, and saves nothing when there is no dessert to take.
    if (record->CupcakeCount <= 0) return;
    --record->CupcakeCount;
    // The lowered count is saved before the record is loaded again; the other way round, loading
    // could bring back the old count.
    record->SaveDetails();
    record->LoadDetails();
}

int _GameManager::GetCupcakeCount() {
    DataController* record = worldRecord();
    return record ? record->CupcakeCount : 0;
}

// ---- doubling ----

void _GameManager::OnClick_Coin2X() {
    // Only asks for the video and pays nothing itself. Before the result is decided, or after one
    // doubling, the tap has no effect.
    if (!resultDecided_ || doubled_) return;
    if (InappStoreController* store = eng::findFirst<InappStoreController>())
        store->SHOW_REWARDED("rewardCoins2X");
    else
        eng::logWarning(object().path(), ": no shop in the scene; no doubling video");
}

void _GameManager::Coin2X() {
    // A video that ends before the result, or a second one, pays nothing.
    if (!resultDecided_ || doubled_) {
        eng::logWarning(object().path(), ": doubling video finished ", doubled_ ? "a second time" : "before the result",
                        "; nothing paid");
        return;
    }
    // Set before the total is looked at, so a level with no coins uses up its doubling as well.
    doubled_ = true;
    progress_ui::show(Coin2xButton, false);
    if (TotalCoin() <= 0) return;  // doubling never takes coins
    const int doubled = 2 * TotalCoin();
    TotalCoin(doubled);
    startRoutine(textcounter(0, doubled, levelComplete_earnedNow, false));
    payCoins(doubled);
}

// Counts up by one each frame for at most a second and then jumps to the final number. From 0 to
// 200 at 60 frames a second it shows about 60 steps and then 200. A count of 0 or less skips the
// loop and writes the end value at once. The text reference is passed by value because the routine
// goes on after its caller has returned.
eng::Routine _GameManager::textcounter(int start, int count, eng::Ref<eng::Text> text, bool end) {
    const int last = start + count;
    const double began = eng::engine().time.time;
    for (int shown = start; shown < last && eng::engine().time.time - began < 1.0;) {
        ++shown;
        write(text, std::to_string(shown));
        co_await eng::nextFrame();
    }
    write(text, std::to_string(last));
    // Set only for the balance counter of a win, so the player cannot leave before the final
    // balance is on screen.
    if (end) {
        usable(nextbtn);
        usable(restartbtn);
    }
}

// ---- leaving the result screen ----

void _GameManager::ResumeClicked() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideBigBanner();
        ads->HideBanner();
    }
    eng::Engine& e = eng::engine();
    // The time scale belongs to the engine and not to the scene, so it is put back to 1 before the
    // level is loaded again.
    e.time.timeScale = 1;
    const std::string event = "Restart Level No - " + std::to_string(MyConstants::CurrentLevel);
    eng::AppAnalytics::logEvent(event);
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(event);
    // Loading the active scene again starts the level over; CurrentLevel is left as it is, so the
    // same level comes up.
    e.scenes().load(e.scenes().activeName());
}

// Leaves for the world's store by the first way available: the UI hub, the loading overlay, or a
// plain scene load. World "City1" leads to "City1Store".
void _GameManager::NextButtonClick() {
    UIcontroller* hub = UIcontroller::_uiController.get();
    if (hub)
        for (const auto& popup : hub->afterLevelPopups) progress_ui::show(popup, false);
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideBigBanner();
        ads->ShowBanner(1);
    }
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayBgMusic();
    eng::engine().time.timeScale = 1;
    // Set before any of the three ways out, so the message is in place when the next scene starts.
    MyConstants::message = "ShowStore";
    const std::string store = MyConstants::CurrentWorld + "Store";
    if (hub) {
        hub->Loadingon(store);
        return;
    }
    // A gameplay scene without its UI hub still leaves through the run's
    // loading overlay.
    if (loading* overlay = loading::_loading.get(); overlay && !overlay->IsLoading()) {
        overlay->object().setActive(true);
        // LoadScene takes no argument, so the target has to be stored in the overlay before the
        // call.
        overlay->SceneName = store;
        overlay->LoadScene();
        return;
    }
    eng::logWarning(object().path(), ": no loading overlay; loading '", store, "' directly");
    eng::engine().scenes().load(store);
}

// Registers the result screen's fields, and the methods that can be called by name. The names are
// plain strings, so the compiler does not notice when one no longer matches what refers to it.
void _GameManager::describeLevelEnd(eng::TypeBuilder<_GameManager>& t) {
    t.field("WonPopup", &_GameManager::WonPopup);
    t.field("confetti", &_GameManager::confetti);
    t.field("trans", &_GameManager::trans);
    t.field("achivementBtn", &_GameManager::achivementBtn);
    t.field("levelupPopup", &_GameManager::levelupPopup);
    t.field("experience_No", &_GameManager::experience_No);
    t.field("LevelupCoins", &_GameManager::LevelupCoins);
    t.field("LevelupGem", &_GameManager::LevelupGem);
    t.field("levelstatus", &_GameManager::levelstatus);
    t.field("levelcomplete_earningText", &_GameManager::levelcomplete_earningText);
    t.field("levelComplete_tips", &_GameManager::levelComplete_tips);
    t.field("levelComplete_bonus", &_GameManager::levelComplete_bonus);
    t.field("levelComplete_customerserved", &_GameManager::levelComplete_customerserved);
    t.field("levelComplete_customerlost", &_GameManager::levelComplete_customerlost);
    t.field("levelComplete_currentBalance", &_GameManager::levelComplete_currentBalance);
    t.method("GameEnd", &_GameManager::GameEnd);
    t.method("OnClickOk_LevelUPPopup", &_GameManager::OnClickOk_LevelUPPopup);
    t.method("ResumeClicked", &_GameManager::ResumeClicked);
    t.method("NextButtonClick", &_GameManager::NextButtonClick);
}

}  // namespace fk
