/*
 * Runs a level from its opening to time-up, along two paths. For customers, StartGame schedules a
 * repeated AddCustomer, which starts CreateCustomer, which waits, claims a free seat and seats a
 * copy of the template that chooseCustomer picks. For coins, playcoinbarAnim raises the total at
 * once and leaves the star check to a delayed destroycoins, while bindetuction lowers the total
 * and can take stars back. The flag cancreatecustomer admits one arrival at a time, and EndGame
 * marks the level as over. noOfCustomer must be set before StartGame, which copies it into the
 * countdown.
 */
#include "kitchen/game_manager.hpp"

#include <algorithm>
#include <string>

#include "kitchen/holder_script.hpp"
#include "kitchen/progress_counts.hpp"
#include "platform/anim/particles.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/tween/tween.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

void showNumber(const eng::Ref<eng::Text>& text, int value) {
    if (eng::Text* t = text.get()) t->text = std::to_string(value);
}

HolderScript* seatOf(const eng::Ref<eng::Object>& seat) { return seat ? seat->get<HolderScript>() : nullptr; }

}  // namespace

// Changes the total and its text together; going through here keeps the number on screen in step
// with the stored one.
void _GameManager::TotalCoin(int value) {
    totalcoins = value;
    showNumber(totalCoinsText, value);
}

// Easy levels up to 8 get 15 seconds between arrivals and later Easy levels get 10. A value
// outside the four cases falls out of the switch, is logged and gets the Normal 5.
float _GameManager::baseStartInterval(LevelDetail::Difficulty difficulty, int level) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            return 3;
        case LevelDetail::Difficulty::Intermediate:
            return 5;
        case LevelDetail::Difficulty::Normal:
            return 5;
        case LevelDetail::Difficulty::Easy:
            return level <= 8 ? 15 : 10;
    }
    eng::logWarning("unknown difficulty ", static_cast<int>(difficulty), "; spawning as on a Normal level");
    return 5;
}

// Differs from the base start in three cases: Hard is faster at 2 seconds, Intermediate slower at
// 10, and Easy slower at 16 up to level 8 and 12 after it.
float _GameManager::normalGameInterval(LevelDetail::Difficulty difficulty, int level) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            return 2;
        case LevelDetail::Difficulty::Intermediate:
            return 10;
        case LevelDetail::Difficulty::Normal:
            return 5;
        case LevelDetail::Difficulty::Easy:
            return level <= 8 ? 16 : 12;
    }
    eng::logWarning("unknown difficulty ", static_cast<int>(difficulty), "; spawning as on a Normal level");
    return 5;
}

// On failure out is left untouched. The callers pass an uninitialised variable, so they may read
// it only after a true result.
bool _GameManager::currentDifficulty(LevelDetail::Difficulty& out) const {
    customerOrderArray* table = customerOrderArray::_customerOrderArray.get();
    LevelDetail* level = table ? table->currentLevel() : nullptr;
    if (!level) {
        eng::logError(object().path(), ": no level ", MyConstants::CurrentLevel, " in the level table; no customers");
        return false;
    }
    out = level->difficulty;
    return true;
}

// Only logs; the level still starts, and ratioTarget supplies the 1 that keeps the later divisions
// valid.
void _GameManager::checkCoinTarget() const {
    if (MyConstants::TargetCoins <= 0)
        eng::logWarning(object().path(), ": level ", MyConstants::CurrentLevel, " has a coin target of ",
                        MyConstants::TargetCoins, "; the coin bar and the stars count against a target of 1");
}

void _GameManager::StartGame() {
    checkCoinTarget();
    if (CurrencyController* wallet = CurrencyController::_currencyController.get())
        levelno = wallet->CurrentExperienceLevel;
    else
        eng::logWarning(object().path(), ": no wallet in the scene; experience level not noted");
    // Play may have been paused before the start, and AddCustomer drops its calls while it is, so
    // the pause is lifted before arrivals are scheduled.
    setGamePause(false);
    if (startPopUp) startPopUp->setActive(false);
    cancreatecustomer = true;
    slots.assign(Holders.size(), false);
    // customerLeft counts the customers still to be seated, not those waiting for food. With
    // noOfCustomer 3 it goes 3, 2, 1, 0, and reaching 0 ends the schedule.
    customerLeft = noOfCustomer;
    showNumber(totalCustomer, customerLeft);
    LevelDetail::Difficulty difficulty;
    if (currentDifficulty(difficulty))
        invokeRepeating("AddCustomer", 1, baseStartInterval(difficulty, MyConstants::CurrentLevel));
}

void _GameManager::startNorMalGame() {
    // A second call does nothing. The flag is set before the difficulty is looked up, so a failed
    // lookup is not tried again by a later call.
    if (normalGameplay) return;
    normalGameplay = true;
    LevelDetail::Difficulty difficulty;
    if (currentDifficulty(difficulty))
        invokeRepeating("AddCustomer", 1, normalGameInterval(difficulty, MyConstants::CurrentLevel));
}

void _GameManager::AddCustomer() {
    // A call that comes during a pause or while another customer is arriving is dropped, not
    // queued; the next repeat tries again.
    if (!cancreatecustomer || gamePaused()) return;
    startRoutine(CreateCustomer());
}

bool _GameManager::specialCustomerDue() const {
    // With no customers in the level there is nothing to divide by, and no special customer.
    if (noOfCustomer <= 0) return false;
    // Special customers start at level 9, and one chosen earlier by this controller rules out
    // another.
    if (MyConstants::CurrentLevel < 9 || SpecialCustomerDone) return false;
    return customerServed > 1 / noOfCustomer;
}

// Picks a special customer when one is due and unlocked, otherwise draws from the pool. Specials
// stay in their list and leave fromPool false, while a pool template is removed when drawn, so an
// entry is used once. If a special is due but none is unlocked, SpecialCustomerDone stays false
// and the next arrival checks again.
_CustomerOrderController* _GameManager::chooseCustomer(bool& fromPool) {
    fromPool = false;
    if (specialCustomerDue()) {
        std::vector<_CustomerOrderController*> unlocked;
        for (const auto& special : SpecialCustomers)
            if (special && special->UnlockAt <= MyConstants::currentWorldLEevelCount) unlocked.push_back(special.get());
        if (!unlocked.empty()) {
            _CustomerOrderController* chosen =
                unlocked[static_cast<size_t>(eng::engine().random.range(0, static_cast<int>(unlocked.size())))];
            // The introduction is remembered per special customer in the stored preferences: id 2
            // uses the key "SpecialCustomer2", where a missing or 0 entry means it has not been
            // introduced yet.
            std::string key = "SpecialCustomer" + std::to_string(chosen->id);
            eng::Prefs& prefs = eng::engine().prefs();
            if (prefs.getInt(key, 0) == 0) {
                int panel = chosen->TutorialId;
                if (panel >= 0 && panel < static_cast<int>(SpTutorial.size()) && SpTutorial[static_cast<size_t>(panel)])
                    SpTutorial[static_cast<size_t>(panel)]->setActive(true);
                else
                    eng::logWarning(object().path(), ": no introduction panel ", panel, " for special customer ",
                                    chosen->id);
                prefs.setInt(key, 1);
                setGamePause(true);  // the level stands still until the panel is closed
            }
            SpecialCustomerDone = true;
            return chosen;
        }
    }
    // Templates that are gone (a broken scene) are dropped rather than seated.
    std::erase_if(customers, [](const eng::Ref<_CustomerOrderController>& c) { return !c; });
    if (customers.empty()) return nullptr;
    // The result is used directly as an index, so the upper bound has to be exclusive: three
    // templates allow 0, 1 and 2.
    int index = eng::engine().random.range(0, static_cast<int>(customers.size()));
    _CustomerOrderController* chosen = customers[static_cast<size_t>(index)].get();
    customers.erase(customers.begin() + index);
    fromPool = true;
    return chosen;
}

eng::Routine _GameManager::CreateCustomer() {
    // Closed before the wait, so a repeat that fires during the delay cannot start a second
    // arrival. The exits below reopen it, except the one for an ended level, where it stays
    // closed.
    cancreatecustomer = false;
    co_await eng::seconds(delay);
    // A wait that ends after the level has ended seats nobody.
    if (EndGame) co_return;

    size_t seatIndex = Holders.size();
    for (size_t i = 0; i < Holders.size(); ++i) {
        HolderScript* seat = seatOf(Holders[i]);
        // The flag alone is not enough: a seat marked free may still hold a child object, and it
        // is passed over until that has gone. The first match wins, so seats fill in list order.
        if (seat && !seat->isFull && Holders[i]->childCount() == 0) {
            seatIndex = i;
            break;
        }
    }
    // With no free seat the arrival is given up before a template is drawn, so the pool and
    // customerLeft keep their values for the next attempt.
    if (seatIndex == Holders.size()) {
        cancreatecustomer = true;
        co_return;
    }
    eng::Object& seat = *Holders[seatIndex];
    seat.get<HolderScript>()->isFull = true;

    bool fromPool = false;
    _CustomerOrderController* chosen = chooseCustomer(fromPool);
    if (!chosen) {
        // The claim is undone because nobody will sit here; otherwise the seat would stay blocked
        // with no customer to free it.
        seat.get<HolderScript>()->isFull = false;
        cancreatecustomer = true;
        co_return;
    }
    eng::Object& source = chosen->object();
    eng::Object* copy = eng::instantiate(source, &seat, source.position());
    // Keeps the copy's x within the seat and sets y and z to 0, lining it up with the seat.
    copy->setLocalPosition({copy->localPosition().x, 0, 0});
    auto* customer = copy->get<_CustomerOrderController>();

    eng::Object* bubble = seatIndex < popups.size() ? popups[seatIndex].get() : nullptr;
    customer->popUp = bubble;
    customer->bar = seatIndex < bars.size() ? bars[seatIndex].get() : nullptr;
    customer->_gameManager = this;
    customer->fromPool = fromPool;
    if (!bubble) eng::logWarning(object().path(), ": seat ", seatIndex, " has no order bubble");

    // The bubble belongs to the seat and is reused, so what the last customer's order left in its
    // three places is removed before the new one starts.
    if (eng::Object* places = bubble ? bubble->child(0) : nullptr) {
        for (size_t k = 0; k < 3; ++k) {
            eng::Object* place = places->child(k);
            if (!place) continue;
            place->setLocalScale({1, 1, 1});
            // Walking by index relies on destroy leaving the child in the list for now; if it were
            // removed at once, the loop would skip every second child.
            for (size_t c = 0; c < place->childCount(); ++c) eng::destroy(place->child(c));
            place->setActive(false);
        }
    }
    customer->cupcakePopup = bubble ? bubble->child(1) : nullptr;
    // The seat's last customer may have left without its dessert: its bubble goes.
    if (eng::Object* dessert = customer->cupcakePopup.get()) dessert->setActive(false);
    customer->slotNo = static_cast<int>(seatIndex);
    // Called after the links, the seat number and the cleared bubble are in place, so the customer
    // starts with its setup complete.
    customer->go();

    --customerLeft;
    showNumber(totalCustomer, std::max(customerLeft, 0));
    // The last customer has been seated, so the repeat is stopped. The text is held at 0 because a
    // level with noOfCustomer 0 would bring the count to -1 on its first arrival.
    if (customerLeft <= 0) cancelInvoke("AddCustomer");
    cancreatecustomer = true;
}

// Ends the level once; later calls return at the flag. Setting EndGame also reaches an arrival
// that is still in its delay, since CreateCustomer checks it after waiting, while cancelling the
// repeat stops new ones.
void _GameManager::TimeUP() {
    if (EndGame) return;
    EndGame = true;
    cancreatecustomer = false;
    if (_GamePlayTutorial* t = _GamePlayTutorial::orCurrent(tutorial)) t->OnGameEnd();
    cancelInvoke("AddCustomer");
    startRoutine(End());
}

void _GameManager::AfterCustomerServed() {
    ++customerServed;
    AchivementController* list = AchivementController::_achivementController.get();
    // The fast-serving timer is started on a served customer only while the list reports
    // achievement 3 as not done; without a list it is not started at all.
    if (list && !list->CheckStatus(3, "")) {
        if (AchivementTimerTaskController* fast = CustomerFastServingTimer.get()) fast->StartTimerAchivement();
    }
    countAchivement(9, "serve 700 customer");
}

void _GameManager::UpdateXp(int xp) {
    CurrencyController::pay([&](CurrencyController& wallet) {
        // The experience is added first, so the texts and the bar below read the wallet's new
        // values.
        wallet.Updatexp(xp);
        showNumber(totalXpText, wallet.Totalxp());
        showNumber(Targetxp, wallet.TargetExperienceLevel);
        showNumber(CurrentLevelxp, wallet.CurrentExperienceLevel);
        // The casts keep the fraction: 50 of 200 fills 0.25 of the bar, where whole-number
        // division would give 0.
        if (eng::Image* bar = totalxpbar.get())
            bar->fillAmount = static_cast<float>(wallet.Totalxp()) / static_cast<float>(wallet.TargetExperienceLevel);
    });
}

// Goes by the isFull flag alone, so a seat still holding a child counts as free here although
// CreateCustomer would pass it over. Missing seats are not counted.
int _GameManager::AvailableSlots() const {
    int free = 0;
    for (const auto& holder : Holders)
        if (HolderScript* seat = seatOf(holder); seat && !seat->isFull) ++free;
    return free;
}

// Lifts the pause that chooseCustomer sets for an introduction panel, even when no panel is passed
// in.
void _GameManager::CloseTutorial(eng::Object* toClose) {
    setGamePause(false);
    if (toClose) toClose->setActive(false);
}

// ---- coins, the coin bar and stars ----

int _GameManager::ratioTarget() { return MyConstants::TargetCoins > 0 ? MyConstants::TargetCoins : 1; }

void _GameManager::playcoinbarAnim(int coins) {
    const float target = static_cast<float>(ratioTarget());
    eng::Object* particle = nullptr;
    if (coinsprefab && coinspos) {
        particle = eng::instantiate(*coinsprefab, coinspos.get());
        particle->setLocalPosition({0, 0, 0});
        particle->setLocalScale({1, 1, 1});
    }
    coinsParticle = particle;
    // An entry is added even when there is no particle, because each call also schedules one
    // destroycoins, which takes one entry off. Skipping it would let a later removal hit a newer
    // coin's particle too early.
    barParticles_.emplace_back(particle);

    TotalCoin(totalcoins + coins);
    // e is the share of a full bar, which stands for 150 % of the target. With a target of 200 and
    // a total of 100 it is 0.333, so the bar scales to 0.5 and the particle moves to 1.5; from 300
    // on both stay at their ends.
    float e = std::min(static_cast<float>(totalcoins) / (1.5f * target), 1.f);
    if (particle) eng::tween(particle).moveLocalX(4.5f * e, 0.7f);
    if (eng::Image* bar = totalcoinsbar.get()) {
        eng::Vec3 s = bar->object().localScale();
        eng::tween(bar->object()).scaleTo({1.5f * e, s.y, s.z}, 0.7f);
    }
    if (eng::Object* pop = CoinPop.get()) {
        // The second tween starts after the first has ended, when the object may be gone, so a
        // reference is kept and tested instead of the raw pointer.
        eng::Ref<eng::Object> back(pop);
        eng::tween(pop).scaleTo(1.2f, 0.2f).onComplete([back] {
            if (back) eng::tween(back.get()).scaleTo(1.f, 0.2f);
        });
    }
    // The same 0.7 seconds as the particle and bar moves, so stars are judged when the bar
    // arrives.
    invoke("destroycoins", 0.7f);
}

void _GameManager::destroycoins() {
    if (!barParticles_.empty()) {
        if (eng::Object* particle = barParticles_.front().get()) eng::destroy(particle);
        barParticles_.pop_front();
    }
    // Uses the total as it is now, so a bin charge made while the coin was travelling counts. The
    // division is done in double because 1.25 and 1.5 would be lost in whole numbers.
    const double r = static_cast<double>(totalcoins) / ratioTarget();
    struct Star {
        bool& got;
        eng::Ref<eng::Object>& mark;
        double at;
    };
    // With a target of 200 the stars come at 200, 250 and 300, and one large payment can bring
    // several in a single call. Star holds references, so setting got changes the controller's own
    // flag although the loop works on copies.
    for (Star star : {Star{star1got, star1, 1.0}, Star{star2got, star2, 1.25}, Star{star3got, star3, 1.5}}) {
        if (r < star.at || star.got) continue;
        if (eng::Object* mark = star.mark.get()) {
            mark->setLocalScale({1, 1, 1});
            eng::tween(mark).scaleTo(1.2f, 0.5f).ease(eng::Ease::OutBack);
            float resting = mark->rotation();
            // Takes the mark's own turn out and adds 90, so it starts a quarter turn from its
            // parent's angle. With a resting angle of 30, of which 10 is local, it starts at 110
            // and swings back to 30.
            mark->setRotation(resting - mark->localRotation() + 90);
            eng::tween(mark).rotateTo(resting, 0.5f).ease(eng::Ease::InBounce);
            if (eng::Object* burst = mark->parent() ? mark->parent()->child(0) : nullptr)
                if (auto* particles = burst->get<eng::ParticleSystem>()) particles->Play();
        }
        star.got = true;
        if (SoundController* s = SoundController::_SoundController.get()) s->playStarSound();
    }
}

// Clearing got lets destroycoins award the star again later; that award resets the mark's scale to
// 1 first, which undoes the shrinking here.
void _GameManager::takeStarBack(eng::Ref<eng::Object>& mark, eng::Ref<eng::Object>& bigStar, bool& got) {
    if (mark) eng::tween(mark.get()).scaleTo(0.f, 0.5f).ease(eng::Ease::InBack);
    if (bigStar) bigStar->setActive(false);
    got = false;
}

void _GameManager::bindetuction(int amount) {
    // A total of exactly 0 is not charged and counts toward an achievement instead; the sign, the
    // sound and the bin picture follow in both cases.
    if (totalcoins != 0)
        TotalCoin(totalcoins - amount);
    else
        countAchivement(5, "neagtive balance");
    const int target = ratioTarget();

    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->PlayCoinDedudtion();
    if (eng::Text* text = bintext.get()) {
        eng::Object& sign = text->object();
        sign.setActive(true);
        text->text = "-" + std::to_string(amount);
        eng::killTweens(&sign, true);  // a charge still showing lands first
        // Read after the running move has been finished, so place.y is the landing height and not
        // a point on the way. The sign then drops to it from 2.
        eng::Vec3 place = sign.localPosition();
        sign.setLocalPosition({place.x, 2, place.z});
        eng::tween(sign).moveLocalY(place.y, 0.9f);
    }
    if (SoundController* s = SoundController::_SoundController.get()) s->playdustbinSound();
    auto* bin = dustbin ? dustbin->get<eng::SpriteRenderer>() : nullptr;
    if (bin) bin->setSprite(dustbinOpen);

    showNumber(totalCoinsText, totalcoins);
    if (eng::Image* bar = totalcoinsbar.get()) {
        // A coin's bar tween may still be running and would overwrite the length set below. With a
        // target of 200 and 150 left, e is 0.5 and the bar is set to 0.75 at once.
        eng::killTweens(&bar->object());
        eng::Vec3 s = bar->object().localScale();
        float e = std::min(static_cast<float>(totalcoins) / (1.5f * static_cast<float>(target)), 1.f);
        bar->object().setLocalScale({1.5f * e, s.y, s.z});
    }

    // Stars 2 and 3 go only together with star 1.
    if (totalcoins / target < 1 && star1got) {
        takeStarBack(star1, BigStar1, star1got);
        if (star2got) takeStarBack(star2, BigStar2, star2got);
        if (star3got) takeStarBack(star3, BigStar3, star3got);
    }
    // Comes just after the sign's 0.9 second move, so the sign has landed before it is hidden.
    invoke("changeimage", 1);
}

void _GameManager::changeimage() {
    if (auto* bin = dustbin ? dustbin->get<eng::SpriteRenderer>() : nullptr) bin->setSprite(dusbinclose);
    if (eng::Text* text = bintext.get()) {
        eng::Object& sign = text->object();
        sign.setActive(false);
        // Height 1 becomes the landing place for the next charge, since bindetuction reads the
        // sign's position before moving it.
        sign.setLocalPosition({sign.localPosition().x, 1, 0});
    }
}

void _GameManager::describe(eng::TypeBuilder<_GameManager>& t) {
    t.field("Holders", &_GameManager::Holders);
    t.field("popups", &_GameManager::popups);
    t.field("bars", &_GameManager::bars);
    t.field("CustomersPrefab", &_GameManager::CustomersPrefab);
    t.field("SpecialCustomers", &_GameManager::SpecialCustomers);
    t.field("SpTutorial", &_GameManager::SpTutorial);
    t.field("delay", &_GameManager::delay);
    t.field("thirdStarPos", &_GameManager::thirdStarPos);
    t.field("levelInfo", &_GameManager::levelInfo);
    t.field("tutorial", &_GameManager::tutorial);
    t.field("CustomerFastServingTimer", &_GameManager::CustomerFastServingTimer);
    t.field("startPopUp", &_GameManager::startPopUp);
    t.field("Coin2xButton", &_GameManager::Coin2xButton);
    t.field("levelComplete_earnedNow", &_GameManager::levelComplete_earnedNow);
    t.field("nextbtn", &_GameManager::nextbtn);
    t.field("restartbtn", &_GameManager::restartbtn);
    t.field("totalCustomer", &_GameManager::totalCustomer);
    t.field("totalXpText", &_GameManager::totalXpText);
    t.field("Targetxp", &_GameManager::Targetxp);
    t.field("CurrentLevelxp", &_GameManager::CurrentLevelxp);
    t.field("totalxpbar", &_GameManager::totalxpbar);
    t.field("totalCoinsText", &_GameManager::totalCoinsText);
    t.field("totalcoinsbar", &_GameManager::totalcoinsbar);
    t.field("coinsprefab", &_GameManager::coinsprefab);
    t.field("coinspos", &_GameManager::coinspos);
    t.field("CoinPop", &_GameManager::CoinPop);
    t.field("star1", &_GameManager::star1);
    t.field("star2", &_GameManager::star2);
    t.field("star3", &_GameManager::star3);
    t.field("BigStar1", &_GameManager::BigStar1);
    t.field("BigStar2", &_GameManager::BigStar2);
    t.field("BigStar3", &_GameManager::BigStar3);
    t.field("dustbin", &_GameManager::dustbin);
    t.field("dustbinOpen", &_GameManager::dustbinOpen);
    t.field("dusbinclose", &_GameManager::dusbinclose);
    t.field("bintext", &_GameManager::bintext);
    // The delayed and repeated calls above name their methods by string, as in "AddCustomer",
    // "destroycoins" and "changeimage", so those spellings and the ones registered here should be
    // changed together.
    t.method("AddCustomer", &_GameManager::AddCustomer);
    t.method("StartGame", &_GameManager::StartGame);
    t.method("startNorMalGame", &_GameManager::startNorMalGame);
    t.method("TimeUP", &_GameManager::TimeUP);
    t.method("AfterCustomerServed", &_GameManager::AfterCustomerServed);
    t.method("UpdateXp", &_GameManager::UpdateXp);
    t.method("CloseTutorial", &_GameManager::CloseTutorial);
    t.method("OnClick_Coin2X", &_GameManager::OnClick_Coin2X);
    t.method("Coin2X", &_GameManager::Coin2X);
    t.method("OnVisibleDirtyItems", &_GameManager::OnVisibleDirtyItems);
    t.method("playcoinbarAnim", &_GameManager::playcoinbarAnim);
    t.method("destroycoins", &_GameManager::destroycoins);
    t.method("bindetuction", &_GameManager::bindetuction);
    t.method("changeimage", &_GameManager::changeimage);
    // Adds further registrations to the same builder, so the type's description is complete only
    // after this call.
    describeLevelEnd(t);
}

}  // namespace fk
