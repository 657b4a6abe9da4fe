// The four worlds' kitchen stores. Each sets up its list when the store screen
// starts (file element, locks, badges, tick marks, the scroll to the first
// unseen item, the recommendation), picks the item each tab selects, and keeps
// the world's progress record and upgrade tasks after a purchase. The diner
// also switches its burn-proof grill; the diner, the bakery and the stadium
// refill their dessert stock for a gem.
//
// Each class publishes the store that started last in its static; that reads
// empty once the store screen is gone, while the store's file side stays in
// lastVisitFile(), through which a level reports the upgrades it has shown.
#pragma once

#include <string>

#include "platform/draw/sprite.hpp"
#include "stores/store_manager.hpp"

namespace fk {

class DataController;

// What differs between the worlds' stores.
struct WorldStoreRules {
    enum class Badges { LastThree, Recommendation, None };
    enum class Refill { None, AddEight, SetToEight };
    enum class Interior { None, Burger, Sports };
    struct Tab {
        int select = -1;    // position selected, -1: none
        bool move = false;  // the list moves to y
        float y = 0;
    };

    const char* element;
    Badges badges;
    bool setUpThroughAppliances;  // Show_Appliances first, then position 0 once the tutorial is done
    Tab food, appliances, other;
    Interior interior;
    int refillPosition;  // -1: no refill
    Refill refill;
    const char* refillAppEvent;  // null: no events
    bool resetSetsElement;
    bool resetTotalUpdates;
};

// The shared set-up and bookkeeping of the four world stores.
class WorldStoreManager : public StoreManager {
public:
    eng::Ref<eng::Object> ScrollObj;  // the scrolled content of the item list
    bool recomended = false;
    bool posSet = false;  // the list has already been scrolled to an unseen item

    void start() override;
    void OnClickExtraWork(int id) override;
    void UpdateExtraWork(int CurrentItem) override;
    void ResetExtraWork() override;
    void OnClickRefill() override;

protected:
    virtual const WorldStoreRules& rules() const = 0;
    virtual DataController* record() const = 0;
    virtual void publish() = 0;
    virtual void beforeSetUp() {}
    void OnClickTab(const std::string& tabname) override;

private:
    void setUpItem(StoreItem& item, int position, eng::Object& button, int levelCount, size_t badgeChildren);
    void recommend(int levelCount);
    void select(int position);
    void openInterior();
};

class BakeryStoreManager : public WorldStoreManager {
public:
    static inline eng::Ref<BakeryStoreManager> _bakeryStoreManager;
    static KitchenUpgradeFile* lastVisitFile() { return KitchenUpgradeFile::find("BakeryStore"); }
    static void describe(eng::TypeBuilder<BakeryStoreManager>& t);

protected:
    const WorldStoreRules& rules() const override;
    DataController* record() const override;
    void publish() override { _bakeryStoreManager = this; }
};

class BurgerStoreManager : public WorldStoreManager {
public:
    static constexpr const char* BurnProofKey = "City1BurnProof";
    static inline eng::Ref<BurgerStoreManager> _burgerStoreManager;
    static KitchenUpgradeFile* lastVisitFile() { return KitchenUpgradeFile::find("BurgerStore"); }

    eng::Ref<eng::Image> enableBtn;  // the knob of the burn-proof switch
    eng::Ref<eng::Image> enableimg;
    eng::Sprite on;
    eng::Sprite Off;
    int offPos = 0;
    int onPos = 0;

    void OnClickSpecialMachine() override;
    static void describe(eng::TypeBuilder<BurgerStoreManager>& t);

protected:
    const WorldStoreRules& rules() const override;
    DataController* record() const override;
    void publish() override { _burgerStoreManager = this; }
    void beforeSetUp() override;

private:
    void placeKnob(int x);
};

class SportsStoreManager : public WorldStoreManager {
public:
    static inline eng::Ref<SportsStoreManager> _sportsStoreManager;
    static KitchenUpgradeFile* lastVisitFile() { return KitchenUpgradeFile::find("SportsStore"); }

    // Back to the stadium's store screen with the kitchen store open.
    void NextButtonClick();
    static void describe(eng::TypeBuilder<SportsStoreManager>& t);

protected:
    const WorldStoreRules& rules() const override;
    DataController* record() const override;
    void publish() override { _sportsStoreManager = this; }
};

// Its switch fields are laid out like the diner's but carry no behaviour.
class GourmetStoreManager : public WorldStoreManager {
public:
    static inline eng::Ref<GourmetStoreManager> _gourmetStoreManager;
    static KitchenUpgradeFile* lastVisitFile() { return KitchenUpgradeFile::find("GourmetStore"); }

    eng::Ref<eng::Image> enableBtn;
    eng::Ref<eng::Image> enableimg;
    eng::Sprite on;
    eng::Sprite Off;
    int offPos = 0;
    int onPos = 0;

    static void describe(eng::TypeBuilder<GourmetStoreManager>& t);

protected:
    const WorldStoreRules& rules() const override;
    DataController* record() const override;
    void publish() override { _gourmetStoreManager = this; }
};

}  // namespace fk
