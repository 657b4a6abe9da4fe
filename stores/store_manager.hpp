// The kitchen-upgrade store pop-up of a world's store screen: a list of the
// world's kitchen items split into tabs, a detail panel showing what the next
// level of the selected item changes, and the upgrade button that buys it with
// coins (and gems for some levels) and pays experience. A purchase raises the
// item's level in MyConstants::IngredientCount, marks it in DirtyIngredients and
// rewrites its entry of "StoreData.dat"; the next level played reads it.
//
// Base of the four world stores, which name their file element, pick the item
// each tab selects and keep their own bookkeeping through the virtual hooks.
// The file side lives in a KitchenUpgradeFile kept for the whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/particles.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "stores/kitchen_upgrade_file.hpp"
#include "stores/store_item.hpp"

namespace fk {

class CurrencyController;

class StoreManager : public eng::Behaviour {
public:
    // 0 until the first kitchen purchase, then 1.
    static constexpr const char* StoreTutorialKey = "StoreTutorial";

    // Detail panel.
    eng::Ref<eng::Image> sp;
    eng::Ref<eng::Text> CoinsBefore;
    eng::Ref<eng::Text> CoinsUpdated;
    eng::Ref<eng::Text> xpEarned;
    eng::Ref<eng::Text> namee;
    eng::Ref<eng::Text> timeBefore;
    eng::Ref<eng::Text> timeUpdated;
    eng::Ref<eng::Text> DishBefore;
    eng::Ref<eng::Text> DishUpdated;
    eng::Ref<eng::Text> UpgradeCost;
    eng::Ref<eng::Text> Alldone;
    eng::Ref<eng::Text> RequiredGemsText;
    eng::Ref<eng::Text> currentCupcakeCount;
    eng::Ref<eng::Object> timeTag;
    eng::Ref<eng::Object> interiortag;
    eng::Ref<eng::Object> storetag;
    eng::Ref<eng::Object> kitchnScroller;
    eng::Ref<eng::Object> interiorScroller;
    eng::Ref<eng::Object> scroller;  // the list content whose size follows the tab
    eng::Ref<eng::Object> coinsTag;
    eng::Ref<eng::Object> DishTag;
    eng::Ref<eng::Object> xptrail;
    eng::Ref<eng::Object> outOfCoins;
    eng::Ref<eng::Object> nocoin;
    eng::Ref<eng::Object> nogem;
    eng::Ref<eng::Object> nocoin_gem;
    eng::Ref<eng::Object> specialTag;
    eng::Ref<eng::Object> spEnableBtn;  // the special machine's switch
    eng::Ref<eng::Object> reqgem;       // the gem price group

    std::vector<StoreItem> storeItems;
    eng::Color itemTextDefaultColor{229.f / 255.f, 229.f / 255.f, 229.f / 255.f, 1};
    eng::Color itemTextSelectedColor{1, 224.f / 255.f, 109.f / 255.f, 1};
    eng::Ref<eng::Object> Recomend;
    eng::Ref<eng::ParticleSystem> updatedone;
    eng::Ref<eng::Button> UpgradeBtn;
    eng::Ref<eng::Object> refillButon;
    eng::Ref<eng::Object> buttons;  // parent of the item buttons
    eng::Ref<eng::Object> xpAnim;   // the experience fly-in, copied per purchase
    eng::Ref<eng::Object> xpAnimParent;

    std::string Filename = KitchenUpgradeFile::DefaultFilename;
    eng::Sprite pressed;
    eng::Sprite normal;
    // The store screen; reached by method name ("levelUP", "loadData").
    eng::Ref<eng::Object> _storescreenManager;
    int updates = 0;       // level of the selected item when it was selected
    int currentItem = -1;  // selected list position, -1 for none
    std::string xmlFilePath;
    std::string ElementName;
    // The store tutorial; advanced by method name ("UpdateCount").
    eng::Ref<eng::Object> tutorial;
    bool updateClick = false;  // a purchase is being processed
    eng::Ref<eng::Object> xpAnimClone;
    std::vector<int> scrollPos;
    std::vector<int> recomendedList;  // list positions, in order of preference
    bool NOT_FROM_BUTTON = false;     // the next selection takes its position from its argument
    int levelno = 0;                  // the experience level the store last saw
    int totalbutton = 0;

    // The run-wide file side; null until the world store has started.
    KitchenUpgradeFile* upgradeFile() const { return file_.get(); }
    bool inProgress() const { return file_ && file_->inProgress(); }

    // File side (kept in the run-wide KitchenUpgradeFile).
    void LoadDetails();
    void Savetask();
    void UpdateCount(int id);
    void ResetAll();

    // Controls.
    void OnCLick(int id);
    void UpdateClick();
    void Show_Food();
    void Show_Appliances();
    void Show_other();
    void Show_All();
    void OnClick_interiorTab();
    void reset_item();
    void DestroyClone();

    // World hooks, empty here.
    virtual void OnClickRefill() {}
    virtual void OnClickExtraWork(int id) {}
    virtual void UpdateExtraWork(int CurrentItem) {}
    virtual void ResetExtraWork() {}
    virtual void OnClickSpecialMachine() {}

    static void describe(eng::TypeBuilder<StoreManager>& t);

protected:
    virtual void OnClickTab(const std::string& tabname) {}

    // Binds this store to its world's kept file and loads it (set-up step of the worlds).
    void bindFile();
    // The selected item, null when none (or out of the list).
    StoreItem* selectedItem();
    // The item's level in the upgrade table, within 0..TotalUpdates.
    static int levelOf(const StoreItem& item, int position);
    // The item button at a list position.
    eng::Object* itemButton(int position) const;
    static void showTicks(const StoreItem& item, int count);
    static std::string localized(const std::string& key, eng::Text* text);

private:
    void showTab(const std::string& name, const StoreItem::ItemType* only);
    void showLevel(const StoreItem& item);
    void showFullyUpgraded(const StoreItem& item, int position);
    void buy(StoreItem& item, CurrencyController& wallet);
    void pullSeenFlags();
    void pushSeenFlags();

    eng::Ref<KitchenUpgradeFile> file_;
};

}  // namespace fk
