/*
 * Stacks items on a burger holder with a small hop, sends the holder to its customer and counts
 * served hamburgers and sausages. AddIngredient() lets the base class accept the item first and
 * then starts a routine: a bun holder moves its whole stack, another holder only the new item. The
 * stack hop runs over several frames, and animRunning is what tells a later filling that one is
 * under way.
 */
#include "kitchen/worlds/burger_order_manager.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/tap_area.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world2d.hpp"
#include "platform/tween/tween.hpp"
#include "state/world_data_managers.hpp"

namespace fk {

namespace {

// The move is shorter than the wait, so the rise has ended before stackHop() reads the heights for
// the fall.
constexpr float HopMove = 0.07f;
constexpr float HopWait = 0.1f;

// The drawing order of an item's picture.
float orderOf(const eng::Object& item) {
    const eng::Renderer* r = item.get<eng::Renderer>();
    return r ? static_cast<float>(r->sortingOrder) : 0.f;
}

}  // namespace

void BurgerOrderManager::start() {
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    initialpos = object().localPosition();
    oldscale = object().localScale();
}

void BurgerOrderManager::update() { world_play::doubleTapStep(*this, TapReset); }

void BurgerOrderManager::FlyOnServe(int id) {
    const eng::Vec3 full{1, 1, 1};
    // The scale is passed as the address of a local, so it is valid only during this call.
    world_play::flyToCustomer(*this, id, -1.5f, 2.5f, 3, &full);
}

bool BurgerOrderManager::AddIngredient(_IngredientDetail* ingredient) {
    if (!OrderManager::AddIngredient(ingredient)) return false;
    if (isEmpty) return true;  // the first item on an empty holder stays put
    if (isbun)
        startRoutine(stackHop());
    else
        startRoutine(world_play::singleHop(*this, ingredient->object(), true));
    return true;
}

eng::Routine BurgerOrderManager::stackHop() {
    if (!isbun || isEmpty || animRunning) {
        // A filling that lands during a hop ends the flag; the next filling hops again.
        animRunning = false;
        co_return;
    }
    animRunning = true;
    // No taps on the holder while its items are in motion; the end of the hop turns them on again.
    switchTapArea(&object(), false);
    auto each = [this](auto&& move) {
        // Starts at 1, so the bottom item stays still.
        for (size_t i = 1; i < Ingredients.size(); ++i)
            if (_IngredientDetail* item = Ingredients[i].get()) move(item->object(), static_cast<float>(i));
    };
    each([](eng::Object& item, float i) {
        // Higher drawing orders rise further, which spreads the stack: the item at index 2 with
        // order 10 goes up 0.04 + 0.2 - 0.02 = 0.22.
        float y = item.localPosition().y + 0.04f + orderOf(item) / 50 - i / 100;
        eng::tween(item).moveLocalY(y, HopMove).ease(eng::Ease::Linear);
    });
    co_await eng::seconds(HopWait);
    each([](eng::Object& item, float i) {
        // The fall mirrors the rise, so that item comes down 0.22 to where it began. The item at
        // index 1 rises 0.03 plus its order share but drops only 0.01 plus that share, and so
        // settles 0.02 higher.
        float y = i == 1 ? item.localPosition().y - 0.01f - orderOf(item) / 50
                         : item.localPosition().y - 0.04f - orderOf(item) / 50 + i / 100;
        eng::tween(item).moveLocalY(y, HopMove).ease(eng::Ease::Linear);
    });
    co_await eng::seconds(HopWait);
    switchTapArea(&object(), true);
    animRunning = false;
}

void BurgerOrderManager::OnServingExtraWork() {
    // Other holders leave the record alone; one with both flags counts as a hamburger.
    if (!ishamburger && !isSausage) return;
    DovaRureDataController* record = DovaRureDataController::_dovaRureDataController.get();
    if (!record) {
        eng::logWarning(object().path(), ": no Burger record in the scene; the serve is not counted");
        return;
    }
    // Read, raised and written in one step, so that no other holder's count is lost.
    if (ishamburger)
        record->AddCount2(1);
    else
        record->AddCount3(1);
}

void BurgerOrderManager::describe(eng::TypeBuilder<BurgerOrderManager>& t) {
    t.field("isbun", &BurgerOrderManager::isbun);
    t.field("ishamburger", &BurgerOrderManager::ishamburger);
    t.field("isSausage", &BurgerOrderManager::isSausage);
}

}  // namespace fk
