// The decor stores of the Burger and Sports worlds. Each names its element of
// the interior file, loads it when the store screen starts, publishes itself
// (also in its world's slot, through which the kitchen store's interior tab
// reaches it), refreshes its countdown texts every frame, and keeps the world's
// progress record after a completed upgrade: the bonuses' mirror, the count of
// upgraded decor items not yet seen, and the upgrade tasks. The diner also
// counts its named decor tasks and shows the task tutorial once.
#pragma once

#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"
#include "stores/interior_store_link.hpp"
#include "stores/interior_store_manager.hpp"

namespace fk {

class DataController;

class WorldInteriorStoreManager : public InteriorStoreManager, public InteriorStoreLink {
public:
    static constexpr const char* TaskTutorialKey = "TaskTutorial";

    void start() override;
    void update() override;
    void UpdateDone(int currentt) override;
    void OnSeenDisrtyITem() override;

    // The kitchen store's interior tab.
    void setNotFromButtons(bool on) override { NotFromButtons = on; }
    void OnClickStoreInterior(int id) override { InteriorStoreManager::OnClickStoreInterior(id); }

    static void describe(eng::TypeBuilder<WorldInteriorStoreManager>& t);

protected:
    virtual DataController* worldRecord() const = 0;
    virtual bool diner() const = 0;
    virtual void publish() = 0;
};

class BurgerInteriorStoreManager : public WorldInteriorStoreManager {
public:
    static inline eng::Ref<BurgerInteriorStoreManager> _burgerInteriorStoreManager;
    BurgerInteriorStoreManager() { ElementName = "BurgerStore"; }
    void ResetExtraWork() override;

protected:
    DataController* worldRecord() const override;
    bool diner() const override { return true; }
    void publish() override;
};

class SportsInteriorStoreManager : public WorldInteriorStoreManager {
public:
    static inline eng::Ref<SportsInteriorStoreManager> _sportsInteriorStore;
    SportsInteriorStoreManager() { ElementName = "SportsStore"; }

protected:
    DataController* worldRecord() const override;
    bool diner() const override { return false; }
    void publish() override;
};

}  // namespace fk
