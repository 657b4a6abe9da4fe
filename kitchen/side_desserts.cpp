/*
 * Lays out the side desserts at level start, serves them on a tap and runs a separate countdown
 * bar. A tray reads the stock from the level controller and puts copies of its template on its
 * places. A tapped copy looks through the controller's active customers for an open dessert
 * bubble, has the stock lowered, adds its value to that customer's bill, then flies over and is
 * destroyed. The stock changes only on serving, so desserts left on the tray cost nothing.
 */
#include "kitchen/side_desserts.hpp"

#include <algorithm>

#include "kitchen/customer_order_controller.hpp"
#include "kitchen/path_curve.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "state/my_constants.hpp"

namespace fk {

namespace {

constexpr const char* DessertLessonKey = "CTutorial";
constexpr int DessertLessonTapStep = 1;  // "Tap a cupcake on the tray"
constexpr int LiftedOrder = 100;
constexpr float FlightTime = 0.2f;
// Longer than FlightTime, so the dessert reaches its customer before it is removed.
constexpr float RemoveAfter = 0.3f;

}  // namespace

// ---- trays ----

bool DessertTray::layOut(int most) {
    // A controller set in the scene wins; the search runs only when the field is empty.
    if (!_gameManager)
        if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    cupcakebag = _gameManager ? _gameManager->GetCupcakeCount() : 0;
    if (!_gameManager) eng::logWarning(object().path(), ": no level controller; no desserts laid out");
    // With room for 8, a stock of 12 lays out 8 and a stock of 3 lays out 3. An empty stock gives
    // 0, which still counts as a shown tray.
    cupcaketray = std::clamp(cupcakebag, 0, most);

    // A missing template and a template without a kitchen item both end here, so the copying below
    // can rely on Cupcake being set.
    _IngredientDetail* dessert = sources::itemOf(Cupcake.get());
    if (!dessert) {
        eng::logError(object().path(), ": content error: the dessert template has no kitchen item; the tray stays hidden");
        object().setActive(false);
        return false;
    }
    if (MyConstants::currentWorldLEevelCount < dessert->UnlockAt) {
        object().setActive(false);
        return false;
    }
    // A tray with fewer places than desserts lays out what it has room for.
    int places = arrays_.count(*this, cupcaketray, holders.size(), "holders");
    for (int i = 0; i < places; ++i) {
        eng::Object* place = holders[static_cast<size_t>(i)].get();
        // An empty entry is skipped and its dessert is not moved to another place, so the tray can
        // show fewer than planned.
        if (!place) continue;
        eng::Object* made = eng::instantiate(*Cupcake, place);
        made->setLocalPosition({0, 0, 0});
        made->setLocalScale(scale);
    }
    return true;
}

void cupcakeManager::start() {
    // The lid stays as it is when the tray was hidden.
    if (!layOut(MostOnTray)) return;
    if (bottom_obj) bottom_obj->setActive(false);
}

void cupcakeManager::describe(eng::TypeBuilder<cupcakeManager>& t) {
    describeTray(t);
    t.field("bottom_obj", &cupcakeManager::bottom_obj);
}

void FLanManager::start() { layOut(MostOnTray); }

// ---- desserts ----

void SideDessert::start() {
    _myRenderer = get<eng::SpriteRenderer>();
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    if (_GamePlayTutorial* t = _GamePlayTutorial::current()) tutorial = t;
}

void SideDessert::SetCupcakeData() {
    if (_GameManager* gm = _gameManager.get()) gm->UpdateCupcake();
}

void SideDessert::OnMouseDown() {
    // served_ stays true from serving until the object is destroyed, so a second tap during the
    // flight can't charge or spend again.
    if (served_ || gamePaused()) return;
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
    bool lesson = sources::tutorialRuns(tut);
    // While a different lesson holds the level, desserts don't react to taps.
    if (lesson && tut->currentPref != DessertLessonKey) return;
    if (lesson && tut->GetCurrentSequenceCount() == DessertLessonTapStep) tut->UpdateCount();

    _GameManager* gm = _gameManager.get();
    if (!gm) return;
    _CustomerOrderController* wanting = nullptr;
    // List order decides between several waiting customers. The visible bubble is the test, and a
    // customer on the way out is passed over even with the bubble still open.
    for (const auto& c : gm->Activecustomers)
        if (c && !c->isleaving && c->cupcakePopup && c->cupcakePopup->activeSelf()) {
            wanting = c.get();
            break;
        }
    // Without a taker the dessert stays on the tray with nothing spent, and a later tap can try
    // again.
    if (!wanting) return;

    // Once on its way it is no dessert of the tray any more.
    served_ = true;
    switchTapArea(&object(), false);
    // Raised so that the dessert is drawn over sprites of lower order while it crosses the
    // kitchen.
    if (eng::SpriteRenderer* r = _myRenderer.get()) r->sortingOrder += LiftedOrder;
    SetCupcakeData();
    // The value is taken at the dessert's current upgrade level; a dessert without a kitchen item
    // is still served but adds nothing to the bill.
    if (_IngredientDetail* dessert = get<_IngredientDetail>()) wanting->cost += dessert->coinsNow();
    wanting->CupcakeActive = false;
    // Closing the bubble takes this customer out of the search above, so the next dessert goes to
    // someone else.
    wanting->cupcakePopup->setActive(false);

    eng::Vec3 d = object().position();
    eng::Vec3 c = wanting->object().position();
    // The middle point lies halfway across and 2.5 above the midpoint, which bends the path into
    // an arc. From (0, 0) to a customer at (4, 2) it is (2, 3.5), and the flight ends at (4, 4).
    eng::Vec3 top{(d.x + c.x) / 2, (d.y + c.y) / 2 + 2.5f, 1};
    eng::Vec3 to{c.x, c.y + 2, 1};
    eng::tween(object()).movePath(curveThrough({d, top, to}), FlightTime);
    // SetOrder is called by its text name, which must match the one given to t.method in
    // describeDessert.
    invoke("SetOrder", RemoveAfter);
}

void SideDessert::SetOrder() { eng::destroy(&object()); }

// ---- CupcakeScript ----

void CupcakeScript::start() {
    if (_GamePlayTutorial* found = _GamePlayTutorial::current()) tutorial = found;
    _IngredientDetail* item = ingredientPrefab.get();
    if (!item || item->Timer.empty()) {
        eng::logError(object().path(), ": content error: the countdown has no kitchen item time; it runs out at once");
        totalTime = 0;
        return;
    }
    // Timer holds one time per upgrade level, and levelIndex picks the entry for the item's
    // current level.
    totalTime = static_cast<float>(item->Timer[item->levelIndex(item->Timer.size(), "Timer")]);
}

void CupcakeScript::update() {
    // Time spent paused or in a running tutorial doesn't count, since neither t nor the bar moves.
    if (sources::tutorialRuns(_GamePlayTutorial::orCurrent(tutorial)) || gamePaused()) return;
    // Tested before t is advanced, so the object is hidden one update after the time has run out.
    if (t >= 1) {
        object().setActive(false);
        return;
    }
    // No time at all runs out on the next frame, never dividing by it.
    float step = totalTime > 0 ? eng::engine().time.deltaTime / totalTime : 1;
    // t is the used share of the time, not seconds: with totalTime 5 and a frame of 0.02, each
    // update adds 0.004. The bar loses the same share, so a full bar is empty when t reaches 1.
    t += step;
    if (eng::Image* image = bar.get()) image->fillAmount -= step;
}

void CupcakeScript::describe(eng::TypeBuilder<CupcakeScript>& t) {
    t.field("ingredientPrefab", &CupcakeScript::ingredientPrefab);
    t.field("bar", &CupcakeScript::bar);
    t.field("t", &CupcakeScript::t);
    t.field("totalTime", &CupcakeScript::totalTime);
    t.field("tutorial", &CupcakeScript::tutorial);
}

}  // namespace fk
