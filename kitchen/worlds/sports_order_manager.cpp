/*
 * Handles a stadium holder from tap to emptying on top of the base OrderManager. A release first
 * tries to pass the compulsory item to another holder, and only if that fails goes to the base
 * class's release handling. Both a successful hand-over and GenerateObj's refill go through
 * EmptyList, which restores the size stored by start(), frees the seat if asked and puts a fresh
 * item back. Serving work is limited to counting merchandise and starting the flight.
 */
#include "kitchen/worlds/sports_order_manager.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "state/world_data_managers.hpp"

namespace fk {

namespace {

constexpr eng::Vec3 HalfSize{0.5f, 0.5f, 0.5f};

}  // namespace

void SportsOrderManager::start() {
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    initialpos = object().localPosition();
    oldscale = object().localScale();
}

void SportsOrderManager::update() { world_play::doubleTapStep(*this, TapReset); }

int SportsOrderManager::OnMouseDown() {
    if (hasAnimation) {
        if (eng::Animation* a = object().get<eng::Animation>()) {
            // A tap while this same clip is playing lets it run on; a finished clip or a different
            // one is replaced by a new start.
            if (!a->isPlaying() || a->currentClip() != clip) a->Play(clip);
        } else {
            eng::logWarning(object().path(), ": a tap clip without an Animation; nothing plays");
        }
    }
    return OrderManager::OnMouseDown();
}

bool SportsOrderManager::passCompulsoryItem() {
    // Without a compulsory item there is nothing to hand on: the tap serves.
    _IngredientDetail* item = CompulsryItem.get();
    if (!item) return false;
    for (const auto& ref : bins) {
        OrderManager* to = ref.get();
        // An empty holder is passed over, so the item only goes onto something already begun, such
        // as a tray that holds food.
        if (!to || !to->object().activeInHierarchy() || to->isEmpty) continue;
        if (to->SearchIngredient(item->Id()) || !to->acceptsItems()) continue;
        // A copy is handed over, because EmptyList below clears this holder and the original with
        // it. The copy is made as a child of the target, so position zero puts it at the target's
        // own origin.
        eng::Object* made = eng::instantiate(item->object(), &to->object());
        made->setLocalPosition({0, 0, 0});
        made->setLocalScale(HalfSize);
        _IngredientDetail* detail = made->get<_IngredientDetail>();
        if (!detail || !to->AddIngredient(detail)) {
            eng::logWarning(object().path(), ": ", to->object().path(), " did not take the compulsory item");
            // The copy already hangs under the target, so a refusal must destroy it or it would
            // stay visible there without being an ingredient.
            eng::destroy(made);
            return false;
        }
        if (_GamePlayTutorial* t = _GamePlayTutorial::orCurrent(tutorial))
            if (t->_IsTutorialPhaseActive) t->UpdateCount();
        // Last, since the item had to be there to be copied. This is the override below, so the
        // seat is freed and a fresh item put back as after a serve.
        EmptyList();
        return true;
    }
    return false;
}

void SportsOrderManager::OnMouseUpp() {
    if (!beginDrag) return;
    // A successful hand-over ends the gesture here: both drag flags are cleared and the base
    // release does not run, so the same tap cannot serve as well.
    if (!isEmpty && passCompulsoryItem()) {
        endDrag = false;
        beginDrag = false;
        return;
    }
    OrderManager::OnMouseUpp();
}

bool SportsOrderManager::AddIngredient(_IngredientDetail* ingredient) {
    // The base class decides whether the item is taken; a refused one neither marks the holder as
    // filled nor hops.
    if (!OrderManager::AddIngredient(ingredient)) return false;
    isEmpty = false;
    startRoutine(world_play::singleHop(*this, ingredient->object(), false));
    return true;
}

void SportsOrderManager::EmptyList() {
    if (detachParentOnEmpty) {
        if (eng::Object* seat = object().parent()) {
            // The seat is marked free before the holder lets go of it, because the seat can only
            // be reached through the parent link.
            if (HolderScript* h = seat->get<HolderScript>()) h->isFull = false;
            object().setParent(nullptr);
        }
    }
    object().setLocalScale(oldscale);
    OrderManager::EmptyList();
    // Refilled after the base class has emptied the holder, so the new item belongs to the next
    // round and is not cleared with the old ones.
    if (isOtherItems) GenerateObj();
    beginDrag = false;
}

void SportsOrderManager::GenerateObj() {
    eng::Object* source = otheritem.get();
    if (!source) {
        eng::logWarning(object().path(), ": no item to put back after serving");
        return;
    }
    eng::Object* made = eng::instantiate(*source, &object());
    made->setLocalPosition(pos);
    made->setLocalScale(HalfSize);
    // The item is listed directly, not through AddIngredient, so isEmpty stays as it was and no
    // hop starts.
    if (_IngredientDetail* detail = made->get<_IngredientDetail>())
        Ingredients.emplace_back(detail);
    else
        eng::logWarning(object().path(), ": the item put back is no kitchen item");
}

void SportsOrderManager::OnServingExtraWork() {
    if (!isMerchandise) return;
    SportsGameplayDataManager* record = SportsGameplayDataManager::_sportsGameManager.get();
    if (!record) {
        eng::logWarning(object().path(), ": no Sports record in the scene; the sale is not counted");
        return;
    }
    // Saved with each sale, so the count does not wait for a won level.
    ++record->count1;
    record->SaveDetails();
}

void SportsOrderManager::FlyOnServe(int id) {
    if (isShirt) {
        if (eng::Animation* fold = object().get<eng::Animation>())
            fold->Play(clip);
        else
            eng::logWarning(object().path(), ": a shirt holder without an Animation; nothing folds");
    }
    // The zero vector means the size was left unset and stands for full size; flying at (0, 0, 0)
    // would shrink the holder to nothing.
    eng::Vec3 size = scale_on_Serve == eng::Vec3{} ? eng::Vec3{1, 1, 1} : scale_on_Serve;
    world_play::flyToCustomer(*this, id, -1.5f, 2, 1, &size);
}

void SportsOrderManager::describe(eng::TypeBuilder<SportsOrderManager>& t) {
    t.field("isShirt", &SportsOrderManager::isShirt);
    t.field("hasAnimation", &SportsOrderManager::hasAnimation);
    t.field("clip", &SportsOrderManager::clip);
    t.field("scale_on_Serve", &SportsOrderManager::scale_on_Serve);
    t.field("bins", &SportsOrderManager::bins);
    t.field("isOtherItems", &SportsOrderManager::isOtherItems);
    t.field("otheritem", &SportsOrderManager::otheritem);
    t.field("pos", &SportsOrderManager::pos);
    t.field("detachParentOnEmpty", &SportsOrderManager::detachParentOnEmpty);
    t.field("isMerchandise", &SportsOrderManager::isMerchandise);
    t.method("GenerateObj", &SportsOrderManager::GenerateObj);
}

}  // namespace fk
