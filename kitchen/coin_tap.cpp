/*
 * Takes a coin from its seat to the player's total through a chain of timed steps. The timer set
 * in start and the player's tap both end in OnMouseDown, which lets the first one through and
 * starts flight. Counted from there, the light sets off after 0.25 seconds, the money is paid at
 * 1.25, the seat is freed at 2.25 and the object is destroyed at 3.25. The coin reaches the seat
 * and the total through the level controller, so without one it still plays and disappears but
 * changes neither.
 */
#include "kitchen/coin_tap.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen/path_curve.hpp"
#include "platform/anim/particles.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {
constexpr float CollectAfter = 2;  // seconds a coin waits to be tapped
constexpr float LightSpeed = 30;   // units per second of the light's flight to the bar
constexpr size_t LightChild = 0;
constexpr size_t TipMarkChild = 2;
}  // namespace

void coinTap::start() {
    _gameManager = eng::findFirst<_GameManager>();
    if (!_gameManager) eng::logWarning(object().path(), ": no level controller in the scene; the coin pays nobody");
    invoke("OnMouseDown", CollectAfter);
}

void coinTap::OnMouseDown() {
    // After an early tap the call scheduled in start still arrives, and this test drops it.
    if (tapped) return;
    tapped = true;
    startRoutine(flight());
    if (_GamePlayTutorial* t = _GamePlayTutorial::current();
        t && t->_IsTutorialPhaseActive && t->currentPref != "BurnTutorial" && t->currentPref != "CTutorial") {
        // In these two lessons the next customer comes with the coin, also when
        // this coin is the lesson's last step.
        const std::string lesson = t->currentPref;
        // The lesson's name was copied beforehand, so the test below uses the lesson the coin was
        // collected in, whatever this call changes.
        t->UpdateCount();
        if (lesson == "BurgerCola" || lesson == "SausageOlive")
            if (_GameManager* gm = _gameManager.get()) gm->AddCustomer();
    }
    if (coinBundle) coinBundle->setActive(false);
    if (eng::Object* mark = object().child(TipMarkChild)) mark->setActive(false);
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayCoinCollect();
}

eng::Routine coinTap::flight() {
    eng::Object* light = object().child(LightChild);
    if (light) light->setActive(true);
    co_await eng::seconds(0.25);
    if (light) {
        eng::Vec3 from = light->position();
        eng::Vec3 middle{(finalpos.x - from.x) / 2, finalpos.y / 2, 1};
        eng::tween(light).movePathAtSpeed(curveThrough({from, middle, finalpos}), LightSpeed);
    }
    co_await eng::seconds(1);
    coinsbar();
    // The coin must outlive this delayed call: the seat is freed after 1 second, while the object
    // is destroyed after 2.
    invoke("DestroyCoins", 1);
    co_await eng::seconds(2);
    if (light)
        if (auto* particles = light->get<eng::ParticleSystem>()) particles->Stop();
    eng::destroy(&object());
}

void coinTap::coinsbar() {
    // Set even without a level controller, so onItsWay stops reporting a coin that nobody will be
    // paid for.
    paid_ = true;
    if (_GameManager* gm = _gameManager.get()) gm->playcoinbarAnim(money);
}

void coinTap::DestroyCoins() {
    _GameManager* gm = _gameManager.get();
    if (!gm) return;
    // id comes from outside this class, so it is checked against the seat list before it is used
    // as an index. A bad one leaves every seat as it is.
    if (id < 0 || id >= static_cast<int>(gm->Holders.size()) || !gm->Holders[static_cast<size_t>(id)]) {
        eng::logWarning(object().path(), ": seat ", id, " is not one of the level's seats");
        return;
    }
    if (auto* seat = gm->Holders[static_cast<size_t>(id)]->get<HolderScript>()) seat->isFull = false;
}

void coinTap::describe(eng::TypeBuilder<coinTap>& t) {
    t.field("id", &coinTap::id);
    t.field("money", &coinTap::money);
    t.field("coinBundle", &coinTap::coinBundle);
    t.field("finalpos", &coinTap::finalpos);
    t.method("OnMouseDown", &coinTap::OnMouseDown);
    t.method("coinsbar", &coinTap::coinsbar);
    t.method("DestroyCoins", &coinTap::DestroyCoins);
}

}  // namespace fk
