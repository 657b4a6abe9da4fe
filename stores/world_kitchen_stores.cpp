/*
 * Drives four kitchen stores through one shared base class, with a constant rule table per world
 * in place of separate code paths. Start-up binds the store's file, reads the world's level count
 * from its progress record, and uses that to lock or open the item buttons before anything is
 * selected. Tabs and refills look up their positions and list offsets in the same table. After a
 * purchase the record is updated and saved, the tasks for the level reached are counted, and the
 * gain in coins or time is added. The subclasses mainly supply the table, the record and the
 * static they publish to.
 */
#include "stores/world_kitchen_stores.hpp"

#include <algorithm>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"
#include "state/task_manager.hpp"
#include "state/ui_controller.hpp"
#include "state/world_data_managers.hpp"
#include "stores/interior_store_link.hpp"

namespace fk {

namespace {

using Rules = WorldStoreRules;

// The tables are filled by position, so a value must stay in the order of the fields in
// WorldStoreRules. Here the food tab selects item 1 and moves the list to -319, the appliances tab
// selects item 0 without moving it, and the empty braces make the other tab do nothing.
const Rules BakeryRules{"BakeryStore",
                        Rules::Badges::LastThree,
                        true,
                        {1, true, -319},
                        {0, false, 0},
                        {},
                        Rules::Interior::None,
                        16,
                        Rules::Refill::AddEight,
                        "Bakery Store: Refill Cupcakes",
                        true,
                        true};
// Unlike the bakery, both tabs move the list to -269, and the interior tab leads to the diner's
// decor store.
const Rules BurgerRules{"BurgerStore",
                        Rules::Badges::Recommendation,
                        false,
                        {1, true, -269},
                        {0, true, -269},
                        {},
                        Rules::Interior::Burger,
                        16,
                        Rules::Refill::AddEight,
                        "DovaRureStore: Refil-Cupcakes",
                        true,
                        true};
// The one table whose other tab selects something: item 5, with the list left where it is. A null
// event name keeps refills out of the analytics.
const Rules SportsRules{"SportsStore",
                        Rules::Badges::Recommendation,
                        true,
                        {1, true, -478},
                        {0, true, -218},
                        {5, false, 0},
                        Rules::Interior::Sports,
                        25,
                        Rules::Refill::SetToEight,
                        nullptr,
                        false,
                        true};
// Food and appliances select items 0 and 1, the reverse of the other three tables. The -1 and the
// two closing false values turn the refill and the reset into no-ops.
const Rules GourmetRules{"GourmetStore",
                         Rules::Badges::None,
                         false,
                         {0, true, -269},
                         {1, true, -319},
                         {},
                         Rules::Interior::None,
                         -1,
                         Rules::Refill::None,
                         nullptr,
                         false,
                         false};

// Changes the height alone and keeps x and z. A null object is ignored, so callers can pass an
// unset reference.
void moveY(eng::Object* o, float y) {
    if (!o) return;
    eng::Vec3 p = o->localPosition();
    p.y = y;
    o->setLocalPosition(p);
}

void socialEvent(const std::string& name) {
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

void saveAndReload(DataController& record) {
    record.SaveDetails();
    record.LoadDetails();
}

eng::Image* imageOf(eng::Object* o) { return o ? o->get<eng::Image>() : nullptr; }

}  // namespace

// ---- set-up ----

void WorldStoreManager::start() {
    const Rules& r = rules();
    // Runs ahead of the rest so that a world can put its own controls in place first; the diner
    // sets its switch here.
    beforeSetUp();
    totalbutton = buttons ? static_cast<int>(buttons->childCount()) : 0;
    publish();
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    levelno = wallet ? wallet->CurrentExperienceLevel : 0;
    // bindFile takes no arguments, so the path and the element name have to be on the object
    // before it is called.
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    ElementName = r.element;
    bindFile();

    DataController* rec = record();
    if (!rec) eng::logWarning(object().path(), ": no progress record of the world; every item counts as locked");
    // Without a record the level count is 0, so items with an UnlockAt of 1 or more stay locked
    // and no recommendation is made.
    const int levelCount = rec ? rec->levelCount : 0;
    eng::Object* first = itemButton(0);
    // The first button's child count serves for the whole list, so the buttons are expected to
    // share one layout.
    const size_t badgeChildren = first ? first->childCount() : 0;
    // The shorter of the two lists sets the limit, so surplus items or surplus buttons are left
    // alone.
    const size_t count = std::min(storeItems.size(), static_cast<size_t>(totalbutton));
    for (size_t i = 0; i < count; ++i)
        setUpItem(storeItems[i], static_cast<int>(i), *itemButton(static_cast<int>(i)), levelCount, badgeChildren);
    // Comes after the loop because setUpItem switches the recommendation badges off and fills in
    // the references that recommend uses. It takes a level count of at least 3.
    if (levelCount > 2) recommend(levelCount);

    const bool tutorialDone = eng::engine().prefs().getInt(StoreTutorialKey, 0) == 1;
    // With this rule the appliances are shown even during the tutorial, and just the selection
    // waits for its end. Without it nothing is shown here until the tutorial is done.
    if (r.setUpThroughAppliances) {
        Show_Appliances();
        if (tutorialDone) select(0);
    } else if (tutorialDone) {
        NOT_FROM_BUTTON = true;
        Show_Appliances();
    }
}

void WorldStoreManager::setUpItem(StoreItem& item, int position, eng::Object& button, int levelCount,
                                  size_t badgeChildren) {
    // Badges counted from the end of the first button's children.
    auto badge = [&](size_t fromEnd) {
        // With 6 children, badge(3) is child 3, badge(2) is child 4 and badge(1) is child 5. The
        // test prevents the unsigned subtraction from wrapping when there are too few children.
        return badgeChildren >= fromEnd ? button.child(badgeChildren - fromEnd) : nullptr;
    };
    // LastThree falls through on purpose: it takes the lock and new badges and then shares the
    // recommendation badge, which is the last child in both layouts.
    switch (rules().badges) {
        case Rules::Badges::LastThree:
            item.lockImg = imageOf(badge(3));
            item.newImg = imageOf(badge(2));
            [[fallthrough]];
        case Rules::Badges::Recommendation:
            item.recommend = imageOf(badge(1));
            break;
        case Rules::Badges::None:
            break;
    }
    if (item.recommend) item.recommend->setEnabled(false);
    // The unlock level is written on the lock image's second child, so without a lock image there
    // is no label to look up.
    if (item.lockImg)
        if (eng::Object* label = item.lockImg->object().child(1)) item.unlocksat = label->get<eng::Text>();
    eng::Text* name = button.child(0) ? button.child(0)->get<eng::Text>() : nullptr;
    if (name && item.prefabObj) name->text = localized(item.prefabObj->Name, name);

    const int unlockAt = item.prefabObj ? item.prefabObj->UnlockAt : 0;
    auto* control = button.get<eng::Button>();
    // An item opens at exactly its unlock level: with UnlockAt 5, a count of 4 locks it and 5
    // opens it. A locked item returns early, so it gets no tick marks and cannot claim the scroll
    // position below.
    if (levelCount < unlockAt) {
        if (control) control->interactable = false;
        if (item.newImg) item.newImg->object().setActive(false);
        if (item.unlocksat) item.unlocksat->text = std::to_string(unlockAt);
        return;
    }
    if (control) control->interactable = true;
    if (!item.seen) {
        if (item.newImg) item.newImg->object().setActive(true);
        // Items are set up in ascending order, so the list scrolls to the lowest open item not yet
        // seen. posSet stops later unseen items from moving it again.
        if (!posSet) {
            posSet = true;
            moveY(ScrollObj.get(), static_cast<float>(item.ScrollPos));
        }
    }
    if (item.lockImg) item.lockImg->object().setActive(false);
    showTicks(item, levelOf(item, position));
}

// Walks recomendedList in its own order, not by position, and stops at the first item that is
// unlocked and still at level 0. With a list of 7, 3 and both open, item 7 wins unless it has been
// bought. Positions outside storeItems are skipped.
void WorldStoreManager::recommend(int levelCount) {
    for (int position : recomendedList) {
        if (position < 0 || static_cast<size_t>(position) >= storeItems.size()) continue;
        StoreItem& item = storeItems[static_cast<size_t>(position)];
        const int unlockAt = item.prefabObj ? item.prefabObj->UnlockAt : 0;
        if (levelOf(item, position) != 0 || unlockAt > levelCount) continue;
        if (item.recommend) item.recommend->setEnabled(true);
        return;
    }
}

// ---- tabs and selection ----

void WorldStoreManager::select(int position) {
    // The flag has to be set before OnCLick runs, since it marks this selection as one made by
    // code.
    NOT_FROM_BUTTON = true;
    OnCLick(position);
}

// Looks the tab up in the world's rules. The interior tab opens the decor store and leaves tab
// null, so it ends at the check below, as an unknown name does.
void WorldStoreManager::OnClickTab(const std::string& tabname) {
    NOT_FROM_BUTTON = true;
    const Rules& r = rules();
    const Rules::Tab* tab = nullptr;
    if (tabname == "food")
        tab = &r.food;
    else if (tabname == "appliances")
        tab = &r.appliances;
    else if (tabname == "other")
        tab = &r.other;
    else if (tabname == "interior")
        openInterior();
    if (!tab) return;
    // Selection and movement are separate rules, so a tab may have one without the other. The move
    // comes second, so its offset is the one that stands.
    if (tab->select >= 0) select(tab->select);
    if (tab->move) moveY(buttons.get(), tab->y);
}

void WorldStoreManager::openInterior() {
    const Rules& r = rules();
    if (r.interior == Rules::Interior::None) return;
    eng::Behaviour* store =
        (r.interior == Rules::Interior::Burger ? InteriorStoreSlots::burger : InteriorStoreSlots::sports).get();
    // The decor store is reached only once it has set itself up.
    auto* link = dynamic_cast<InteriorStoreLink*>(store);
    // A cast from a null pointer gives null, so the cast above may run before the store is tested.
    // Here the null test must come before started().
    if (!store || !store->started() || !link) {
        eng::logInfo(object().path(), ": the decor store has not started; interior tab left closed");
        return;
    }
    link->setNotFromButtons(true);
    link->OnClickStoreInterior(0);
}

// Shows the stock count and the refill button when the refill item is selected and hides them for
// another id. In the bakery that is id 16.
void WorldStoreManager::OnClickExtraWork(int id) {
    const Rules& r = rules();
    if (r.refillPosition < 0) return;
    const bool refill = id == r.refillPosition;
    if (currentCupcakeCount) {
        currentCupcakeCount->object().setActive(refill);
        if (DataController* rec = record(); refill && rec)
            currentCupcakeCount->text = std::to_string(rec->CupcakeCount);
    }
    if (refillButon) refillButon->setActive(refill);
}

// ---- refill ----

void WorldStoreManager::OnClickRefill() {
    // Takes one gem and tops up the dessert stock. The wallet, the record and the balance are
    // checked before anything is changed, so a refused refill costs nothing.
    const Rules& r = rules();
    if (r.refill == Rules::Refill::None) return;
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    DataController* rec = record();
    if (!wallet || !rec || wallet->TotalGems() < 1) return;
    // A stock that is already full is not bought again.
    if (r.refill == Rules::Refill::SetToEight && rec->CupcakeCount >= 8) return;

    // Straight from the wallet, so the gem-spending achievement does not count it.
    wallet->TotalGems(wallet->TotalGems() - 1);
    // The wallet is stored and read back before the store screen is told to load its data.
    wallet->SaveDetails();
    wallet->LoadDetails();
    if (_storescreenManager) _storescreenManager->sendMessage("loadData");

    // From a stock of 3, AddEight gives 11 and SetToEight gives 8. AddEight has no upper limit
    // here, which is why the full-stock check applies to the other rule alone.
    if (r.refill == Rules::Refill::AddEight)
        rec->CupcakeCount += 8;
    else
        rec->CupcakeCount = 8;
    saveAndReload(*rec);
    if (currentCupcakeCount) currentCupcakeCount->text = std::to_string(rec->CupcakeCount);
    if (r.refillAppEvent) {
        eng::CustomAnalytics::customEvent("REFILL-CUPCAKES");
        eng::AppAnalytics::logEvent(r.refillAppEvent);
        socialEvent(r.refillAppEvent);
    }
}

// ---- bookkeeping ----

void WorldStoreManager::UpdateExtraWork(int CurrentItem) {
    // Records a purchase that the item already reflects: the level read below is the one just
    // reached. The index is checked before storeItems is touched.
    DataController* rec = record();
    if (!rec || CurrentItem < 0 || static_cast<size_t>(CurrentItem) >= storeItems.size()) {
        eng::logWarning(object().path(), ": purchase not recorded in the world's progress (no record)");
        return;
    }
    const StoreItem& item = storeItems[static_cast<size_t>(CurrentItem)];
    const int level = levelOf(item, CurrentItem);
    rec->totalUpdates += 1;
    saveAndReload(*rec);

    static const char* const labels[3][2] = {
        {"upgrade1 task", "Increase to l1"}, {"upgrade2 task", "Increase to l2"}, {"upgrade3 task", "Increase to l3"}};
    // A level of 1, 2 or 3 picks the matching list, and another level leaves ids null. The loop
    // then skips tasks whose status is already true and counts a completed one when
    // IncreaseTaskCount returns true.
    const std::vector<std::string>* ids = level == 1   ? &item.upgrade1TaskId
                                          : level == 2 ? &item.upgrade2TaskId
                                          : level == 3 ? &item.upgrade3TaskId
                                                       : nullptr;
    if (ids)
        if (_TaskManager* tasks = _TaskManager::_taskManager.get())
            for (const std::string& id : *ids)
                if (!tasks->CheckStatus(id, labels[level - 1][0]) &&
                    tasks->IncreaseTaskCount(id, labels[level - 1][1])) {
                    rec->NoOfTaskCompleted += 1;
                    // Saved for each counted task, so the number survives even if the method
                    // returns early below.
                    saveAndReload(*rec);
                }

    // SequenceUpdateType starts at the first upgrade, so level 1 reads entry 0. Level 0, or a
    // level beyond the list, has no gain to record.
    if (level < 1 || static_cast<size_t>(level - 1) >= item.SequenceUpdateType.size()) return;
    using T = StoreItem::SequenceType;
    const T type = item.SequenceUpdateType[static_cast<size_t>(level - 1)];
    // Reads 0 for a missing list or an index outside it, so an item without a prefab adds a
    // difference of 0.
    auto value = [](const std::vector<int>* v, int at) {
        return v && at >= 0 && static_cast<size_t>(at) < v->size() ? (*v)[static_cast<size_t>(at)] : 0;
    };
    const std::vector<int>* coins = item.prefabObj ? &item.prefabObj->CoinsGet : nullptr;
    const std::vector<int>* timer = item.prefabObj ? &item.prefabObj->Timer : nullptr;
    // The running totals take the step between two levels, not the full value. With CoinsGet of
    // 10, 15, 25, reaching level 2 adds 25 - 15 = 10. Times shrink, so the operands are swapped:
    // with Timer of 8, 6, 5, reaching level 1 adds 8 - 6 = 2. Other types return, as the update
    // count was saved earlier.
    if (type == T::Coins)
        rec->coinsUpgraded += value(coins, level) - value(coins, level - 1);
    else if (type == T::Time || type == T::DishTime)
        rec->currentTimeDecreased += value(timer, level - 1) - value(timer, level);
    else
        return;
    rec->SaveDetails();
}

// Follows the two reset rules: the bakery and the diner restore the element name and the update
// count, the stadium just the count, and the gourmet store returns at once. The name is restored
// even when there is no record.
void WorldStoreManager::ResetExtraWork() {
    const Rules& r = rules();
    if (!r.resetSetsElement && !r.resetTotalUpdates) return;
    if (r.resetSetsElement) ElementName = r.element;
    DataController* rec = record();
    if (!rec) return;
    if (r.resetTotalUpdates) rec->totalUpdates = 2;
    saveAndReload(*rec);
}

// ---- the worlds ----

const WorldStoreRules& BakeryStoreManager::rules() const { return BakeryRules; }
DataController* BakeryStoreManager::record() const { return BakeryDataManager::_BakeryDataController.get(); }

const WorldStoreRules& BurgerStoreManager::rules() const { return BurgerRules; }
DataController* BurgerStoreManager::record() const { return DovaRureDataController::_dovaRureDataController.get(); }

// Moves the knob sideways and keeps its height. An unset knob is ignored, so the setting can still
// be switched without it.
void BurgerStoreManager::placeKnob(int x) {
    if (!enableBtn) return;
    eng::Vec3 p = enableBtn->object().localPosition();
    p.x = static_cast<float>(x);
    enableBtn->object().setLocalPosition(p);
}

void BurgerStoreManager::beforeSetUp() {
    // The position comes from the stored setting, so the switch shows the state left by an earlier
    // visit. A key not yet written counts as off.
    placeKnob(eng::engine().prefs().getInt(BurnProofKey, 0) == 1 ? onPos : offPos);
}

// Flips the stored burn-proof setting and moves the knob to match. The preference is the state and
// the knob shows it, so the two must change together.
void BurgerStoreManager::OnClickSpecialMachine() {
    // Only for a bought machine, and never in the middle of a purchase.
    StoreItem* item = selectedItem();
    if (!item || updateClick || levelOf(*item, currentItem) <= 0) return;
    eng::Prefs& prefs = eng::engine().prefs();
    if (prefs.getInt(BurnProofKey, 0) != 0) {
        placeKnob(offPos);
        prefs.setInt(BurnProofKey, 0);
    } else {
        prefs.setInt(BurnProofKey, 1);
        placeKnob(onPos);
    }
}

const WorldStoreRules& SportsStoreManager::rules() const { return SportsRules; }
DataController* SportsStoreManager::record() const { return SportsGameplayDataManager::_sportsGameManager.get(); }

void SportsStoreManager::NextButtonClick() {
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayBgMusic();
    // Time scale is global to the engine, so a slowed or stopped level would carry over into the
    // next screen without this.
    eng::engine().time.timeScale = 1;
    // The message is set before loading begins, so it is in place when the next screen comes up.
    MyConstants::message = "ShowStore";
    // For a scene named Arena at level 4 this gives "Arena Level4: Next Button Clicked". The same
    // text goes to both analytics services.
    const std::string event = eng::engine().scenes().activeName() + " Level" +
                              std::to_string(MyConstants::CurrentLevel) + ": Next Button Clicked";
    eng::AppAnalytics::logEvent(event);
    socialEvent(event);
    if (UIcontroller* ui = UIcontroller::_uiController.get())
        ui->Loadingon("SportsStore");
    else
        eng::logWarning(object().path(), ": no UI hub to load SportsStore through");
}

const WorldStoreRules& GourmetStoreManager::rules() const { return GourmetRules; }
DataController* GourmetStoreManager::record() const { return GourmetDataManager::gourmetDataManager.get(); }

// ---- fields ----

namespace {

// Registers the members inherited from the shared base under the concrete class's builder. The
// strings are the names the fields are known by, so they must stay in step with the data that uses
// them.
template <class T> void describeWorldFields(eng::TypeBuilder<T>& t) {
    t.field("ScrollObj", &T::ScrollObj);
    t.field("recomended", &T::recomended);
    t.field("posSet", &T::posSet);
}

// The diner and the gourmet store declare these members separately, with no common base for them.
// The template matches them by name, so a rename in one class alone would stop it compiling.
template <class T> void describeSwitchFields(eng::TypeBuilder<T>& t) {
    t.field("enableBtn", &T::enableBtn);
    t.field("enableimg", &T::enableimg);
    t.field("on", &T::on);
    t.field("Off", &T::Off);
    t.field("offPos", &T::offPos);
    t.field("onPos", &T::onPos);
}

}  // namespace

void BakeryStoreManager::describe(eng::TypeBuilder<BakeryStoreManager>& t) { describeWorldFields(t); }

void BurgerStoreManager::describe(eng::TypeBuilder<BurgerStoreManager>& t) {
    describeSwitchFields(t);
    describeWorldFields(t);
}

// Adds the button handler by name, which makes this the one store here that registers a method as
// well as fields.
void SportsStoreManager::describe(eng::TypeBuilder<SportsStoreManager>& t) {
    describeWorldFields(t);
    t.method("NextButtonClick", &SportsStoreManager::NextButtonClick);
}

void GourmetStoreManager::describe(eng::TypeBuilder<GourmetStoreManager>& t) {
    describeSwitchFields(t);
    describeWorldFields(t);
}

}  // namespace fk
