/*
 * Runs a world's kitchen store panel: tabs filter the item buttons, a tap selects an item and
 * shows its next level, and the upgrade button buys that level. Levels live in the shared
 * MyConstants tables under id = list position + 1, while seen flags are copied to the kept file
 * object before it loads or saves, and copied back after a full load or save. A purchase charges
 * the wallet, raises the level in the table, queues the file write and then selects the item again
 * to redraw the panel. bindFile has to come first, because without a file the load and save calls
 * do nothing.
 */
#include "stores/store_manager.hpp"

#include <algorithm>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"
#include "state/ui_controller.hpp"

namespace fk {

namespace {

// Optional parts of the panel may be left unset in a scene, so an empty reference is passed over
// here and in setText.
void show(const eng::Ref<eng::Object>& o, bool on) {
    if (o) o->setActive(on);
}

void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// The designers' lists may be shorter than the number of levels, so an index outside the list
// yields the fallback. The sign is tested first because the cast would hide it.
template <class V> V entry(const std::vector<V>& values, int index, V fallback) {
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : fallback;
}

// An item without a prefab, or a level without an entry, reads as 0 in these three helpers.
int timerAt(const StoreItem& item, int level) { return item.prefabObj ? entry(item.prefabObj->Timer, level, 0) : 0; }
int coinsAt(const StoreItem& item, int level) { return item.prefabObj ? entry(item.prefabObj->CoinsGet, level, 0) : 0; }
int dishesAt(const StoreItem& item, int level) { return item.prefabObj ? entry(item.prefabObj->Dishes, level, 0) : 0; }

// A key that was never stored reads as 0, so the tutorial is pending until UpdateClick stores 1.
bool storeTutorialPending() { return eng::engine().prefs().getInt(StoreManager::StoreTutorialKey, 0) == 0; }

void advanceTutorial(const eng::Ref<eng::Object>& tutorial) {
    // The message goes by name to the tutorial object; it is not this class's UpdateCount(int),
    // which queues a save.
    if (tutorial) tutorial->sendMessage("UpdateCount");
}

void socialEvent(const std::string& name) {
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

// Counts an achievement only while it is still open.
void countAchievement(int id, const std::string& label, int amount) {
    AchivementController* a = AchivementController::_achivementController.get();
    if (!a || a->CheckStatus(id, label)) return;
    if (amount == 1)
        a->IncreaseTaskCount(id, label);
    else
        a->IncreaseTaskCountByGivenAmount(id, label, amount);
}

// Clears the purchase flag on every way out of a purchase.
struct PurchaseRunning {
    StoreManager& store;
    eng::Button* itemButton;
    // Raises the flag that makes UpdateClick return early, and blocks the item's button until the
    // guard goes out of scope. A null button is allowed.
    explicit PurchaseRunning(StoreManager& s, eng::Button* b) : store(s), itemButton(b) {
        store.updateClick = true;
        if (itemButton) itemButton->interactable = false;
    }
    ~PurchaseRunning() {
        if (itemButton) itemButton->interactable = true;
        store.updateClick = false;
    }
    // A copy would clear the flag in its own destructor while the purchase was still running.
    PurchaseRunning(const PurchaseRunning&) = delete;
    PurchaseRunning& operator=(const PurchaseRunning&) = delete;
};

}  // namespace

// Without a localization manager the key itself is shown, so the label still has text.
std::string StoreManager::localized(const std::string& key, eng::Text* text) {
    if (LocalizationManager* l = LocalizationManager::instance.get()) return l->GetLocalizedValue(key, text, false);
    return key;
}

eng::Object* StoreManager::itemButton(int position) const {
    if (!buttons || position < 0) return nullptr;
    return buttons->child(static_cast<size_t>(position));
}

// The pointer leads into storeItems, so it holds only as long as that list is not resized.
StoreItem* StoreManager::selectedItem() {
    if (currentItem < 0 || static_cast<size_t>(currentItem) >= storeItems.size()) return nullptr;
    return &storeItems[static_cast<size_t>(currentItem)];
}

// The table is keyed from 1 and the list from 0, so position 4 reads id 5. A missing key counts as
// level 0, and a stored 5 with TotalUpdates 3 counts as 3.
int StoreManager::levelOf(const StoreItem& item, int position) {
    auto it = MyConstants::IngredientCount.find(position + 1);
    int level = it == MyConstants::IngredientCount.end() ? 0 : it->second;
    return std::clamp(level, 0, std::max(item.TotalUpdates, 0));
}

// Turns on the first `count` ticks and leaves the others as they are: level 2 lights ticks 0 and
// 1.
void StoreManager::showTicks(const StoreItem& item, int count) {
    for (int i = 0; i < count && static_cast<size_t>(i) < item.ticks.size(); ++i)
        show(item.ticks[static_cast<size_t>(i)], true);
}

// ---- file side ----

void StoreManager::pushSeenFlags() {
    // The file object may come from an earlier visit, so its name, button count and items are
    // brought up to date before each use. Resizing makes its list match this store's, position for
    // position.
    if (!file_) return;
    file_->Filename = Filename;
    file_->totalbutton = totalbutton;
    file_->items.resize(storeItems.size());
    for (size_t i = 0; i < storeItems.size(); ++i) {
        file_->items[i].seen = storeItems[i].seen;
        file_->items[i].TotalUpdates = storeItems[i].TotalUpdates;
    }
}

// Needed after a load, which puts the flags read from the file into the file object's items, not
// into the store's.
void StoreManager::pullSeenFlags() {
    if (!file_) return;
    xmlFilePath = file_->xmlFilePath;
    for (size_t i = 0; i < storeItems.size() && i < file_->items.size(); ++i) storeItems[i].seen = file_->items[i].seen;
}

// ElementName must be set by now, since it selects both the kept file object and the element it
// reads.
void StoreManager::bindFile() {
    file_ = &KitchenUpgradeFile::forElement(ElementName);
    LoadDetails();
}

// Pushing first matters for the levels as well as the flags: load caps each level at the pushed
// TotalUpdates, and a new file object without items would take in no entries at all.
void StoreManager::LoadDetails() {
    if (!file_) return;
    pushSeenFlags();
    file_->LoadDetails();
    pullSeenFlags();
}

void StoreManager::Savetask() {
    if (!file_) return;
    pushSeenFlags();
    file_->Savetask();
    pullSeenFlags();
}

// Nothing is pulled back here, because writing an entry does not change the seen flags. The flags
// are pushed now so that the queued write finds them.
void StoreManager::UpdateCount(int id) {
    if (!file_) return;
    pushSeenFlags();
    file_->UpdateCount(id);
}

void StoreManager::ResetAll() {
    for (size_t i = 0; i < storeItems.size(); ++i) {
        // The prefab's own id is used where there is one, and the list position + 1 otherwise.
        int id = storeItems[i].prefabObj ? storeItems[i].prefabObj->Id() : static_cast<int>(i) + 1;
        if (auto it = MyConstants::IngredientCount.find(id); it != MyConstants::IngredientCount.end()) it->second = 0;
    }
    ResetExtraWork();
    // Comes last because it writes the levels from the table, which must already be zero.
    Savetask();
}

// ---- tabs ----

void StoreManager::showTab(const std::string& name, const StoreItem::ItemType* only) {
    show(kitchnScroller, true);
    show(storetag, true);
    // The interior parts are switched only in a store that has an interior tab.
    if (interiortag) {
        show(interiortag, false);
        show(interiorScroller, false);
    }
    // Show_All passes an empty name and a null filter: no tab is marked, and the buttons of all
    // items are shown.
    if (!name.empty()) OnClickTab(name);
    int shown = 0;
    for (size_t i = 0; i < storeItems.size(); ++i) {
        eng::Object* button = itemButton(static_cast<int>(i));
        if (!button) continue;
        bool on = !only || storeItems[i].itemType == *only;
        button->setActive(on);
        if (on) ++shown;
    }
    // The content height follows the buttons actually shown, at 104 units each, so five give 520
    // and the scroll range has no empty tail.
    if (scroller)
        if (auto* rect = scroller->get<eng::RectTransform>()) rect->setSize({180.f, 104.f * static_cast<float>(shown)});
}

void StoreManager::Show_Food() {
    const auto type = StoreItem::ItemType::Food;
    showTab("food", &type);
}

void StoreManager::Show_Appliances() {
    const auto type = StoreItem::ItemType::Appliances;
    showTab("appliances", &type);
}

void StoreManager::Show_other() {
    // Unlike the food and appliances tabs, this one drops the selection, so nothing can be bought
    // until an item is tapped.
    reset_item();
    const auto type = StoreItem::ItemType::other;
    showTab("other", &type);
}

void StoreManager::Show_All() { showTab("", nullptr); }

// The mirror image of showTab: the kitchen list and tag go off, and the interior ones come on.
void StoreManager::OnClick_interiorTab() {
    reset_item();
    show(kitchnScroller, false);
    OnClickTab("interior");
    show(storetag, false);
    show(interiortag, true);
    show(interiorScroller, true);
}

void StoreManager::reset_item() {
    // With -1, selectedItem returns null and UpdateClick stops before any charge.
    currentItem = -1;
    setText(namee, "");
}

// ---- selection ----

void StoreManager::OnCLick(int id) {
    if (storeTutorialPending()) advanceTutorial(tutorial);
    // For a real tap the sender's place among its siblings replaces the argument, so the buttons
    // must be in the order of storeItems. buy() sets NOT_FROM_BUTTON because the sender would then
    // be the upgrade button; the flag serves one call and is cleared.
    if (!NOT_FROM_BUTTON)
        if (eng::Object* sender = eng::ui::currentSender()) id = sender->siblingIndex();
    NOT_FROM_BUTTON = false;
    if (id < 0 || static_cast<size_t>(id) >= storeItems.size()) {
        eng::logWarning(object().path(), ": no store item at position ", id);
        reset_item();
        return;
    }

    // Runs before currentItem changes, so the previous selection can still be read there.
    OnClickExtraWork(id);
    currentItem = id;
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayTapSound();
    if (Alldone) Alldone->object().setActive(false);

    // All items go back to the unselected look first, so the one chosen before needs no separate
    // handling.
    for (size_t i = 0; i < storeItems.size(); ++i) {
        if (storeItems[i].recommend) storeItems[i].recommend->object().setActive(true);
        if (eng::Object* button = itemButton(static_cast<int>(i)))
            if (eng::Object* label = button->child(0))
                if (auto* text = label->get<eng::Text>()) text->color = itemTextDefaultColor;
    }
    StoreItem& item = storeItems[static_cast<size_t>(id)];
    if (item.recommend) item.recommend->object().setActive(false);
    if (eng::Object* button = itemButton(id))
        if (eng::Object* label = button->child(0))
            if (auto* text = label->get<eng::Text>()) text->color = itemTextSelectedColor;

    // Kept in a member because showLevel reads its level from here instead of receiving it.
    updates = levelOf(item, id);
    if (UpgradeBtn) UpgradeBtn->interactable = true;
    if (sp) {
        // The picture index is the owned level itself: level 0 uses the first, and a fully
        // upgraded item with three levels uses the fourth.
        sp->setSprite(entry(item.StoreImgs, updates, eng::Sprite{}));
        sp->SetNativeSize();
        // Shown once there is a picture: an image without one would draw a blank square.
        sp->setEnabled(!sp->picture.empty());
    }
    // The price row (experience, coins, gems) waits for a choice: before one it
    // would show its pictures without figures.
    if (xpEarned && xpEarned->object().parent()) xpEarned->object().parent()->setActive(true);
    // With TotalUpdates 3, levels 0 to 2 show the next purchase and level 3 shows the finished
    // state.
    if (updates < item.TotalUpdates)
        showLevel(item);
    else
        showFullyUpgraded(item, id);
    showTicks(item, updates);
}

// Lists of prices and rewards are read at the current level, because entry n describes the step
// from n to n + 1. The before and after figures come from levels n and n + 1.
void StoreManager::showLevel(const StoreItem& item) {
    const std::string name = item.prefabObj ? item.prefabObj->Name : std::string();
    setText(namee, localized(name, namee.get()));
    setText(xpEarned, "+" + std::to_string(entry(item.RewardedXp, updates, 0)));
    setText(UpgradeCost, std::to_string(entry(item.upgradeCost, updates, 0)));
    // -1 stands for no gem price, whether the designer entered it or the list is too short, and
    // hides the gem figure. A price of 0 is shown.
    int gems = entry(item.RequiredGems, updates, -1);
    show(reqgem, gems != -1);
    if (gems != -1) setText(RequiredGemsText, std::to_string(gems));

    using T = StoreItem::SequenceType;
    T type = entry(item.SequenceUpdateType, updates, T::Dish);
    // The kinds overlap: DishTime turns on both time and dish, CoinDish both coins and dish, and a
    // missing kind falls back to dish.
    bool time = type == T::Time || type == T::DishTime;
    bool coins = type == T::Coins || type == T::CoinDish;
    bool dish = type == T::DishTime || type == T::Dish || type == T::CoinDish;
    show(timeTag, time);
    show(coinsTag, coins);
    show(DishTag, dish);
    show(specialTag, type == T::Special);
    if (time) {
        setText(timeBefore, std::to_string(timerAt(item, updates)));
        // Three levels need four figures in the prefab's list; when the last is missing, the panel
        // shows 0.
        setText(timeUpdated, std::to_string(timerAt(item, updates + 1)));
    }
    if (coins) {
        setText(CoinsBefore, std::to_string(coinsAt(item, updates)));
        setText(CoinsUpdated, std::to_string(coinsAt(item, updates + 1)));
    }
    if (dish) {
        setText(DishBefore, std::to_string(dishesAt(item, updates)));
        setText(DishUpdated, std::to_string(dishesAt(item, updates + 1)));
    }
    if (type == T::Special) {
        // Reported each time the panel shows such a level, including when buy() selects the item
        // again after a purchase.
        eng::CustomAnalytics::customEvent("SpecialMachinedTapped");
        const std::string event = "SpecialMachinedTapped " + MyConstants::CurrentWorld + "-Store";
        eng::AppAnalytics::logEvent(event);
        socialEvent(event);
    }
}

void StoreManager::showFullyUpgraded(const StoreItem& item, int position) {
    show(coinsTag, false);
    show(timeTag, false);
    show(DishTag, false);
    bool special = item.prefabObj && item.prefabObj->isspecial;
    show(specialTag, special);
    // The item is at its last level here, so the level can be 0 only if it has no levels to buy.
    if (special) show(spEnableBtn, levelOf(item, position) != 0);
    const std::string name = item.prefabObj ? item.prefabObj->Name : std::string();
    setText(namee, localized(name, namee.get()));
    setText(UpgradeCost, "0");
    setText(RequiredGemsText, "0");
    setText(xpEarned, "0");
    if (UpgradeBtn) UpgradeBtn->interactable = false;
}

// ---- buying ----

void StoreManager::UpdateClick() {
    if (storeTutorialPending()) {
        // Stored on the first press of the upgrade button, whether or not the purchase goes
        // through.
        eng::engine().prefs().setInt(StoreTutorialKey, 1);
        advanceTutorial(tutorial);
    }
    eng::CustomAnalytics::customEvent("UpdateClicked");
    eng::AppAnalytics::logEvent("UpdateClicked " + MyConstants::CurrentWorld + "-StoreUpdate");
    socialEvent("UpdateClicked " + MyConstants::CurrentWorld + "-Store");

    // Nothing to buy: no selection, the last level already owned, a purchase under way.
    StoreItem* item = selectedItem();
    if (updateClick || !item) return;
    const int id = currentItem + 1;
    const int n = levelOf(*item, currentItem);
    // The key must exist, because buy() writes through operator[], which would otherwise add a new
    // id to the table.
    if (n >= item->TotalUpdates || !MyConstants::IngredientCount.contains(id)) return;
    // buy() indexes both lists without a test, so this check has to come first. At level 2 with
    // two prices, index 2 is past the end and the purchase stops.
    if (static_cast<size_t>(n) >= item->upgradeCost.size() || static_cast<size_t>(n) >= item->RequiredGems.size()) {
        eng::logWarning(object().path(), ": store item ", id, " has no price for level ", n + 1);
        return;
    }
    // Charging needs the scene's wallet; without one the purchase stops here.
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (!wallet) {
        eng::logWarning(object().path(), ": no wallet in the scene; nothing bought");
        return;
    }
    const int cost = item->upgradeCost[static_cast<size_t>(n)];
    const int gems = item->RequiredGems[static_cast<size_t>(n)];
    // A gem price of -1 passes for any total of zero or more, so an item without a gem price
    // depends on coins alone.
    if (wallet->TotalCurrency() >= cost && wallet->TotalGems() >= gems) {
        buy(*item, *wallet);
        return;
    }
    if (UIcontroller* ui = UIcontroller::_uiController.get()) ui->NoMoney_Popup(cost, gems);
}

// Relies on the checks in UpdateClick: a valid selection, a level below the last, prices for it
// and a key in the table. The position is copied at the start, so the later steps do not depend on
// currentItem.
void StoreManager::buy(StoreItem& item, CurrencyController& wallet) {
    const int position = currentItem;
    const int id = position + 1;
    const int n = levelOf(item, position);
    const int cost = item.upgradeCost[static_cast<size_t>(n)];
    const int gems = item.RequiredGems[static_cast<size_t>(n)];
    eng::Object* buttonObject = itemButton(position);
    // Lives to the end of the function, so the flag and the button are reset after the panel has
    // been redrawn.
    PurchaseRunning running(*this, buttonObject ? buttonObject->get<eng::Button>() : nullptr);
    if (item.newImg) item.newImg->object().setActive(false);

    // The same name reads the total without an argument and sets it with one.
    wallet.TotalCurrency(wallet.TotalCurrency() - cost);
    wallet.Totalxp(wallet.Totalxp() + entry(item.RewardedXp, n, 0));
    UIcontroller* ui = UIcontroller::_uiController.get();
    if (ui) ui->PlayCoinDedudtion();
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayUpgradeSound();
    if (xpAnim) {
        // A purchase within a second of the last one replaces its fly-in.
        cancelInvoke("DestroyClone");
        // With the timer cancelled, the old clone has to be removed by hand before its reference
        // is overwritten below.
        DestroyClone();
        eng::Object* clone = eng::instantiate(*xpAnim, xpAnimParent ? xpAnimParent.get() : nullptr);
        clone->setLocalScale({1, 1, 1});
        clone->setActive(true);  // the pop-up keeps its original hidden
        xpAnimClone = clone;
    }
    // Both 0 and -1 mean there is nothing to take, and -1 must not reach SpendGems.
    if (gems > 0) {
        wallet.SpendGems(gems);
        if (ui) ui->PlayGemsDedudtion();
    }
    // Saved before loading, so that the load does not work from the figures before the purchase.
    wallet.SaveDetails();
    wallet.LoadDetails();
    // levelno holds the last level announced, so each rise is reported once; a jump from 4 to 6
    // sends one message.
    if (wallet.CurrentExperienceLevel > levelno) {
        if (_storescreenManager) _storescreenManager->sendMessage("levelUP");
        levelno = wallet.CurrentExperienceLevel;
        DestroyClone();
    }
    countAchievement(26, "Fully Upgrade a Kitchen", 1);
    // The coins spent are the amount counted: a cost of 250 adds 250 to each of the two ids that
    // is still open.
    countAchievement(7, "investor", cost);
    countAchievement(22, "investor", cost);
    if (_storescreenManager) _storescreenManager->sendMessage("loadData");

    // The table has to change before UpdateCount and OnCLick, which lead to the file and the panel
    // being filled from it.
    MyConstants::IngredientCount[id] = n + 1;  // the key is known to be there
    if (auto dirty = MyConstants::DirtyIngredients.find(id); dirty != MyConstants::DirtyIngredients.end())
        dirty->second = true;
    UpdateCount(id);
    if (updatedone) updatedone->Play();

    UpdateExtraWork(position);
    // Makes OnCLick use the position passed in, so the bought item stays selected and shows its
    // new level.
    NOT_FROM_BUTTON = true;
    OnCLick(position);
    // Has to follow OnCLick, which hides the Alldone sign on each selection. Buying from level 2
    // with TotalUpdates 3 gets here and lights all three ticks.
    if (n + 1 == item.TotalUpdates) {
        if (Alldone) Alldone->object().setActive(true);
        if (UpgradeBtn) UpgradeBtn->interactable = false;
        showTicks(item, n + 1);
    }
    if (item.recommend) item.recommend->setEnabled(false);
    // Gives the fly-in one second. The call goes by name so that the next purchase can cancel it.
    invoke("DestroyClone", 1.f);
}

// Clearing the reference lets this be called again without harm; the timer and buy() may both call
// it for the same clone.
void StoreManager::DestroyClone() {
    if (xpAnimClone) eng::destroy(xpAnimClone.get());
    xpAnimClone.reset();
}

// Names the fields and methods that scene data, buttons and timed calls can reach. A method called
// by name has to be listed here, and its string must match the one the caller uses.
void StoreManager::describe(eng::TypeBuilder<StoreManager>& t) {
    t.field("sp", &StoreManager::sp);
    t.field("CoinsBefore", &StoreManager::CoinsBefore);
    t.field("CoinsUpdated", &StoreManager::CoinsUpdated);
    t.field("xpEarned", &StoreManager::xpEarned);
    t.field("namee", &StoreManager::namee);
    t.field("timeBefore", &StoreManager::timeBefore);
    t.field("timeUpdated", &StoreManager::timeUpdated);
    t.field("DishBefore", &StoreManager::DishBefore);
    t.field("DishUpdated", &StoreManager::DishUpdated);
    t.field("UpgradeCost", &StoreManager::UpgradeCost);
    t.field("Alldone", &StoreManager::Alldone);
    t.field("RequiredGemsText", &StoreManager::RequiredGemsText);
    t.field("currentCupcakeCount", &StoreManager::currentCupcakeCount);
    t.field("timeTag", &StoreManager::timeTag);
    t.field("interiortag", &StoreManager::interiortag);
    t.field("storetag", &StoreManager::storetag);
    t.field("kitchnScroller", &StoreManager::kitchnScroller);
    t.field("interiorScroller", &StoreManager::interiorScroller);
    t.field("scroller", &StoreManager::scroller);
    t.field("coinsTag", &StoreManager::coinsTag);
    t.field("DishTag", &StoreManager::DishTag);
    t.field("xptrail", &StoreManager::xptrail);
    t.field("outOfCoins", &StoreManager::outOfCoins);
    t.field("nocoin", &StoreManager::nocoin);
    t.field("nogem", &StoreManager::nogem);
    t.field("nocoin_gem", &StoreManager::nocoin_gem);
    t.field("specialTag", &StoreManager::specialTag);
    t.field("spEnableBtn", &StoreManager::spEnableBtn);
    t.field("reqgem", &StoreManager::reqgem);
    t.field("storeItems", &StoreManager::storeItems);
    t.field("itemTextDefaultColor", &StoreManager::itemTextDefaultColor);
    t.field("itemTextSelectedColor", &StoreManager::itemTextSelectedColor);
    t.field("Recomend", &StoreManager::Recomend);
    t.field("updatedone", &StoreManager::updatedone);
    t.field("UpgradeBtn", &StoreManager::UpgradeBtn);
    t.field("refillButon", &StoreManager::refillButon);
    t.field("buttons", &StoreManager::buttons);
    t.field("xpAnim", &StoreManager::xpAnim);
    t.field("xpAnimParent", &StoreManager::xpAnimParent);
    t.saveFileField("Filename", &StoreManager::Filename);
    t.field("pressed", &StoreManager::pressed);
    t.field("normal", &StoreManager::normal);
    t.field("_storescreenManager", &StoreManager::_storescreenManager);
    t.field("tutorial", &StoreManager::tutorial);
    t.field("scrollPos", &StoreManager::scrollPos);
    t.field("recomendedList", &StoreManager::recomendedList);
    t.method("OnCLick", &StoreManager::OnCLick);
    t.method("UpdateClick", &StoreManager::UpdateClick);
    t.method("Show_Food", &StoreManager::Show_Food);
    t.method("Show_Appliances", &StoreManager::Show_Appliances);
    t.method("Show_other", &StoreManager::Show_other);
    t.method("Show_All", &StoreManager::Show_All);
    t.method("OnClick_interiorTab", &StoreManager::OnClick_interiorTab);
    t.method("OnClickRefill", &StoreManager::OnClickRefill);
    t.method("OnClickSpecialMachine", &StoreManager::OnClickSpecialMachine);
#ifdef FK_DEVELOPMENT_BUILD
    t.method("ResetAll", &StoreManager::ResetAll);  // a development shortcut
#endif
    // Listed because buy() schedules and cancels it under this name.
    t.method("DestroyClone", &StoreManager::DestroyClone);
    t.method("LoadDetails", &StoreManager::LoadDetails);
    t.method("Savetask", &StoreManager::Savetask);
    t.method("UpdateCount", &StoreManager::UpdateCount);
}

}  // namespace fk
