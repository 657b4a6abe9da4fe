/*
 * Turns upgrade levels and dirty flags into pictures, badges and tints, and reports back once the
 * player has had an upgrade in view. Levels and flags come from MyConstants and the decor items,
 * the decor tutorial's state from the preferences. Pictures are chosen once at start, while a
 * badge takes one of two paths picked by IsGp: a list row is polled in update for entering the
 * viewport, a station badge waits for a visibility callback and then a delayed call. The decor
 * scroller reads the tutorial flag when a drag begins and keeps that answer until the next drag.
 */
#include "stores/upgrade_markers.hpp"

#include <algorithm>
#include <exception>

#include "kitchen/game_manager.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/my_constants.hpp"
#include "stores/interior_item.hpp"
#include "stores/interior_store_manager.hpp"
#include "stores/store_manager.hpp"

namespace fk {

namespace {

// Strict comparisons, so rectangles that merely share an edge do not overlap: spans 0 to 100 and
// 100 to 200 give 100 > 100, which is false.
bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

// Looks up with find rather than [], so asking about an item without an entry gives level 0 and
// adds nothing to the map.
int kitchenLevel(int id) {
    auto it = MyConstants::IngredientCount.find(id);
    return it == MyConstants::IngredientCount.end() ? 0 : it->second;
}

}  // namespace

bool uiObjectInView(const eng::Object& object) {
    if (!object.activeInHierarchy()) return false;
    auto* rect = object.get<eng::RectTransform>();
    if (!rect) return false;  // not a UI object: never on a canvas
    const eng::Rect mine = rect->canvasRect();
    if (mine.w <= 0 || mine.h <= 0) return false;  // a closed pop-up has no size
    // Each enabled scroll view is tested against the object by itself, from the nearest ancestor
    // outwards, and one miss is enough to fail. Disabled or inactive scroll views do not clip.
    for (const eng::Object* o = object.parent(); o; o = o->parent())
        if (auto* scroll = o->get<eng::ScrollRect>(); scroll && scroll->isActiveAndEnabled())
            if (!overlaps(mine, scroll->viewRect())) return false;
    return true;
}

// ---- _SetIconImage ----

void _SetIconImage::showPicture(int level, bool nativeSize) {
    if (UpgradeImgs.empty()) return;
    // Levels past the last picture reuse it: with 3 pictures, level 5 gives index 2. The empty
    // check above must come first, as the upper bound would otherwise be -1.
    const size_t at = static_cast<size_t>(std::clamp(level, 0, static_cast<int>(UpgradeImgs.size()) - 1));
    if (isCanvas) {
        if (auto* image = object().get<eng::Image>()) {
            image->setSprite(UpgradeImgs[at]);
            if (nativeSize) image->SetNativeSize();
        }
    } else if (auto* sprite = object().get<eng::SpriteRenderer>()) {
        sprite->setSprite(UpgradeImgs[at]);
    }
}

void _SetIconImage::start() {
    if (isBg) {
        // Starting from 0 means that missing references, or a list without decor items, still give
        // the first picture.
        int highest = 0;
        for (const auto& ref : bgReferenceObj)
            if (ref)
                if (auto* decor = ref->get<KitchenInteriorItemDetail>()) highest = std::max(highest, decor->level());
        showPicture(highest, false);  // a background keeps the size it is laid out at
        return;
    }
    _IngredientDetail* item = ReferenceObj ? ReferenceObj->get<_IngredientDetail>() : nullptr;
    if (!item) {
        eng::logWarning(object().path(), ": no kitchen item to follow");
        return;
    }
    // Hiding does not end the setup: the picture and position below are still applied to the
    // hidden object.
    if (MyConstants::currentWorldLEevelCount < item->UnlockAt) object().setActive(false);
    const int level = kitchenLevel(item->Id());
    showPicture(level, true);
    if (ifHasDiffPos && !pos.empty())
        object().setLocalPosition(pos[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(pos.size()) - 1))]);
}

void _SetIconImage::describe(eng::TypeBuilder<_SetIconImage>& t) {
    t.field("ReferenceObj", &_SetIconImage::ReferenceObj);
    t.field("bgReferenceObj", &_SetIconImage::bgReferenceObj);
    t.field("isBg", &_SetIconImage::isBg);
    t.field("isCanvas", &_SetIconImage::isCanvas);
    t.field("UpgradeImgs", &_SetIconImage::UpgradeImgs);
    t.field("ifHasDiffPos", &_SetIconImage::ifHasDiffPos);
    t.field("pos", &_SetIconImage::pos);
}

// ---- NewImages ----

bool NewImages::dirty() const {
    if (!_refRenceIng) return false;
    auto it = MyConstants::DirtyIngredients.find(_refRenceIng->Id());
    return it != MyConstants::DirtyIngredients.end() && it->second;
}

void NewImages::showBadge(bool on) {
    // The picture only: the effect under the badge keeps playing.
    if (auto* sprite = object().get<eng::SpriteRenderer>()) sprite->setEnabled(on);
    if (auto* image = object().get<eng::Image>()) image->setEnabled(on);
}

void NewImages::start() {
    if (IsGp) showBadge(dirty());
}

// A badge whose item is not dirty arranges nothing, so coming into view costs only a lookup.
void NewImages::onBecameVisible() {
    if (!IsGp || !dirty()) return;
    // Not cancelled when the badge leaves the view again; every coming into
    // view while the item is dirty arranges one more report.
    invoke("seen", SeenDelay);
}

void NewImages::seen() {
    if (!_updateSeen) return;
    try {
        if (!_refRenceIng) return;
        // The flag is cleared before the effect and the report, so a failure in either leaves the
        // item no longer dirty. The message is set before the game manager is called, because it
        // marks the report as coming from play.
        const int item = _refRenceIng->Id();
        MyConstants::DirtyIngredients[item] = false;
        _updateSeen->Play();
        showBadge(false);
        MyConstants::message = FromGamePlay;
        if (_gameMAnager) _gameMAnager->OnVisibleDirtyItems(item);
    } catch (const std::exception& e) {
        // A report never breaks the level; what was done before the failure stays done.
        eng::logWarning(object().path(), ": the seen upgrade was not reported: ", e.what());
    }
}

void NewImages::update() {
    if (IsGp) return;
    // A row of the store list: in view when it is inside the list's viewport.
    const bool now = uiObjectInView(object());
    // Acts only on the change from out of view to in view. A row that stays visible is handled
    // once, and one that leaves and returns is tried again.
    if (now && !inView_) storeRowCameIntoView();
    inView_ = now;
}

void NewImages::storeRowCameIntoView() {
    eng::Object* row = object().parent();
    if (!row || !_storemanager) return;
    // The badge's parent is the row, and its sibling index is used as the index into storeItems,
    // so rows must stay in the same order as that list with no other children before them.
    id = static_cast<int>(row->siblingIndex());
    if (id < 0 || static_cast<size_t>(id) >= _storemanager->storeItems.size()) return;
    StoreItem& item = _storemanager->storeItems[static_cast<size_t>(id)];
    if (item.seen) return;
    item.seen = true;
    // Marked seen before the call, which takes a position counted from 1: row 0 passes 1.
    _storemanager->UpdateCount(id + 1);
}

void NewImages::describe(eng::TypeBuilder<NewImages>& t) {
    t.field("IsGp", &NewImages::IsGp);
    t.field("_storemanager", &NewImages::_storemanager);
    t.field("_refRenceIng", &NewImages::_refRenceIng);
    t.field("_gameMAnager", &NewImages::_gameMAnager);
    t.field("_updateSeen", &NewImages::_updateSeen);
    t.method("seen", &NewImages::seen);
}

// ---- scrollClick ----

bool scrollClick::refresh() {
    if (eng::engine().prefs().getInt(InteriorStoreManager::TutorialKey, 0) != 1) return false;
    eng::Object* room = content ? content->object().child(0) : nullptr;
    if (!room || room->childCount() == 0) return true;
    detailPopup = room->child(room->childCount() - 1);
    // Stops one short of the last child, the bubble: with 6 children, 0 to 4 are tinted and 5 is
    // hidden below. Starting each tint from opaque white also restores an item that was dimmed
    // before it was bought.
    for (size_t i = 0; i + 1 < room->childCount(); ++i) {
        eng::Object* child = room->child(i);
        auto* decor = child->get<KitchenInteriorItemDetail>();
        auto* image = child->get<eng::Image>();
        if (!decor || !image) continue;
        eng::Color c = eng::Color::white();
        if (decor->level() == 0) c.a = 0.5f;
        image->setTint(c);
    }
    detailPopup->setActive(false);
    return true;
}

void scrollClick::onUiBeginDrag(const eng::UiPointer& p) {
    // Kept for the whole drag, so onUiDrag never moves a scroll whose beginning the base class was
    // not given.
    dragging_ = eng::engine().prefs().getInt(InteriorStoreManager::TutorialKey, 0) == 1;
    if (!dragging_) return;  // no scroll, no colours
    ScrollRect::onUiBeginDrag(p);
    refresh();
}

void scrollClick::onUiDrag(const eng::UiPointer& p) {
    if (dragging_) ScrollRect::onUiDrag(p);
}

void scrollClick::Refresh() { refresh(); }

void scrollClick::describe(eng::TypeBuilder<scrollClick>& t) {
    t.field("detailPopup", &scrollClick::detailPopup);
    t.method("Refresh", &scrollClick::Refresh);
}

}  // namespace fk
