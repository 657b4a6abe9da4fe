/*
 * Collects items on a holder, hides batter behind a raw tray picture until it is baked, and hands
 * the whole load to the next holder on a tap. AddIngredient() puts accepted items both in
 * Ingredients and under the group object, and OnMouseUpp() must move the two together, since list
 * and objects describe the same load. The group is found purely by being the first child, so that
 * position has to be kept. Masks set on the way into an oven are taken off again when the load is
 * passed on, binned or served.
 */
#include "kitchen/worlds/bakery_order_manager.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/tween/tween.hpp"
#include "state/my_constants.hpp"

namespace fk {

namespace {

// The batters baked on a tray, each drawn as the raw tray until it is baked.
constexpr KitchenItemId RawTrayItems[] = {8, 10, 13};
// The kitchen item whose upgrade level picks the raw tray's picture.
constexpr int TrayItem = 7;
// Both lifts are added to the existing drawing orders, so the parts keep their order among
// themselves: 5 becomes 105, or 305 for a cake or oven child.
constexpr int LiftedOrder = 100;
constexpr int LiftedCakeOrder = 300;

bool bakedOnATray(KitchenItemId id) {
    for (KitchenItemId raw : RawTrayItems)
        if (raw == id) return true;
    return false;
}

// Switches only the renderer, so the object stays active and its children still draw.
void showPicture(eng::Object& o, bool on) {
    if (auto* picture = o.get<eng::SpriteRenderer>()) picture->setEnabled(on);
}

void setMask(eng::Object& o, eng::SpriteMaskInteraction mode) {
    if (auto* picture = o.get<eng::SpriteRenderer>()) picture->maskInteraction = mode;
}

// An item and each of its child objects.
template <class F> void itemAndChildren(eng::Object& item, F&& f) {
    f(item);
    // Direct children only; deeper descendants are not visited.
    for (size_t i = 0; i < item.childCount(); ++i)
        if (eng::Object* c = item.child(i)) f(*c);
}

void raiseOrder(eng::Object& o, int by) {
    if (eng::Renderer* r = o.get<eng::Renderer>()) r->sortingOrder += by;
}

}  // namespace

void BakeryOrderManager::start() {
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    // A tutorial already set on the holder is kept; the search only fills a gap.
    if (_GamePlayTutorial* t = eng::findFirst<_GamePlayTutorial>(); t && !tutorial) tutorial = t;
    initialpos = object().localPosition();
    // EmptyList() returns to this scale after Fly() has shrunk the holder.
    oldscale = object().localScale();
}

void BakeryOrderManager::update() { world_play::doubleTapStep(*this, TapReset); }

eng::Object& BakeryOrderManager::group() {
    if (eng::Object* g = object().child(0)) return *g;
    eng::logWarning(object().path(), ": a holder without an item group; one is made");
    eng::Object* made = eng::createObject("Items", &object());
    made->add<eng::SpriteRenderer>();
    return *made;
}

void BakeryOrderManager::unmask() {
    for (const auto& item : Ingredients)
        if (item) itemAndChildren(item->object(), [](eng::Object& o) { setMask(o, eng::SpriteMaskInteraction::None); });
}

bool BakeryOrderManager::AddIngredient(_IngredientDetail* ingredient) {
    // For a null item or a holder that takes none, the base class alone decides the result, and
    // group and tray picture stay untouched.
    if (!ingredient || !acceptsItems()) return OrderManager::AddIngredient(ingredient);
    eng::Object& items = group();
    if (bakedOnATray(ingredient->Id())) {
        showPicture(ingredient->object(), false);
        // Item 8 takes its picture from uncookedV, 10 from uncookedC and 13 from uncookedL.
        const std::vector<eng::Sprite>& raw =
            ingredient->Id() == 8 ? uncookedV : ingredient->Id() == 10 ? uncookedC : uncookedL;
        const char* name = ingredient->Id() == 8 ? "uncookedV" : ingredient->Id() == 10 ? "uncookedC" : "uncookedL";
        int i = arrays_.index(*this, MyConstants::IngredientCount[TrayItem], raw.size(), name);
        // A negative index means no usable picture, and the group keeps the one it has.
        if (i >= 0) {
            auto* picture = items.get<eng::SpriteRenderer>();
            if (!picture) picture = items.add<eng::SpriteRenderer>();
            picture->setSprite(raw[static_cast<size_t>(i)]);
            picture->setEnabled(true);
        }
    }
    isEmpty = false;
    if (!OrderManager::AddIngredient(ingredient)) return false;
    // Joined only after the base class has accepted it, so a refused item keeps its parent.
    ingredient->object().setParent(&items, true);
    return true;
}

// Shows the batters that AddIngredient() hid; other items were not hidden there and need nothing.
void BakeryOrderManager::cooked() {
    for (const auto& item : Ingredients)
        if (item && bakedOnATray(item->Id())) showPicture(item->object(), true);
    isCooked = true;
}

bool BakeryOrderManager::maypass() const {
    if (isOven) return true;
    // Outside an oven a load passes on only unbaked, with two or more items and no OvenObj among
    // them. One item alone stays; a second lets it go. An unset OvenObj blocks nothing.
    return !(OvenObj && SearchIngredient(OvenObj->Id())) && Ingredients.size() > 1 && !isCooked;
}

void BakeryOrderManager::OnMouseUpp() {
    // Read before the base call, so that whatever that call does to beginDrag cannot change the
    // answer.
    const bool tapped = beginDrag;  // only a tap passes the contents on
    OrderManager::OnMouseUpp();
    // Tested after the base call, so a holder which that call emptied or sent off is not passed on
    // as well.
    if (!tapped || isEmpty || serving || !maypass()) return;
    OrderManager* into = nullptr;
    for (const auto& bin : bins) {
        OrderManager* b = bin.get();
        // The first match in list order wins; if none is free, the load stays here unchanged.
        if (b && b != this && b->isEmpty && b->object().activeInHierarchy() && !b->serving && !b->isBinning()) {
            into = b;
            break;
        }
    }
    if (!into) return;
    // Stays set for the whole hand-over; there is no return between here and the reset at the end.
    serving = true;
    // Into an oven the items show only through its window; out of it, whole again.
    auto mode = isOven ? eng::SpriteMaskInteraction::None : eng::SpriteMaskInteraction::VisibleInsideMask;
    for (const auto& item : Ingredients) {
        if (!item) continue;
        // Only the list entry is handed over here; the object itself travels as a child of the
        // group.
        into->Ingredients.push_back(item);
        itemAndChildren(item->object(), [mode](eng::Object& o) { setMask(o, mode); });
    }
    Ingredients.clear();
    isEmpty = true;

    // The group moves on; this holder keeps a fresh empty one to collect the next items in.
    eng::Object& moving = group();
    // Name, place, scale and drawing settings are copied but not the sprite, so the old load's
    // tray picture does not stay behind.
    eng::Object* fresh = eng::createObject(moving.name(), &object());
    fresh->setLocalPosition(moving.localPosition());
    fresh->setLocalScale(moving.localScale());
    if (auto* picture = moving.get<eng::SpriteRenderer>()) {
        auto* blank = fresh->add<eng::SpriteRenderer>();
        blank->sortingLayer = picture->sortingLayer;
        blank->sortingOrder = picture->sortingOrder;
        blank->maskInteraction = picture->maskInteraction;
        blank->size = picture->size;
    }
    // group() takes the first child, so the fresh group must stand there before the next item
    // arrives.
    fresh->setAsFirstSibling();

    // The receiver's own empty group gives way to the one that comes in.
    eng::Object* old = into->object().child(0);
    moving.setParent(&into->object(), true);
    moving.setAsFirstSibling();
    // A group that still has children is kept, because destroying it would take them along.
    if (old && old->childCount() == 0) eng::destroy(old);
    // Set after the change of parent, so that pos counts in the receiver's space.
    moving.setLocalPosition(pos);
    // The items bypassed the receiver's AddIngredient(), so its flag has to be set by hand.
    into->isEmpty = false;

    if (_GamePlayTutorial* t = _GamePlayTutorial::orCurrent(tutorial); t && t->_IsTutorialPhaseActive) t->UpdateCount();
    serving = false;
}

void BakeryOrderManager::GotoBin() {
    if (isOven) unmask();  // the items show outside the oven on their way
    OrderManager::GotoBin();
}

void BakeryOrderManager::Fly() {
    for (const auto& item : Ingredients) {
        if (!item) continue;
        eng::Object& o = item->object();
        if (iscake || isOven) {
            // These items are drawn by their children, so raising the item's own renderer would
            // lift nothing visible.
            for (size_t i = 0; i < o.childCount(); ++i)
                if (eng::Object* c = o.child(i)) raiseOrder(*c, LiftedCakeOrder);
        } else {
            raiseOrder(o, LiftedOrder);
        }
    }
    eng::tween(object()).scaleTo(0.8f, 0.1f).delay(0.2f).ease(eng::Ease::OutQuint);
}

void BakeryOrderManager::EmptyList() {
    object().setLocalScale(oldscale);
    OrderManager::EmptyList();
    // Ends a tap begun on the old contents, which OnMouseUpp() would otherwise apply to the next
    // load.
    beginDrag = false;
}

void BakeryOrderManager::FlyOnServe(int id) {
    // A masked item would vanish as soon as it left the oven window, so the masks come off before
    // the flight.
    if (isOven) unmask();
    world_play::flyToCustomer(*this, id, -1.3f, 3, 2, nullptr);
}

void BakeryOrderManager::describe(eng::TypeBuilder<BakeryOrderManager>& t) {
    t.field("bins", &BakeryOrderManager::bins);
    t.field("pos", &BakeryOrderManager::pos);
    t.field("isOven", &BakeryOrderManager::isOven);
    t.field("iscake", &BakeryOrderManager::iscake);
    t.field("uncookedV", &BakeryOrderManager::uncookedV);
    t.field("uncookedC", &BakeryOrderManager::uncookedC);
    t.field("uncookedL", &BakeryOrderManager::uncookedL);
    t.field("OvenObj", &BakeryOrderManager::OvenObj);
    t.method("cooked", &BakeryOrderManager::cooked);
}

}  // namespace fk
