/*
 * Runs one customer from seating to removal. go() fixes the patience, draws an order and copies
 * its dishes into the bubble, then hands over to the walkIn() routine. OrderMatch() takes a
 * plate's items, marks dishes served and adds up the bill; the last dish starts leaving(), which
 * settles coin, seat and counters before it destroys the object. The gap between remainingOrders
 * and currentOrders tells both whether anything was served, and slotNo ties the customer to the
 * manager's Holders and slots.
 */
#include "kitchen/customer_order_controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kitchen/coin_tap.hpp"
#include "kitchen/customer_order_array.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen/product_manager.hpp"
#include "kitchen/progress_counts.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/tween/tween.hpp"
#include "state/layer_manager.hpp"
#include "state/my_constants.hpp"
#include "state/my_utils.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

constexpr float WalkInFrom = 10;   // customers come in from this far beside their seat
constexpr float WalkOutTo = 15;    // and are gone past this far on the other side
constexpr float PatienceBack = 5;  // seconds of patience a served dish gives back
constexpr float MinPatience = 1;   // seconds
const char* const SeatedLayer = "L5";

SoundController* sound() { return SoundController::_SoundController.get(); }

}  // namespace

void _CustomerOrderController::moveToLayer(const std::string& layer) {
    if (LayerManager* layers = object().get<LayerManager>()) layers->MoveToLayer(&object(), layer);
}

// Slot 2 gives "L2". The customer wears this layer while walking and SeatedLayer in between.
std::string _CustomerOrderController::seatLayer() const { return "L" + std::to_string(slotNo); }

// A failed search is cached too, so a body without an animator is not searched again until the
// tree generation changes.
eng::Animator* _CustomerOrderController::animator() const {
    // Asked every frame; the answer changes only with the shape of the tree.
    if (animatorGeneration_ != eng::treeGeneration()) {
        animator_ = object().getInChildren<eng::Animator>(true);
        animatorGeneration_ = eng::treeGeneration();
    }
    return animator_.get();
}

void _CustomerOrderController::fireTrigger(const std::string& name) {
    if (eng::Animator* a = animator()) a->SetTrigger(name);
}

// Expects bar, popUp, position and slotNo to be set already. The counts must be final before a
// routine starts, because leaving() decides by them whether there is a coin to drop.
void _CustomerOrderController::go() {
    _patienceBar = bar ? bar->get<eng::Image>() : nullptr;
    eng::Object* xp = eng::findObject("xpAnim");
    xpAnim = xp ? xp->get<eng::Animation>() : nullptr;

    // A base of 30 with a bonus of 5 gives 35 s, stretched to 61.25 s up to level 5. The minimum
    // comes last so that it also bounds the stretched value.
    CustomerPatience = CONSTANT_CUSTOMER_PATIENCE + MyConstants::customerPatience;
    if (MyConstants::CurrentLevel <= 5) CustomerPatience *= 1.75f;
    // A patience of a moment (or none, or less) would send the customer away at once.
    if (CustomerPatience < MinPatience) CustomerPatience = MinPatience;

    if (_GameManager* found = eng::findFirst<_GameManager>()) _gameManager = found;
    customerOrderArray* table = customerOrderArray::_customerOrderArray.get();
    order = table ? table->TakeOrder() : nullptr;
    if (!table) eng::logWarning(object().path(), ": no level table in the scene; no order taken");

    // The dishes to show: an entry holds one to three.
    std::vector<_ProductManager*> dishes;
    // Empty entries are skipped and the rest close up: a dish, a gap and a dish become two dishes
    // at places 0 and 1.
    if (order)
        for (const auto& dish : order->orders)
            if (dish) dishes.push_back(dish.get());
    if (dishes.size() > Orders.size()) {
        eng::logWarning(object().path(), ": an order of ", dishes.size(), " dishes; the bubble shows the first ",
                        Orders.size());
        // Keeps currentOrders within the fixed size of Orders and served, which are indexed side
        // by side.
        dishes.resize(Orders.size());
    }
    currentOrders = static_cast<int>(dishes.size());

    eng::Object* places = popUp ? popUp->child(0) : nullptr;
    if (!places) eng::logWarning(object().path(), ": no order places in the seat's bubble");
    for (size_t k = 0; k < Orders.size(); ++k) {
        // Places beyond the dish count are stored as well; OrderMatch() stops at currentOrders and
        // does not look at them.
        Orders[k] = places ? places->child(k) : nullptr;
        if (Orders[k]) Orders[k]->setLocalScale({1, 1, 1});
    }
    if (eng::Image* image = _patienceBar.get()) image->fillAmount = 1;
    remainingOrders = currentOrders;

    for (size_t k = 0; k < dishes.size(); ++k) {
        eng::Object* place = Orders[k].get();
        if (!place) continue;
        // OrderMatch() reads the dish back as the first child of its place, so nothing may be put
        // in front of this copy.
        eng::Object* copy = eng::instantiate(dishes[k]->object(), place);
        place->setActive(true);
        place->setLocalScale({1, 1, 1});
        copy->setLocalScale({1, 1, 1});
    }
    if (order) CupcakeActive = order->CupcakeOn;

    initialpos = position;
    randomDirection = order ? order->Direction : 0;

    // Once EndGame is set neither routine starts. Without a manager the level counts as still
    // running.
    if (!_gameManager || !_gameManager->EndGame) {
        if (currentOrders > 0) {
            startRoutine(walkIn());
        } else {
            // Nothing to serve: it would only block the seat.
            eng::logWarning(object().path(), ": no dishes to order; the customer leaves at once");
            // Leave() does not set this flag itself, so it is raised before the call, as
            // OrderMatch() does too.
            isleaving = true;
            Leave();
        }
    }
    object().setLocalScale({scale, scale, scale});
}

// Positions are local to the seat, whose centre is x = 0. With direction 1 the walk starts at -10
// and at speed 6 takes about 1.7 s.
eng::Routine _CustomerOrderController::walkIn() {
    float direction = randomDirection == 1 ? -1.f : 1.f;
    object().setLocalPosition({-direction * WalkInFrom, position.y, 0});
    moveToLayer(seatLayer());
    for (;;) {
        eng::Vec3 p = object().localPosition();
        p.x += direction * eng::engine().time.deltaTime * speed;
        p.y = position.y;
        object().setLocalPosition(p);
        // Tests for crossing the centre, since a frame's step rarely lands on 0 exactly; the
        // overshoot is removed when the position is set to x = 0 a frame later.
        if (direction > 0 ? p.x >= 0 : p.x <= 0) {
            isOnSeat = true;
            // The customer joins the active list on arrival, not when seated by go(); leaving()
            // takes it out again.
            if (_gameManager) _gameManager->Activecustomers.emplace_back(this);
            break;
        }
        co_await eng::nextFrame();
    }
    co_await eng::nextFrame();
    object().setLocalPosition({0, position.y, 0});
    moveToLayer(SeatedLayer);
    Check_ForSpecialCustomers(true);
    if (popUp) eng::tween(popUp.get()).scaleTo(0.2f, 0.3f).ease(eng::Ease::OutBack);
    if (SoundController* s = sound()) s->PlayOrderBellSound();
    // Lasts as long as the bubble's opening tween, so the dessert wish appears after the bubble is
    // open.
    co_await eng::seconds(0.3);
    if (CupcakeActive) {
        // The first dessert wish in the Burger world introduces the desserts.
        _GamePlayTutorial* tutorial = _GamePlayTutorial::current();
        if (tutorial && !tutorial->_IsTutorialPhaseActive && MyConstants::CurrentWorld == "City1")
            tutorial->CheckPref("CTutorial", 10);
        if (cupcakePopup) cupcakePopup->setActive(true);
    }
    co_await eng::nextFrame();
}

// Nothing changes before a match is found and Toserve is true, so a caller can probe several
// customers with false and then serve one.
bool _CustomerOrderController::OrderMatch(const std::vector<eng::Ref<_IngredientDetail>>& items, bool Toserve) {
    int match = -1;
    _ProductManager* dish = nullptr;
    for (int i = 0; i < currentOrders && i < static_cast<int>(Orders.size()); ++i) {
        eng::Object* place = Orders[static_cast<size_t>(i)].get();
        if (!place || served[static_cast<size_t>(i)]) continue;
        eng::Object* shown = place->child(0);
        _ProductManager* candidate = shown ? shown->get<_ProductManager>() : nullptr;
        if (!candidate || !candidate->MatchFood(items)) continue;
        match = i;
        dish = candidate;
        break;
    }
    if (match < 0) return false;
    if (!Toserve) return true;

    size_t i = static_cast<size_t>(match);
    served[i] = true;
    // The tick is added after the dish under the same place, which leaves the dish as first child.
    if (tick) {
        eng::Object* mark = eng::instantiate(*tick, Orders[i].get());
        mark->setLocalPosition({0, 0, 0});
        mark->setLocalScale({1, 1, 1});
    }
    --remainingOrders;

    // The happy reaction plays for the first dish served, and not at all once the customer is
    // angry or frustrated. Clearing idle also stops the idle variations picked by
    // _AnimatorController.
    if (!angry && !frustrate && !happy) {
        happy = true;
        angry = frustrate = idle = false;
        fireTrigger("happy");
        if (MyHappySound && !happySounds.empty()) {
            int pick = eng::engine().random.range(0, static_cast<int>(happySounds.size()));
            MyHappySound->PlayOneShot(happySounds[static_cast<size_t>(pick)]);
        }
    }

    // These calls run once per dish, whereas the count of clients in leaving() runs once per
    // customer.
    countAchivement(1, "serve 1 client");
    if (dish->productType == _ProductManager::ProductType::Drink) {
        countAchivement(8, "Serve 200 drinks");
        countAchivement(17, "Serve 1000 drinks");
    }

    if (_gameManager) _gameManager->UpdateXp(dish->xp);
    if (xpAnim) xpAnim->Play();

    cost += dish->Price();
    // Clears the entry but not the object: the place stays visible with its dish and tick.
    Orders[i] = nullptr;

    if (remainingOrders > 0) {
        // The refund is a share of the whole patience: at 50 s, 5 s is 0.1, so t falls from 0.35
        // to 0.25 and the bar grows by 0.1.
        float back = CustomerPatience > 0 ? PatienceBack / CustomerPatience : 0;
        t -= back;
        if (eng::Image* image = _patienceBar.get()) image->fillAmount += back;
    } else {
        isleaving = true;
        // With a TipTime of 10 the limit is 0.5, so a tip is given if at most half the patience is
        // used. This has to come before Leave(), as the coin copies cost and hasTip.
        if (t <= MyConstants::TipTime / 100.f + 0.4f) Give_Tips();
        if (_gameManager) _gameManager->AfterCustomerServed();
        Leave();
    }
    return true;
}

void _CustomerOrderController::Leave() { startRoutine(leaving()); }

// The manager is fetched again after the waits, because it may have gone while the routine was
// suspended.
eng::Routine _CustomerOrderController::leaving() {
    initialpos = {-WalkInFrom, position.y, 0};
    if (popUp) eng::tween(popUp.get()).scaleTo(0.f, 0.5f).delay(0.5f).ease(eng::Ease::InBack);
    _GameManager* gm = _gameManager.get();
    // Counted before the first wait; the end-of-level test further down relies on this customer
    // being included.
    if (gm) ++gm->customerLeave;
    if (angry) fireTrigger("angryIdle");
    // Covers the bubble's closing, which ends after one second (0.5 s delay and 0.5 s tween).
    co_await eng::seconds(2);

    moveToLayer(seatLayer());
    gm = _gameManager.get();
    eng::Object* seat = gm && slotNo >= 0 && slotNo < static_cast<int>(gm->Holders.size())
                            ? gm->Holders[static_cast<size_t>(slotNo)].get()
                            : nullptr;
    // One dish served out of three leaves 2 < 3, so a coin is due. This branch does not release
    // the seat; it passes the slot number to the coin instead.
    if (remainingOrders < currentOrders) {
        if (isSpecial) {
            std::string key = MyConstants::CurrentWorld + "Count3";
            MyUtils::SetInt(key, MyUtils::GetInt(key) + 1);
        }
        if (coinPrefab && seat) {
            eng::Object* coin = eng::instantiate(*coinPrefab, seat);
            if (hasTip)
                if (eng::Object* mark = coin->child(2)) mark->setActive(true);
            coin->setLocalPosition(coinPosition);
            coin->setLocalScale({0.8f, 0.8f, 0.8f});
            if (coinTap* pay = coin->get<coinTap>()) {
                pay->id = slotNo;
                pay->money = cost;
            }
        } else {
            eng::logWarning(object().path(), ": no coin template or seat; a bill of ", cost, " is dropped");
        }
        // Set even if no coin could be made, so coinToDrop() does not keep reporting a debt.
        coinDropped_ = true;
        if (SoundController* s = sound()) s->PlayCoinDrop();
        co_await eng::seconds(0.5);
    } else {
        // Nothing was served, so there is no coin to wait for: the seat is released here, in both
        // the slot flag and the holder, and the uneaten dishes are removed.
        if (gm && slotNo >= 0 && slotNo < static_cast<int>(gm->slots.size()))
            gm->slots[static_cast<size_t>(slotNo)] = false;
        for (const auto& place : Orders)
            if (place)
                if (eng::Object* dish = place->child(0)) eng::destroy(dish);
        if (HolderScript* holder = seat ? seat->get<HolderScript>() : nullptr) holder->isFull = false;
    }

    gm = _gameManager.get();
    // Ends the level when no customer is left to come and the departures reach the level's total.
    // It runs after the coin drop, so the last bill is already on the seat.
    if (gm && gm->customerLeft == 0 && gm->customerLeave == gm->noOfCustomer && !gm->EndGame) gm->TimeUP();

    // A partly served customer counts as lost although it paid: two dishes out of three still
    // leave one open.
    if (remainingOrders != 0) {
        resetAchivement(4, "Dont lose Customer");
        resetAchivement(6, "Dont lose Customer");
        countAchivement(21, "lose 500 customer");
    } else {
        countAchivement(28, "serve 5000 clients");
    }

    // Counterpart of the call with true in walkIn(). A customer that had no dishes gets this call
    // alone, so an override must cope with a missing start.
    Check_ForSpecialCustomers(false);

    // The same sign as on the way in, so the customer crosses the seat: in from -10, out past +15.
    float direction = randomDirection == 1 ? -1.f : 1.f;
    for (;;) {
        eng::Vec3 p = object().localPosition();
        if (direction > 0 ? p.x > WalkOutTo : p.x < -WalkOutTo) break;
        p.x += direction * eng::engine().time.deltaTime * moveOutSpeed;
        // Bobs while walking: the height swings between 0.375 and 0.125 below the seat height,
        // about 1.6 times a second.
        p.y = initialpos.y - 0.25f + 0.125f * std::sin(10.f * static_cast<float>(eng::engine().time.time));
        object().setLocalPosition(p);
        co_await eng::nextFrame();
    }

    if ((gm = _gameManager.get())) {
        // For a special customer id is not an index into CustomersPrefab, which is why fromPool is
        // tested before it is used as one.
        if (fromPool && id >= 0 && id < static_cast<int>(gm->CustomersPrefab.size()))
            gm->customers.push_back(gm->CustomersPrefab[static_cast<size_t>(id)]);
        std::erase_if(gm->Activecustomers,
                      [this](const eng::Ref<_CustomerOrderController>& c) { return c.get() == this; });
    }
    eng::destroy(&object());
}

// Empties the place at CloseOrderid. The counters stay as they are, and a second call returns
// early because the entry is already null.
void _CustomerOrderController::closeOrder() {
    if (CloseOrderid < 0 || CloseOrderid >= static_cast<int>(Orders.size())) return;
    // A reference, so that the null assigned at the end reaches the array and OrderMatch() skips
    // the place.
    eng::Ref<eng::Object>& place = Orders[static_cast<size_t>(CloseOrderid)];
    if (!place) return;
    place->setActive(false);
    place->setLocalScale({1, 1, 1});
    if (eng::Object* dish = place->child(0)) eng::destroy(dish);
    place = nullptr;
}

// Binds members to the names they are looked up by; a renamed member needs its old string kept
// wherever stored data still uses it. Progress such as served, cost and remainingOrders is not
// registered.
void _CustomerOrderController::describe(eng::TypeBuilder<_CustomerOrderController>& t) {
    t.field("bar", &_CustomerOrderController::bar);
    t.field("coinPrefab", &_CustomerOrderController::coinPrefab);
    t.field("tick", &_CustomerOrderController::tick);
    t.field("scale", &_CustomerOrderController::scale);
    t.field("MyHappySound", &_CustomerOrderController::MyHappySound);
    t.field("happySounds", &_CustomerOrderController::happySounds);
    t.field("_tipMultiple", &_CustomerOrderController::_tipMultiple);
    t.field("CustomerPatience", &_CustomerOrderController::CustomerPatience);
    t.field("position", &_CustomerOrderController::position);
    t.field("slotNo", &_CustomerOrderController::slotNo);
    t.field("cupcakePopup", &_CustomerOrderController::cupcakePopup);
    t.field("popUp", &_CustomerOrderController::popUp);
    t.field("id", &_CustomerOrderController::id);
    t.field("_gameManager", &_CustomerOrderController::_gameManager);
    t.field("isCelebrity", &_CustomerOrderController::isCelebrity);
    t.field("isSmelly", &_CustomerOrderController::isSmelly);
    t.field("isSpecial", &_CustomerOrderController::isSpecial);
    t.field("UnlockAt", &_CustomerOrderController::UnlockAt);
    t.field("TutorialId", &_CustomerOrderController::TutorialId);
    t.field("CONSTANT_CUSTOMER_PATIENCE", &_CustomerOrderController::CONSTANT_CUSTOMER_PATIENCE);
    t.field("threshold", &_CustomerOrderController::threshold);
    t.field("coinPosition", &_CustomerOrderController::coinPosition);
    t.field("yellowbar", &_CustomerOrderController::yellowbar);
    t.field("greenbar", &_CustomerOrderController::greenbar);
    t.field("redbar", &_CustomerOrderController::redbar);
    t.method("go", &_CustomerOrderController::go);
    t.method("Leave", &_CustomerOrderController::Leave);
    t.method("closeOrder", &_CustomerOrderController::closeOrder);
}

// ---- the body's helpers ----

void _AnimatorController::SetTrigger() {
    auto* customer = object().getInParent<_CustomerOrderController>();
    // Stays silent once idle is cleared, for instance by the first dish served, and when the body
    // has no variations.
    if (!customer || !customer->idle || Number_of_idle_animation < 1) return;
    eng::Animator* body = customer->animator();
    if (!body) return;
    // The upper bound is exclusive, hence the + 1: three variations give triggers "1" to "3".
    int pick = eng::engine().random.range(1, Number_of_idle_animation + 1);
    body->SetTrigger(std::to_string(pick));
}

void _AnimatorController::describe(eng::TypeBuilder<_AnimatorController>& t) {
    t.field("Number_of_idle_animation", &_AnimatorController::Number_of_idle_animation);
    t.method("SetTrigger", &_AnimatorController::SetTrigger);
}

namespace {
// A missing part or one without a renderer is ignored.
void setOrderOf(const eng::Ref<eng::Object>& part, int order) {
    if (eng::Renderer* r = part ? part->get<eng::Renderer>() : nullptr) r->sortingOrder = order;
}
}  // namespace

// Within one sorting layer, -1 draws below parts at 0 and 15 above those up to 14.
void temp::changechoti() { setOrderOf(chotiGO, -1); }
void temp::changechoti2() { setOrderOf(chotiGO, 15); }

void temp::describe(eng::TypeBuilder<temp>& t) {
    t.field("chotiGO", &temp::chotiGO);
    t.method("changechoti", &temp::changechoti);
    t.method("changechoti2", &temp::changechoti2);
}

}  // namespace fk
