/*
 * Puts a topping's part on the first plate that can take it. OnMouseDown() checks the gates, sets
 * ontap and picks one of two placing methods by MORE_THAN_ONE_ENEMY. Both find a plate with
 * firstPlate(), create the part under it, hand it to sources::place() and end in finishTap().
 * Since ontap blocks further taps, each path that follows it must reach finishTap(), which clears
 * it.
 */
#include "kitchen/topping.hpp"

#include "kitchen/progress_counts.hpp"
#include "platform/core/log.hpp"
#include "state/my_constants.hpp"

namespace fk {

namespace {

// An empty reference counts as not held. As an enemy it therefore excludes no plate, but as the
// compulsory item it rules out all of them.
bool holds(const OrderManager& plate, const eng::Ref<_IngredientDetail>& item) {
    return item && plate.SearchIngredient(item->Id());
}

bool holdsEnemy(const _Topping& t, const OrderManager& plate) { return t.hasEnemyItem && holds(plate, t.EnemyItem); }

// Reads only the EnemyItems list, as holdsEnemy() reads only EnemyItem; the two settings are not
// combined.
bool holdsAnyEnemy(const _Topping& t, const OrderManager& plate) {
    if (!t.hasEnemyItem) return false;
    for (const auto& item : t.EnemyItems)
        if (holds(plate, item)) return true;
    return false;
}

// Only an exact zero vector means "not set"; {0, 1, 1} is kept as it is.
eng::Vec3 orOne(eng::Vec3 v) { return v == eng::Vec3{0, 0, 0} ? eng::Vec3{1, 1, 1} : v; }

}  // namespace

void _Topping::start() {
    tutorial = _GamePlayTutorial::orCurrent(tutorial);
    _IngredientDetail* part = sources::itemOf(prefabObj.get());
    if (!part) eng::logError(object().path(), ": content error: the topping's part has no kitchen item");
    upgradeCount = part ? part->upgradeLevel() : 0;
    // With UnlockAt 4 the lesson is requested only when CurrentLevel is 4, whereas the bowl below
    // shows for any world level count from 4 up.
    if (part && CanSendTutorialCall && MyConstants::CurrentLevel == part->UnlockAt && tutorial)
        tutorial->CheckPref(Pref, tutorialId);
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    eng::Object* bowl = object().parent();
    // The bowl is this object's parent, so hiding it takes the topping out of play too. Without a
    // part its state is left alone.
    if (bowl && part) bowl->setActive(MyConstants::currentWorldLEevelCount >= part->UnlockAt);
    initialpos = object().localPosition();
    // dontChangeParent spares the bowl's picture only; the unlock rule above applies regardless.
    if (!dontChangeParent && bowl)
        if (auto* picture = bowl->get<eng::SpriteHolder>()) {
            int i = arrays_.index(*this, upgradeCount, UpgradeImages.size(), "UpgradeImages");
            if (i >= 0) picture->setSprite(UpgradeImages[static_cast<size_t>(i)]);
        }
}

void _Topping::OnMouseDown() {
    if (gamePaused() || endtap || ontap || (_gameManager && _gameManager->EndGame)) return;
    if (!sources::tutorialAllows(tutorial.get(), Pref, TutorialCount)) return;
    ontap = true;
    if (MORE_THAN_ONE_ENEMY)
        OnMouseUpp_NEW();
    else
        OnMouseUpp();
}

bool _Topping::placementAllowed() const { return ontap && !endtap && !gamePaused(); }

// Walks bin in order and returns the first plate that passes each test. If plate 0 already has the
// part and plate 1 lacks the compulsory item, plate 2 is the first candidate. The caller supplies
// the enemy rule as a function, so both placing methods share the rest.
OrderManager* _Topping::firstPlate(bool (*excluded)(const _Topping&, const OrderManager&)) const {
    _IngredientDetail* part = sources::itemOf(prefabObj.get());
    if (!part) return nullptr;
    for (const auto& ref : bin) {
        OrderManager* plate = ref.get();
        if (!plate || !plate->object().activeInHierarchy() || !plate->acceptsItems()) continue;
        if (plate->SearchIngredient(part->Id())) continue;
        if (hasCompulsaryItem && !holds(*plate, compulsaryItem)) continue;
        if (excluded(*this, *plate)) continue;
        return plate;
    }
    return nullptr;
}

int _Topping::finishTap(bool placed) {
    // A tap that placed nothing leaves the tutorial step where it is, so the player can try again.
    if (placed && sources::tutorialRuns(tutorial.get()) && sources::tutorialAt(tutorial.get(), Pref, TutorialCount))
        tutorial->UpdateCount();
    if (placed) object().setLocalPosition(initialpos);
    ontap = false;
    endtap = false;
    return placed ? 1 : 0;
}

int _Topping::OnMouseUpp() {
    OrderManager* plate = placementAllowed() ? firstPlate(holdsEnemy) : nullptr;
    if (!plate) return finishTap(false);
    eng::Object* made = eng::instantiate(*prefabObj, &plate->object());
    made->setLocalPosition(pos);
    // place() can refuse the part, and its result decides whether the tap counts as placed.
    bool placed = sources::place(*plate, *made);
    // After the plate's own arrangement: this topping's size wins.
    if (placed) made->setLocalScale(orOne(scaleObj));
    return finishTap(placed);
}

// Differs from OnMouseUpp() in its enemy rule and in setting the size before the plate receives
// the part, not after.
int _Topping::OnMouseUpp_NEW() {
    OrderManager* plate = placementAllowed() ? firstPlate(holdsAnyEnemy) : nullptr;
    if (!plate) return finishTap(false);
    eng::Object* made = eng::instantiate(*prefabObj, &plate->object());
    made->setLocalScale(orOne(scaleObj));
    made->setLocalPosition(pos);
    // Last, so the plate's own arrangement stands.
    return finishTap(sources::place(*plate, *made));
}

void _Topping::describe(eng::TypeBuilder<_Topping>& t) {
    t.field("ontap", &_Topping::ontap);
    t.field("endtap", &_Topping::endtap);
    t.field("bin", &_Topping::bin);
    t.field("prefabObj", &_Topping::prefabObj);
    t.field("pos", &_Topping::pos);
    t.field("scaleObj", &_Topping::scaleObj);
    t.field("Pref", &_Topping::Pref);
    t.field("tutorialId", &_Topping::tutorialId);
    t.field("TutorialCount", &_Topping::TutorialCount);
    t.field("tutorial", &_Topping::tutorial);
    t.field("CanSendTutorialCall", &_Topping::CanSendTutorialCall);
    t.field("hasCompulsaryItem", &_Topping::hasCompulsaryItem);
    t.field("compulsaryItem", &_Topping::compulsaryItem);
    t.field("hasEnemyItem", &_Topping::hasEnemyItem);
    t.field("EnemyItem", &_Topping::EnemyItem);
    t.field("MORE_THAN_ONE_ENEMY", &_Topping::MORE_THAN_ONE_ENEMY);
    t.field("EnemyItems", &_Topping::EnemyItems);
    t.field("dontChangeParent", &_Topping::dontChangeParent);
    t.field("UpgradeImages", &_Topping::UpgradeImages);
    t.method("OnMouseDown", &_Topping::OnMouseDown);
}

// ---- FruitToppings ----

void FruitToppings::start() {
    // A tap reads the level controller and the tutorial, so find them here.
    tutorial = _GamePlayTutorial::orCurrent(tutorial);
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    // finishTap() moves the object back here after a placement, so this must be recorded even
    // though the unlock check and the bowl picture of the base start() are not run.
    initialpos = object().localPosition();
}

}  // namespace fk
