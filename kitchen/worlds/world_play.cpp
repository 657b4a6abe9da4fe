/*
 * Holds the level steps that the world-specific managers, customers and holders share, working
 * directly on the objects passed in. A level runs startLevel, then playableLevel and openPlay: the
 * first pauses the game and sets the customer count, the last copies that count and lifts the
 * pause. While play is open, patienceStep moves a seated customer through its moods and
 * doubleTapStep judges taps on a holder, both once a frame. A serve uses tipByLevel for the money
 * and flyToCustomer for the movement.
 */
#include "kitchen/worlds/world_play.hpp"

#include "kitchen/path_curve.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/source_support.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "state/achivement_controller.hpp"
#include "state/ads_manager.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"

namespace fk::world_play {

namespace {

// Moves the star's parent, not the star itself; a missing star or one without a parent is skipped.
void moveMark(const eng::Ref<eng::Object>& star, float x, float y) {
    if (eng::Object* mark = star.get())
        if (eng::Object* slot = mark->parent()) slot->setLocalPosition({x, y, 0});
}

}  // namespace

void startLevel(_GameManager& gm, const std::string& levelStartEvent, customerOrderArray* table,
                eng::Text* currentLevel, eng::Text* targetCoinsTextPop) {
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayGpMusic();
    // An empty event name means that the world reports no level start to either analytics service.
    if (!levelStartEvent.empty()) {
        std::string event = levelStartEvent + std::to_string(MyConstants::CurrentLevel);
        eng::AppAnalytics::logEvent(event);
        if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(event);
    }

    for (const auto& t : gm.CustomersPrefab) gm.customers.push_back(t);

    CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (wallet) {
        if (gm.totalXpText) gm.totalXpText->text = std::to_string(wallet->Totalxp());
        if (gm.Targetxp) gm.Targetxp->text = std::to_string(wallet->TargetExperienceLevel);
        if (gm.CurrentLevelxp) gm.CurrentLevelxp->text = std::to_string(wallet->CurrentExperienceLevel);
    } else {
        eng::logWarning(gm.object().path(), ": no wallet in the scene; experience texts left as they are");
    }
    setGamePause(true);

    if (currentLevel) {
        std::string word = "Level";
        if (LocalizationManager* l = LocalizationManager::instance.get())
            word = l->GetLocalizedValue("Level", currentLevel, false);
        currentLevel->text = word + " " + std::to_string(MyConstants::CurrentLevel);
    }
    if (targetCoinsTextPop) targetCoinsTextPop->text = std::to_string(MyConstants::TargetCoins);

    LevelDetail* level = table ? table->currentLevel() : nullptr;
    if (!level) eng::logError(gm.object().path(), ": no level ", MyConstants::CurrentLevel, " in the level table");
    // With 8 listed customers and 2 extra the level expects 10. A missing level counts as 0 listed
    // customers, so the pop-up still appears; StartGame looks the level up again before it opens
    // play.
    gm.noOfCustomer = (level ? static_cast<int>(level->customers.size()) : 0) + MyConstants::ExtraClient;
    gm.TargetCoins = MyConstants::TargetCoins;

    if (gm.startPopUp) gm.startPopUp->setActive(true);
    // A target of 0 would divide by zero, so the bar then keeps the fill it has.
    if (wallet && gm.totalxpbar && wallet->TargetExperienceLevel != 0)
        gm.totalxpbar->fillAmount =
            static_cast<float>(wallet->Totalxp()) / static_cast<float>(wallet->TargetExperienceLevel);
    // Called by name after 4 s, so a renamed StartGame would not be caught by the compiler here.
    gm.invoke("StartGame", 4);

    // The third star's place sets the scale for the others: at 300, star1 goes to 300 / 1.5 = 200
    // and star2 to 250. All three take the height of the first star's slot, or 0 if it has none.
    float third = static_cast<float>(gm.thirdStarPos);
    eng::Object* firstSlot = gm.star1 ? gm.star1->parent() : nullptr;
    float y = firstSlot ? firstSlot->localPosition().y : 0;
    moveMark(gm.star1, third / 1.5f, y);
    moveMark(gm.star3, third, y);
    moveMark(gm.star2, third * 0.8333333f, y);
}

// Reads the shared table, whichever table startLevel was given. On null the callers skip openPlay,
// so the pause set by startLevel is not lifted there.
LevelDetail* playableLevel(const _GameManager& gm) {
    customerOrderArray* table = customerOrderArray::_customerOrderArray.get();
    LevelDetail* level = table ? table->currentLevel() : nullptr;
    if (!level)
        eng::logError(gm.object().path(), ": no level ", MyConstants::CurrentLevel,
                      " in the level table; no customers");
    return level;
}

void openPlay(_GameManager& gm, float interval) {
    if (AchivementController* a = AchivementController::_achivementController.get())
        gm.Achivement_No = a->NoOfTaskToBeClaimed();
    if (CurrencyController* wallet = CurrencyController::_currencyController.get())
        gm.levelno = wallet->CurrentExperienceLevel;
    if (gm.startPopUp) gm.startPopUp->setActive(false);
    gm.cancreatecustomer = true;
    // One entry per holder place, all free. This and customerLeft must be set before the first
    // AddCustomer, which the tutorial branch calls at once.
    gm.slots.assign(gm.Holders.size(), false);
    gm.customerLeft = gm.noOfCustomer;
    if (gm.totalCustomer) gm.totalCustomer->text = std::to_string(gm.customerLeft);
    setGamePause(false);
    _GamePlayTutorial* tutorial = _GamePlayTutorial::orCurrent(gm.tutorial);
    if (tutorial && tutorial->_IsTutorialPhaseActive) {
        // The tutorial brings the customers in itself and opens the schedule when it ends.
        gm.AddCustomer();
    } else {
        gm.markNormalGameStarted();
        // The first customer is due after 1 s, whatever the interval; with an interval of 9 the
        // next calls come at 10 s and 19 s.
        gm.invokeRepeating("AddCustomer", 1, interval);
    }
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->HideBigBanner();
        ads->HideBanner();
    }
    eng::AppAnalytics::logEvent("LevelProgression", "Started",
                                MyConstants::CurrentWorld + "-Level" + std::to_string(MyConstants::CurrentLevel));
}

// The list must not be empty, because the picked position is read without a check.
float pickInterval(std::initializer_list<float> choices) {
    int pick = eng::engine().random.range(0, static_cast<int>(choices.size()));
    return *(choices.begin() + pick);
}

eng::Image* barImage(const _CustomerOrderController& c) { return c.bar ? c.bar->get<eng::Image>() : nullptr; }

void setBarLook(_CustomerOrderController& c, eng::Image* bar, int band, bool bySprite) {
    if (!bar) return;
    if (bySprite) {
        // By sprite, a band other than 0 or 1 shows red; by colour the band is an array index and
        // must be 0, 1 or 2.
        bar->setSprite(band == 0 ? c.greenbar : band == 1 ? c.yellowbar : c.redbar);
    } else {
        static const eng::Color looks[] = {{0, 1, 0, 1}, {1, 0.92f, 0.016f, 1}, {1, 0, 0, 1}};
        bar->color = looks[band];
    }
}

// Gives 1 for a customer left of the middle and 0 otherwise: on a screen 1000 wide, x = 300 gives
// 1 and x = 500 gives 0.
int endOfLevelExitSide(const _CustomerOrderController& c) {
    // The backend's screen size: the window's, or the headless screen's.
    float width = eng::engine().backend().screenSize().x;
    return c.object().position().x < width / 2 ? 1 : 0;
}

// Runs once a frame for each customer. Used patience climbs from 0 to 1: below the threshold the
// customer is idle or frustrated, from there up to 1 angry, and at 1 it leaves. A paused game, an
// active tutorial phase or a customer not seated stops the clock.
void patienceStep(_CustomerOrderController& c, eng::Image* bar, bool specials, bool bySprite) {
    _GameManager* gm = c._gameManager.get();
    if (gamePaused() || _GamePlayTutorial::phaseActive()) return;
    if (!c.isOnSeat || c.isleaving) return;

    // Before the celebrity freeze: when the level ends, a frozen customer
    // walks out with the others.
    if (gm && gm->EndGame) {
        c.isleaving = true;
        c.stopAllRoutines();
        c.randomDirection = endOfLevelExitSide(c);
        c.Leave();
        return;
    }
    // While a celebrity holds the room, the other guests neither lose patience nor change mood.
    if (gm && gm->CelebrityOn && !c.isCelebrity) return;

    float t = c.patienceUsed();
    // The share of patience this frame costs: 0.02 s of 40 s is 0.0005, so half is gone after 20
    // s. A patience of 0 or less uses everything up in one frame instead of dividing by zero.
    float step = c.CustomerPatience > 0 ? eng::engine().time.deltaTime / c.CustomerPatience : 1;
    eng::Animator* animator = c.animator();
    if (t < c.threshold) {
        c.setPatienceUsed(t + step);
        if (bar) bar->fillAmount -= step;
        // A smelly guest frustrates the others even when less than half their patience is gone,
        // but not itself.
        bool smelledOut = specials && gm && gm->SmellyOn && !c.isSmelly;
        if (c.patienceUsed() > 0.5f || smelledOut) {
            // Every such frame: the animator's trigger stays latched.
            if (!c.angry) {
                // A frustrated celebrity gives up its hold, so the other guests' patience runs
                // again from their next step.
                if (specials && gm && c.isCelebrity) gm->CelebrityOn = false;
                c.frustrate = true;
                // Clearing idle lets the branch below fire again: a guest upset only by the smell
                // turns idle and green once the smell is gone, if at most half its patience is
                // used.
                c.angry = c.happy = c.idle = false;
                setBarLook(c, bar, 1, bySprite);
                if (animator) animator->SetTrigger("frustrate");
            }
        } else if (!c.idle) {
            c.idle = true;
            c.frustrate = c.angry = c.happy = false;
            if (animator) animator->SetTrigger("1");
            setBarLook(c, bar, 0, bySprite);
        }
    } else if (t < 1) {
        c.setPatienceUsed(t + step);
        if (bar) bar->fillAmount -= step;
        setBarLook(c, bar, 2, bySprite);
        // The flag makes the angry trigger fire once, while the bar look above is set again on
        // each frame.
        if (!c.angry) {
            c.angry = true;
            if (animator) animator->SetTrigger("angry");
        }
    } else {
        // Set before Leave so that the check at the top stops later frames from sending the
        // customer off again.
        c.isleaving = true;
        c.Leave();
    }
}

// Fill is the share of the patience bar left. At 0, as for a customer without a bar, only the
// fixed bonus is paid, and hasTip is set all the same.
void tipByLevel(_CustomerOrderController& c, float fill) {
    float bonus = static_cast<float>(MyConstants::TipAmount);
    float toTotal = 10, toBill = 10;
    if (MyConstants::CurrentLevel == 1) {
        toTotal = 25;
        toBill = 20;
    } else if (MyConstants::CurrentLevel == 2) {
        toTotal = toBill = 15;
    }
    if (_GameManager* gm = c._gameManager.get())
        gm->tip += static_cast<float>(static_cast<int>(toTotal * fill + bonus));
    c.cost += static_cast<int>(toBill * fill + bonus);
    c.hasTip = true;
}

void doubleTapStep(OrderManager& holder, float reset) {
    // The window is held while a lesson holds the level; taps counted before
    // are judged when play goes on.
    if (gamePaused() || sources::tutorialRuns(_GamePlayTutorial::orCurrent(holder.tutorial)) || holder.CantGoInBin)
        return;
    // The timer starts at reset and runs up to 1, so the window is 1 - reset: with 0.5 a second
    // tap has 0.5 s to come. A reset of 1 or more would leave no window.
    if (holder.singletap && holder.tapcount == 1 && holder.tapTimer < 1) {
        holder.tapTimer += eng::engine().time.deltaTime;
        return;
    }
    if (holder.singletap && holder.tapcount == 2 && holder.tapTimer < 1) {
        // The tap state is cleared before GotoBin, so one double tap is judged once. During a
        // serve the taps are used up in the same way, but the holder is not binned.
        holder.tapTimer = reset;
        holder.tapcount = 0;
        holder.singletap = false;
        if (!holder.serving) holder.GotoBin();
        return;
    }
    // Reached when the window has run out or no tap is pending; it readies the timer for the next
    // first tap.
    holder.singletap = false;
    holder.tapcount = 0;
    holder.tapTimer = reset;
}

void flyToCustomer(OrderManager& holder, int id, float dx, float middle, float end, const eng::Vec3* scale) {
    _GameManager* gm = holder._gameManager.get();
    // The id indexes the active customers directly and their entries can be null, so both are
    // checked before the position is read.
    if (!gm || id < 0 || id >= static_cast<int>(gm->Activecustomers.size()) || !gm->Activecustomers[id]) {
        eng::logWarning(holder.object().path(), ": no customer ", id, " to fly to");
        return;
    }
    // The scaling waits 0.2 s and takes 0.1 s, so it ends together with the 0.3 s flight.
    if (scale) eng::tween(holder.object()).scaleTo(*scale, 0.1f).delay(0.2f).ease(eng::Ease::OutQuint);
    eng::Vec3 h = holder.object().position();
    eng::Vec3 c = gm->Activecustomers[static_cast<size_t>(id)]->object().position();
    // The middle point lies halfway to the target in x and is raised above the mean height. From
    // (0, 0) to a customer at (4, 2) with dx -1.5, middle 2.5 and end 3, the path goes through
    // (1.25, 3.5) to (2.5, 5).
    eng::Vec3 mid{(h.x + c.x + dx) / 2, (h.y + c.y) / 2 + middle, 1};
    eng::Vec3 to{c.x + dx, c.y + end, 1};
    eng::tween(holder.object()).movePath(curveThrough({h, mid, to}), 0.3f);
}

// The item rises 0.08 in 0.07 s and sinks again by the same amount. Each wait is a little longer
// than the move before it, so the two moves do not overlap.
eng::Routine singleHop(OrderManager& holder, eng::Object& item, bool switchCollider) {
    constexpr float Rise = 0.08f, Move = 0.07f;
    eng::Ref<eng::Object> hopping(&item);
    eng::Ref<eng::Object> on(&holder.object());
    if (switchCollider) switchTapArea(on.get(), false);
    eng::tween(item).moveLocalY(item.localPosition().y + Rise, Move).ease(eng::Ease::Linear);
    co_await eng::seconds(0.09);
    // The item may have been destroyed during the wait, for instance with a binned holder, so it
    // is looked up again through the reference.
    if (eng::Object* i = hopping.get()) eng::tween(i).moveLocalY(i->localPosition().y - Rise, Move).ease(eng::Ease::Linear);
    co_await eng::seconds(0.1);
    if (switchCollider) switchTapArea(on.get(), true);
}

}  // namespace fk::world_play
