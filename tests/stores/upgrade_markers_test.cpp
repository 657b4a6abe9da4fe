// Upgrade markers: a picture that follows a kitchen item's level or the
// highest decor level, the "new" badge of an upgraded station in play (reported
// 2 s of game time after it came into view), a decor item seen for the first
// time after its upgrade, and the decor scroller held during the tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/game_manager.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "platform/anim/particles.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "stores/interior_item.hpp"
#include "stores/interior_store_manager.hpp"
#include "stores/upgrade_markers.hpp"
#include "support/engine_test.hpp"

using namespace fk;
using state_tests::ConstantsGuard;
using state_tests::TempFolder;

namespace {

// The clock's starting point for every driver here, fixed so that a run doesn't depend on the
// machine's time.
const eng::DateTime Start{2024, 3, 9, 14, 30, 0, 0};

// A level controller that only counts the seen items it is told of.
class ReportProbe : public _GameManager {
public:
    // Keeps order and repeats, so an item reported twice shows up as two entries.
    std::vector<int> reported;
    void OnVisibleDirtyItems(int id) override { reported.push_back(id); }
};

// The registry lasts for the whole process while each test builds its own engine, so the flag
// keeps later rigs from adding the type again. _GameManager is named as the base, which is the
// type the badge's controller reference uses.
void registerProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registry().add<ReportProbe, _GameManager>("TestReportProbe");
}

// With this size the origin is in view and x = 30 is outside it. The badge tests move between
// those two places, so a much larger size would break them.
eng::Object* camera() {
    eng::Object* cam = eng::createObject("Main Camera");
    cam->setLocalPosition({0, 0, -10});
    cam->add<eng::Camera>()->orthographicSize = 5.4f;
    return cam;
}

// The object gets no picture component, and DontSetImage is set to match. The id is also the key
// under which tests put the item's level or dirty flag into MyConstants.
_IngredientDetail* kitchenItem(int id, int unlockAt) {
    auto* item = eng::createObject("Item" + std::to_string(id))->add<_IngredientDetail>();
    item->Id(id);
    item->UnlockAt = unlockAt;
    item->DontSetImage = true;
    return item;
}

// Numbers the names from 0, so the index equals the level: pictures("look", 4) gives look0 to
// look3.
std::vector<eng::Sprite> pictures(const std::string& stem, int n) {
    std::vector<eng::Sprite> out;
    for (int i = 0; i < n; ++i) out.push_back(eng::Sprite{stem + std::to_string(i)});
    return out;
}

// The picture index is the level, held at the last picture: level 5 with four pictures shows
// look3. The place comes from the same index when moving is on, so level 2 goes to {2, 20, 0}. An
// item with unlockAt 6 is hidden while the world's level count is 5.
TEST(SetIconImage, AKitchenItemShowsThePictureAndPlaceOfItsLevelAndHidesBeforeItUnlocks) {
    struct Case {
        const char* what;
        int level, unlockAt, levelCount;
        bool moves;
        const char* picture;
        eng::Vec3 position;
        bool active;
    };
    const Case cases[] = {
        {"level 2, moved", 2, 1, 5, true, "look2", {2, 20, 0}, true},
        {"level 2, in place", 2, 1, 5, false, "look2", {7, 7, 0}, true},
        {"level 0", 0, 1, 5, true, "look0", {0, 0, 0}, true},
        {"past the last picture", 5, 1, 5, false, "look3", {7, 7, 0}, true},
        {"before its unlock level, still given its picture", 1, 6, 5, false, "look1", {7, 7, 0}, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own guard, folder and driver, so no level or object carries over. The
        // driver is declared last and so goes first.
        ConstantsGuard guard;
        TempFolder folder;
        eng::TestDriver d(state_tests::at(folder, Start));
        MyConstants::IngredientCount[4] = c.level;
        MyConstants::currentWorldLEevelCount = c.levelCount;
        _IngredientDetail* item = kitchenItem(4, c.unlockAt);
        eng::Object* station = eng::createObject("Station");
        // A place that occurs nowhere in the pos list, so staying put can't be mistaken for a
        // move, not even the move to {0, 0, 0} at level 0.
        station->setLocalPosition({7, 7, 0});
        station->add<eng::SpriteRenderer>();
        auto* icon = station->add<_SetIconImage>();
        icon->ReferenceObj = &item->object();
        icon->UpgradeImgs = pictures("look", 4);
        icon->ifHasDiffPos = c.moves;
        // The places are supplied in every case, including those that must not move, so the flag
        // alone decides whether they are used.
        icon->pos = {{0, 0, 0}, {1, 10, 0}, {2, 20, 0}, {3, 30, 0}};
        // The icon does its work when it starts on this step, which is why its fields can still be
        // filled in after add().
        d.step();
        EXPECT_EQ(station->get<eng::SpriteRenderer>()->picture.name, c.picture) << c.what;
        EXPECT_EQ(station->localPosition(), c.position) << c.what;
        EXPECT_EQ(station->activeSelf(), c.active) << c.what;
    }
}

TEST(SetIconImage, ADecorBackgroundFollowsTheHighestLevelOfItsDecorItems) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(state_tests::at(folder, Start));
    // The highest level belongs to the middle item, so taking the first or the last item's level
    // would give wall1 or wall0 and fail.
    MyConstants::InteriorIngredientCount = {{1, 1}, {2, 3}, {3, 0}};
    std::vector<eng::Ref<eng::Object>> decor;
    for (int id = 1; id <= 3; ++id) {
        eng::Object* o = eng::createObject("Decor" + std::to_string(id));
        o->add<eng::Image>();
        o->add<KitchenInteriorItemDetail>()->Id = id;
        decor.emplace_back(o);
    }
    eng::Object* wall = eng::createObject("Wall");
    wall->add<eng::SpriteRenderer>();
    auto* icon = wall->add<_SetIconImage>();
    // Makes the icon read the list of decor objects. ReferenceObj, which the kitchen case uses,
    // stays unset here.
    icon->isBg = true;
    icon->bgReferenceObj = decor;
    icon->UpgradeImgs = pictures("wall", 4);
    d.step();
    EXPECT_EQ(wall->get<eng::SpriteRenderer>()->picture.name, "wall3");
}

// A station's badge in play, in the camera's view unless placed elsewhere.
struct BadgeRig {
    // These point to objects owned by the engine, so a test must create its driver before the rig
    // and must not use the rig after the driver is gone.
    ReportProbe* controller = nullptr;
    NewImages* badge = nullptr;
    eng::SpriteRenderer* picture = nullptr;
    eng::ParticleSystem* effect = nullptr;

    // Builds everything without stepping, so a test can still set values before the badge starts.
    // The dirty flag for the same item id has to be in MyConstants by the first step.
    explicit BadgeRig(int item, bool withEffect = true, eng::Vec3 at = {0, 0, 0}) {
        registerProbe();
        camera();
        eng::Object* lc = eng::createObject("LevelController");
        controller = lc->add<ReportProbe>();
        controller->setEnabled(false);  // no level runs; it only listens
        _IngredientDetail* detail = kitchenItem(item, 1);
        eng::Object* o = eng::createObject("Badge");
        o->setLocalPosition(at);
        picture = o->add<eng::SpriteRenderer>();
        picture->picture = eng::Sprite{"white"};
        picture->size = {1, 1};
        badge = o->add<NewImages>();
        badge->IsGp = true;
        badge->_refRenceIng = detail;
        badge->_gameMAnager = controller;
        // Without the effect, _updateSeen stays empty, and such a badge never reports its item.
        // The parameter exists to test that case.
        if (withEffect) {
            effect = eng::createObject("Sparkle", o)->add<eng::ParticleSystem>();
            // Automatic play is off, so a playing effect can only have been started by the badge.
            effect->playOnAwake = false;
            effect->loop = false;
            badge->_updateSeen = effect;
        }
    }
};

// The checks stand on both sides of the two-second delay: after 1.8 s nothing has been reported,
// and after a further 0.4 s, 2.2 s in all, the report has been made, the flag cleared, the message
// set and the effect started.
TEST(NewImagesInPlay, ADirtyItemIsReportedTwoSecondsAfterItsBadgeCameIntoView) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(state_tests::at(folder, Start));
    MyConstants::DirtyIngredients[7] = true;
    BadgeRig rig(7);
    d.step(2);
    EXPECT_TRUE(rig.picture->enabled()) << "the badge shows while the upgrade is unseen";
    d.advance(1.8);
    EXPECT_TRUE(rig.controller->reported.empty());
    EXPECT_TRUE(MyConstants::DirtyIngredients.at(7));
    d.advance(0.4);
    EXPECT_EQ(rig.controller->reported, std::vector<int>{7});
    EXPECT_FALSE(MyConstants::DirtyIngredients.at(7));
    EXPECT_EQ(MyConstants::message, NewImages::FromGamePlay);
    EXPECT_TRUE(rig.effect->isPlaying());
    EXPECT_FALSE(rig.picture->enabled()) << "seen: the badge goes";
    // Waits longer than a whole delay again, to show that a seen item isn't reported a second
    // time.
    d.advance(3);
    EXPECT_EQ(rig.controller->reported.size(), 1u);
}

TEST(NewImagesInPlay, ABadgeThatLeavesTheViewWithinASecondIsStillReported) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(state_tests::at(folder, Start));
    MyConstants::DirtyIngredients[3] = true;
    BadgeRig rig(3, true, {30, 0, 0});
    // The badge starts out of view, so these steps must not start its delay.
    d.step(2);
    rig.badge->object().setLocalPosition({0, 0, 0});  // scrolled into view
    d.step();
    d.advance(0.5);
    rig.badge->object().setLocalPosition({30, 0, 0});  // and out again
    // The badge was in view for about 0.5 s and is then away for 1.7 s, together just over 2 s.
    // The delay runs on from the first sight and isn't cancelled when the badge leaves.
    d.advance(1.7);
    EXPECT_EQ(rig.controller->reported, std::vector<int>{3});
    EXPECT_FALSE(MyConstants::DirtyIngredients.at(3));
}

TEST(NewImagesInPlay, AnItemNotDirtyOrABadgeWithoutItsEffectNeverReports) {
    struct Case {
        const char* what;
        bool dirty, effect;
    };
    for (const Case& c : {Case{"not dirty", false, true}, Case{"no effect", true, false}}) {
        ConstantsGuard guard;
        TempFolder folder;
        eng::TestDriver d(state_tests::at(folder, Start));
        // Writes an entry even for false, because the at(5) below throws when the key is missing.
        MyConstants::DirtyIngredients[5] = c.dirty;
        BadgeRig rig(5, c.effect);
        d.step(2);
        // Each round leaves the badge active for 2.5 s, longer than the delay, so a report wrongly
        // started by any reactivation would have time to arrive.
        for (int i = 0; i < 3; ++i) {  // in and out of view, again and again
            rig.badge->object().setActive(false);
            d.step();
            rig.badge->object().setActive(true);
            d.advance(2.5);
        }
        EXPECT_TRUE(rig.controller->reported.empty()) << c.what;
        EXPECT_EQ(MyConstants::DirtyIngredients.at(5), c.dirty) << c.what;
        // The two cases end differently: an item that isn't dirty has its badge hidden, while a
        // dirty one without an effect keeps both its flag and its badge.
        EXPECT_EQ(rig.picture->enabled(), c.dirty) << c.what;
    }
}

// A decor view on a canvas: a scroller (first child of the store) over a
// panorama holding the room with its decor objects and the bubble last.
struct DecorViewRig {
    InteriorStoreManager* store = nullptr;
    scrollClick* scroller = nullptr;
    eng::Object* popup = nullptr;
    eng::Object* bubble = nullptr;
    std::vector<KitchenInteriorItemDetail*> decor;

    // Positions in the tree carry meaning: the scroller is the popup's first child, the room is
    // the panorama's first child, and the bubble is the room's last. The scroller's detailPopup
    // isn't assigned here, yet the last test expects it to be the bubble, so a child added after
    // the bubble would break that.
    explicit DecorViewRig(int items) {
        eng::Object* canvas = eng::createObject("Canvas");
        canvas->add<eng::RectTransform>();
        canvas->add<eng::Canvas>();
        popup = eng::createObject("Popup", canvas);
        auto* rect = popup->add<eng::RectTransform>();
        rect->sizeDelta = {1800, 700};
        eng::Object* view = eng::createObject("DecorView", popup);
        view->add<eng::RectTransform>()->sizeDelta = {1000, 700};
        scroller = view->add<scrollClick>();
        scroller->horizontal = true;
        scroller->vertical = false;
        eng::Object* panorama = eng::createObject("Panorama", view);
        auto* content = panorama->add<eng::RectTransform>();
        content->sizeDelta = {2400, 700};
        scroller->content = content;
        eng::Object* room = eng::createObject("Room", panorama);
        room->add<eng::RectTransform>()->sizeDelta = {2400, 700};
        store = popup->add<InteriorStoreManager>();
        // Names the element under which the store saves its items, which the seen test reads back
        // from the file.
        store->ElementName = "BurgerStore";
        for (int i = 0; i < items; ++i) {
            eng::Object* o = eng::createObject("Decor" + std::to_string(i + 1), room);
            auto* r = o->add<eng::RectTransform>();
            r->sizeDelta = {160, 160};
            // Places the centres at -300, 100, 500 and 900. The window is 1000 wide, so it reaches
            // 500 either side of its middle, and the fourth item, 160 wide, begins only at 820.
            r->anchoredPosition = {-300.f + 400.f * static_cast<float>(i), 0};  // the fourth beyond the window
            o->add<eng::Image>();
            // Must stay the object's first child, because a test finds the effect with child(0).
            auto* fx = eng::createObject("Sparkle", o)->add<eng::ParticleSystem>();
            fx->playOnAwake = false;
            fx->loop = false;
            auto* item = o->add<KitchenInteriorItemDetail>();
            item->Id = i + 1;
            // The link goes both ways: the item knows its store, and the store lists the item in a
            // record of its own. Ids count from 1 in the same order as the records.
            item->_interiorStoreManager = store;
            InteriorItem record;
            record.prefabObj = item;
            store->Items.push_back(record);
            decor.push_back(item);
        }
        bubble = eng::createObject("Bubble", room);
        bubble->add<eng::RectTransform>()->sizeDelta = {300, 170};
        bubble->add<eng::Image>();
    }
};

TEST(DecorSeen, AnUpgradedDecorItemIsSeenOnceWhenItFirstShowsInTheOpenStore) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(state_tests::at(folder, Start));
    DecorViewRig rig(4);
    // Shuts the pop-up by scale alone. Its objects stay active, so being active isn't enough for
    // an item to count as seen.
    rig.popup->setLocalScale({0, 0, 1});  // the store is closed
    d.step(2);
    // Marked after the first two steps, when the items have already started, so the start itself
    // can't account for what follows.
    rig.decor[0]->isDirty = true;
    rig.decor[3]->isDirty = true;  // beyond the window
    d.step(2);
    EXPECT_TRUE(rig.decor[0]->isDirty) << "not seen while the store is closed";

    rig.popup->setLocalScale({1, 1, 1});
    d.step(2);
    EXPECT_FALSE(rig.decor[0]->isDirty);
    EXPECT_TRUE(rig.decor[0]->object().child(0)->get<eng::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(rig.decor[3]->isDirty) << "outside the decor view's window";
    eng::XmlDocument doc = eng::XmlDocument::load(folder.path() / InteriorStoreManager::DefaultFilename).document;
    // child() returns the first Items element, which is the first item's. A missing file, element
    // or attribute would read as empty text and fail, so this also proves that the store was
    // saved.
    EXPECT_STREQ(doc.root().child("BurgerStore").child("Items").attribute("isDirty").value(), "False");
}

TEST(DecorScroller, ADragDoesNothingUntilTheTutorialIsDoneThenDimsTheUnboughtAndClosesTheBubble) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(state_tests::at(folder, Start));
    DecorViewRig rig(3);
    d.step(2);
    // Only the second item has level 0, so it is the only one the drag should dim. All tints are
    // then set to white, so any change seen later was made by the drag.
    MyConstants::InteriorIngredientCount = {{1, 1}, {2, 0}, {3, 2}};
    for (auto* item : rig.decor) item->object().get<eng::Image>()->setTint(eng::Color::white());
    rig.bubble->setActive(true);
    auto* content = rig.scroller->content.get();
    const eng::Vec2 before = content->anchoredPosition;
    eng::UiPointer p;
    p.position = {500, 300};

    // The key is switched between the two drags without restarting anything, so the scroller has
    // to read it when a drag arrives.
    d.engine().prefs().setInt(InteriorStoreManager::TutorialKey, 0);
    // The handlers are called directly with a pointer that moves 200 to the left. The same gesture
    // is used in both halves, so the key is the only thing that differs.
    rig.scroller->onUiBeginDrag(p);
    p.position = {300, 300};
    rig.scroller->onUiDrag(p);
    EXPECT_EQ(content->anchoredPosition, before) << "no scroll during the tutorial";
    EXPECT_EQ(rig.decor[1]->object().get<eng::Image>()->tint().a, 1.f) << "no colours during the tutorial";
    EXPECT_TRUE(rig.bubble->activeSelf());

    d.engine().prefs().setInt(InteriorStoreManager::TutorialKey, 1);
    p.position = {500, 300};
    rig.scroller->onUiBeginDrag(p);
    p.position = {300, 300};
    rig.scroller->onUiDrag(p);
    EXPECT_NE(content->anchoredPosition, before);
    EXPECT_EQ(rig.decor[0]->object().get<eng::Image>()->tint().a, 1.f);
    // Half opacity marks an item not yet bought. Levels 1 and 2 both keep full opacity, so the
    // dimming depends on owning the item and not on how far it is upgraded.
    EXPECT_EQ(rig.decor[1]->object().get<eng::Image>()->tint().a, 0.5f);
    EXPECT_EQ(rig.decor[2]->object().get<eng::Image>()->tint().a, 1.f);
    EXPECT_FALSE(rig.bubble->activeSelf());
    EXPECT_EQ(rig.scroller->detailPopup.get(), rig.bubble);
}

}  // namespace
