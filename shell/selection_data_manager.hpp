// The world card of the globe. A tap on a world slot opens the card of an
// owned world (its stars, customers, tasks, upgrades and interior bonuses, and
// its daily-earnings chest with countdown and claim), the lock card of any
// other world (its unlock level, or once unlocked its price and a buy button),
// or the coming-soon card of a slot without a world. The world buttons set
// the world identifier and the card's title.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/particles.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/timer.hpp"

namespace fk {

class DataController;
class _SelectionManager;

// The owned card's figures, worked out from a world's record.
struct WorldCardFigures {
    static constexpr int Levels = 40;
    static constexpr int Tasks = 25;
    static constexpr int KitchenUpgrades = 46;
    static constexpr int InteriorUpgrades = 24;

    float bar1 = 0, bar2 = 0, bar3 = 0, bar4 = 0;  // levels at 1, 2, 3 stars and without
    int remaining = 0;
    float taskbar = 0, storebar = 0, interiorbar = 0;
    std::string taskPercentage, storeUpdates, interiorUpdates;
    float coinsBar = 0, timeBar = 0, extraClientBar = 0, tipAmountBar = 0, waitingBar = 0, tipTimeBar = 0;

    static WorldCardFigures of(const DataController& record);
    // part / whole, 0 when the whole is not above 0.
    static float share(float part, float whole);
};

class SelectionDataManager : public eng::Behaviour {
public:
    static constexpr const char* CelebrityKey = "CelebrityTutorial";
    static constexpr int CelebrityFromLevel = 20;
    // The world purchase in progress, kept until both files are written.
    static constexpr const char* PurchaseFile = "WorldPurchase.dat";

    eng::Ref<eng::Object> Popup;      // the card of an owned world
    eng::Ref<eng::Object> lockPopup;  // the card of a world not owned
    eng::Ref<eng::Object> box1;
    eng::Ref<eng::Object> box2;
    eng::Ref<eng::Object> box3;
    std::vector<eng::Ref<eng::Object>> discriptions;
    eng::Ref<eng::Object> unclockat;
    eng::Ref<eng::Object> buybtn;
    eng::Ref<eng::Object> COINSREQ;
    eng::Ref<eng::Object> GEMSREQ;
    eng::Ref<eng::Text> upgradeCost;
    eng::Ref<eng::Text> RequiredGEms;
    eng::Ref<eng::Object> claimbtn;
    eng::Ref<eng::Text> timerText;
    eng::Ref<eng::Text> claimtext;
    eng::Ref<eng::Image> timeryellowbar;
    std::vector<eng::Ref<Timer>> timer;
    eng::Ref<eng::ParticleSystem> claimParticle;
    eng::Ref<eng::Text> PrevDayEarning;
    eng::Ref<eng::Text> TotalCustomerServed;
    eng::Ref<eng::Text> TotalBurgerServed;
    eng::Ref<eng::Text> totalSausageServed;
    eng::Ref<eng::Text> Total1star;
    eng::Ref<eng::Text> Total2stars;
    eng::Ref<eng::Text> Total3stars;
    eng::Ref<eng::Text> remaining;
    eng::Ref<eng::Text> taskPercentage;
    eng::Ref<eng::Text> storeUpdates;
    eng::Ref<eng::Text> interiorUpdates;
    eng::Ref<eng::Text> DirtyItems;
    eng::Ref<eng::Image> bar1;
    eng::Ref<eng::Image> bar2;
    eng::Ref<eng::Image> bar3;
    eng::Ref<eng::Image> bar4;
    eng::Ref<eng::Image> taskbar;
    eng::Ref<eng::Image> storebar;
    eng::Ref<eng::Image> interiorbar;
    eng::Ref<eng::Image> midBox1Bar1;
    eng::Ref<eng::Image> midboxbar2;
    eng::Ref<eng::Image> midboxbar3;
    eng::Ref<eng::Image> midboxbar4;
    eng::Ref<eng::Image> midboxbar5;
    eng::Ref<eng::Image> midboxbar6;
    eng::Ref<eng::Text> headerText;
    eng::Ref<eng::Object> tutorial;  // the globe's first-run tutorial
    eng::Ref<eng::Object> celebrityRecomendation;
    eng::Ref<eng::Object> CommingSoonPopup;
    eng::Ref<_SelectionManager> SelectionManager;
    int currentId = 0;
    bool startTimer = false;
    int siblingIndex = 0;
    bool tutorialon = false;

    void SetWorld(const std::string& name);
    void SetHeader(const std::string& name);
    // Opens the card of world slot id.
    void OnClick(int id);
    void OnClickClaim();
    void UnlockClicked();
    void OnClickCross();  // closes the lock card
    void OnclickCross();  // closes the owned card

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<SelectionDataManager>& t);

private:
    eng::Button* claimButton() const;
    bool fillCard(int id);
    void fillOwnedCard(const DataController& record);
    void fillLockCard(int id, const DataController& record, const std::string& status);
    void showChest(bool ready);
    // Completes a world purchase that a crash interrupted.
    static void finishInterruptedPurchase();
};

}  // namespace fk
