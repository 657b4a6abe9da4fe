// The decor (interior) store of the Burger and Sports store screens: its decor
// items' levels live in MyConstants::InteriorIngredientCount and in the interior
// file, and each completed upgrade raises the customer bonuses its item names
// (extra tips, patience, extra customers, a longer tip window), which the store
// publishes into MyConstants for play to read.
//
// File: root "item"; one element per world ("BurgerStore", "SportsStore") with
// one "Items" entry per decor record ("ID", "UpgradeCount", "isDirty") and then
// "OverAllDetails" ("Tips", "WaitingTime", "ExtraClient", "TipTime",
// "TotalUpgrades"). Entries are matched to records by order.
//
// Base of the two world decor stores, which add their bookkeeping through the
// virtual hooks.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/particles.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class KitchenInteriorItemDetail;
class InteriorTimer;
class scrollClick;

// One decor item of the store's list; the record at list position p belongs to
// the decor object whose Id is p + 1. Arrays by level: entry n is the upgrade
// from level n (StoreImgs: the look at level n, 0 to 3).
struct InteriorItem {
    eng::Ref<KitchenInteriorItemDetail> prefabObj;
    std::vector<int> RewardedXp;
    std::vector<int> RequiredGems;
    std::vector<eng::Sprite> StoreImgs;
    bool increaseTime = false;
    bool increaseTip = false;
    bool increaseClient = false;
    bool IncreaseTipTime = false;
    int tipAmount = 0;
    int TimeAmount = 0;
    float tipTime = 0;
    std::vector<eng::Ref<eng::Object>> tick;
    std::vector<int> upgradeCost;
    int TotalUpdates = 3;
    std::vector<std::string> upgrade1TaskId;
    std::vector<std::string> upgrade3TaskId;
    std::vector<std::string> upgrade2TaskId;
    eng::Ref<InteriorTimer> timer;

    // Refreshes the look of the decor object.
    void SetLayout();
    // The list's blink of tick i while the record's countdown runs.
    void OnOffStore(int i);

    static void describe(eng::FieldList<InteriorItem>& f);
};

class InteriorStoreManager : public eng::Behaviour {
public:
    static constexpr const char* DefaultFilename = "DovaRureKitchenInteriorStore.dat";
    // 0 until the first decor upgrade completes, then 1.
    static constexpr const char* TutorialKey = "StoreInteriorTutorial";
    // Highest decor level.
    static constexpr int MaxLevel = 3;
    // Completed upgrades that make 100 %.
    static constexpr int AllUpgrades = 24;

    std::string Filename = DefaultFilename;
    std::vector<InteriorItem> Items;
    std::string xmlFilePath;
    std::string ElementName;
    int currentItem = -1;  // list position of the selected item
    // The interior tutorial; advanced by method name ("UpdateCount").
    eng::Ref<eng::Object> tutorial;
    eng::Ref<eng::Object> detail;
    eng::Ref<eng::Object> interiorStore;  // the list view
    eng::Ref<eng::ParticleSystem> upgradeParticlesStore;

    // The bars and the text the bonus setters fill.
    eng::Ref<eng::Image> tipbar;
    eng::Ref<eng::Image> waitingTimebar;
    eng::Ref<eng::Image> extraClientBar;
    eng::Ref<eng::Image> TipTimeBar;
    eng::Ref<eng::Image> percentageBar;
    eng::Ref<eng::Text> percentageText;

    // The bonuses; the four customer bonuses are also written into MyConstants.
    int Tip() const { return tip_; }
    void Tip(int value);
    int WaitingTime() const { return waitingtime_; }
    void WaitingTime(int value);
    int ExtraClient() const { return extraClient_; }
    void ExtraClient(int value);
    float TipTime() const { return tiptime_; }
    void TipTime(float value);
    int TotalUpgradeCount() const { return totalupgradeCount_; }
    void TotalUpgradeCount(int value);
    float Percentage() const { return percentage_; }
    void Percentage(float value);

    // The item pop-up: its level ticks, countdown, preview bars (each bar's fill
    // plus what the upgrade adds), texts, picture, buttons and prices.
    std::vector<eng::Ref<eng::Image>> ticks;
    eng::Ref<eng::Object> popUp;
    eng::Ref<eng::Object> timerButton;
    eng::Ref<eng::Image> timeryellowbar;
    eng::Ref<eng::Image> WTgreenbar;
    eng::Ref<eng::Image> TAgreenbar;
    eng::Ref<eng::Image> ECgreenbar;
    eng::Ref<eng::Text> nameText;
    eng::Ref<eng::Text> timerText;
    eng::Ref<eng::Text> speedupText;
    eng::Ref<eng::Image> ItemPopImage;
    eng::Ref<eng::Button> UpgradeBtn;
    eng::Ref<eng::Object> SpeedUpBtn;
    eng::Ref<eng::Text> upgradeCost;
    eng::Ref<eng::Text> upgradeCostGem;
    eng::Ref<eng::Object> TaskTutorial;

    // The list view in the kitchen store's interior tab: one button per record
    // (first child its name, third a text coloured when selected), the selected
    // item's picture, name, bonus tags, prices, countdown and upgrade button.
    eng::Ref<eng::Image> BoxImageStore;
    eng::Sprite normal;
    eng::Sprite pressed;
    eng::Ref<eng::Text> NameStore;
    eng::Ref<eng::Object> TipTimeTAgStore;
    eng::Ref<eng::Object> buttons;
    eng::Ref<eng::Object> TipAmTagStore;
    eng::Ref<eng::Object> CustomerWTTagStore;
    eng::Ref<eng::Object> ExtraClientTagStore;
    eng::Ref<eng::Text> TipTimeTExtStore;
    eng::Ref<eng::Text> TipAmountTextStore;
    eng::Ref<eng::Text> ExtraClientTextStore;
    eng::Ref<eng::Text> CustomerWtTextStore;
    eng::Ref<eng::Text> CostCoinStore;
    eng::Ref<eng::Text> CostGemStore;
    eng::Ref<eng::Text> XpGAinStore;
    eng::Ref<eng::Object> TimerStore;
    eng::Ref<eng::Text> TimerTextStore;
    eng::Ref<eng::Object> UpgradeButtonStore;
    bool NotFromButtons = false;  // the next list selection takes its position from its argument
    eng::Ref<eng::Object> xpAnim;  // the experience fly-in, copied per purchase from the pop-up
    eng::Ref<eng::Object> xpAnimParent;
    eng::Ref<eng::Object> xpAnimClone;
    eng::Color itemTextDefaultColor{229.f / 255.f, 229.f / 255.f, 229.f / 255.f, 1};
    eng::Color itemTextSelectedColor{1, 224.f / 255.f, 109.f / 255.f, 1};

    int levelno = 0;  // the experience level the store last saw
    // The store screen; reached by method name ("levelUP", "loadData").
    eng::Ref<eng::Object> _storescreenManager;

    // The decor view's drag scroller (on the store object's first child), if any.
    scrollClick* decorScroller() const;

    // The level of the record at list position p, 0 when it has none.
    int levelOf(int position) const;

    void start() override { LoadDetails(); }
    void LoadDetails();
    virtual void Savetask();
    virtual void UpdateDone(int currentt) { complete(currentt); }
    void ResetAll();

    // The list: every record's button, ticks and blink; the selected item's
    // picture, countdown and upgrade button.
    void SetButtons();
    // Selects the record of a list button (its position among its siblings), or
    // of the argument when NotFromButtons is set.
    void OnClickStoreInterior(int id);
    // Opens the item pop-up of the selected record, with the upgrade's preview
    // when it can be bought now.
    void PopOpen();
    void PopUpClose();
    void DestroyClone();

    // Buys the next level of the selected record (the pop-up's button).
    void UpdateClick();
    // Buys the next level of the record at list position id (a decor bubble's button).
    void UpdateClickAt(int id);
    // The shared decor bubble's upgrade button: the item it was opened for.
    void UpdateClickSelected() { UpdateClickAt(currentItem); }
    // Finishes the selected record's running countdown for gems.
    void SpeedUpClicked();
    // The gems a speed-up of the selected record costs now (a fraction; 0 when none runs).
    float speedUpPrice() const;

    // World hooks, empty here.
    virtual void ResetExtraWork() {}
    virtual void OnSeenDisrtyITem() {}

    static void describe(eng::TypeBuilder<InteriorStoreManager>& t);

protected:
    // Completes the upgrade; false when there was nothing to complete.
    bool complete(int currentt);
    // Whether the last completion turned its item from seen to unseen.
    bool turnedUnseen_ = false;

    // Shows the bubble of the record's decor object as a tap on it does.
    void refreshBubble(int position);

private:
    InteriorItem* record(int position);
    void showBonusTags(const InteriorItem& r);
    void showItemPicture(eng::Image* image, const InteriorItem& r, int level);
    eng::Routine popUpBlink(int tick);
    eng::RoutineHandle popUpBlink_{};
    bool canBuy(const InteriorItem& record, int level) const;
    void refreshPath();
    void readElement();
    // Turns off the countdowns whose preference keys another countdown also uses.
    void refuseCollidingTimers();

    int tip_ = 0;
    int waitingtime_ = 0;
    int extraClient_ = 0;
    float tiptime_ = 0;
    int totalupgradeCount_ = 0;
    float percentage_ = 0;
};

}  // namespace fk
