// Where upgrades bought between levels show: a kitchen item's picture that
// follows its upgrade level (or a decor background that follows the decor
// items), the "new" badge of an upgraded item (in the kitchen store list and
// on the stations in play), and the decor view's scroller, which dims the
// decor items never bought and closes the item bubble when a drag starts.
#pragma once

#include <vector>

#include "platform/anim/particles.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace fk {

class _GameManager;
class _IngredientDetail;
class StoreManager;

// Whether a UI object is shown on its canvas at a size and inside the viewport
// of every scroll view above it.
bool uiObjectInView(const eng::Object& object);

// Gives its object the picture of an upgrade level, once, when it starts: the
// level of a kitchen item (hiding the object before the item unlocks), or the
// highest level among decor items (isBg).
class _SetIconImage : public eng::Behaviour {
public:
    eng::Ref<eng::Object> ReferenceObj;                // carries the kitchen item's _IngredientDetail
    std::vector<eng::Ref<eng::Object>> bgReferenceObj;  // carry KitchenInteriorItemDetail
    bool isBg = false;
    bool isCanvas = false;  // a UI image (else a scene sprite)
    std::vector<eng::Sprite> UpgradeImgs;  // by level
    bool ifHasDiffPos = false;
    std::vector<eng::Vec3> pos;  // local position by level

    void start() override;
    static void describe(eng::TypeBuilder<_SetIconImage>& t);

private:
    void showPicture(int level, bool nativeSize);
};

// The "new" badge of an upgraded item.
// In the kitchen store list (IsGp off) it sits on an item row and marks the
// row's item as seen the first time it comes into view.
// In play (IsGp on) it sits on a station: while the station's kitchen item is
// upgraded and not yet seen in play, the badge shows; 2 s of game time after it
// comes into view the item is reported as seen (the flag cleared, the effect
// played, the item written through the world's kitchen store) and the badge goes.
class NewImages : public eng::Behaviour {
public:
    // The message that keeps a report from play from writing the store's "Seen".
    static constexpr const char* FromGamePlay = "From GamePlay";
    static constexpr float SeenDelay = 2.f;

    bool IsGp = false;
    eng::Ref<StoreManager> _storemanager;      // store use
    int id = 0;                                // store use: the row's list position
    eng::Ref<_IngredientDetail> _refRenceIng;  // play use
    eng::Ref<_GameManager> _gameMAnager;       // play use
    eng::Ref<eng::ParticleSystem> _updateSeen;  // without it the badge never reports

    void start() override;
    void update() override;
    void onBecameVisible() override;
    // The delayed report of an item seen in play.
    void seen();

    static void describe(eng::TypeBuilder<NewImages>& t);

private:
    bool dirty() const;
    void showBadge(bool on);
    void storeRowCameIntoView();
    bool inView_ = false;  // store use: the row was in view at the last frame
};

// The scroll view of the decor items. Its content's first child holds the decor
// objects followed by the item bubble as its last child. Nothing scrolls until
// the decor tutorial is over.
class scrollClick : public eng::ScrollRect {
public:
    eng::Ref<eng::Object> detailPopup;  // the item bubble, found afresh on each refresh

    void onUiBeginDrag(const eng::UiPointer& p) override;
    void onUiDrag(const eng::UiPointer& p) override;
    // The same refresh as at the start of a drag, for a control.
    void Refresh();

    static void describe(eng::TypeBuilder<scrollClick>& t);

private:
    bool refresh();
    bool dragging_ = false;
};

}  // namespace fk
