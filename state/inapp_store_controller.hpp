// The shop pop-up (a coin tab and a gem tab, each with a free video button
// locked for a cooldown after it has paid) and the dispatcher of every
// rewarded-video reward. A request stores the kind of reward and asks the ad
// service for a video; when a video has been watched to the end the ad
// service calls back and the kind stored last is paid:
//   "rewardGems"    1 gem, the gem button's cooldown restarts, gem fly-in
//   "rewardCoins"   20 coins, the coin button's cooldown restarts, coin fly-in
//   "reward2Gems"   2 gems
//   "rewardCoins2X" the level's coins again, through the level controller
// A skipped or failed video pays nothing and leaves the kind stored.
//
// One per scene that shows the shop or asks for videos; the object is the
// pop-up, which starts closed.
#pragma once

#include <functional>
#include <string>

#include "platform/draw/sprite.hpp"
#include "platform/ui/controls.hpp"
#include "state/timer.hpp"

namespace fk {

class AdsManager;

class InappStoreController : public eng::Behaviour {
public:
    static inline eng::Ref<InappStoreController> _instance;
    // The kind of reward of the video asked for last; empty once paid.
    static inline std::string videoResult;
    // Pays a finished doubling video on the scene's level controller; false
    // when the scene has none. Set by the kitchen when its types register.
    static inline std::function<bool()> payDoubledLevelCoins;

    // The scene's shop: the published one, else one found among hidden objects.
    static InappStoreController* current();

    eng::Ref<eng::Button> coinButton;
    eng::Ref<eng::Button> gemButton;
    eng::Sprite pressed;
    eng::Sprite normal;
    eng::Ref<eng::Object> coinpopup;
    eng::Ref<eng::Object> gempopup;
    eng::Ref<eng::Button> rewardedGem;
    eng::Ref<eng::Button> rewardedCoin;
    eng::Ref<Timer> gemtimer;
    eng::Ref<Timer> cointimer;
    eng::Ref<eng::Object> coins;  // fly-in templates
    eng::Ref<eng::Object> gems;
    eng::Ref<eng::Object> topbarcoin;  // wallet bar icons the fly-ins go to
    eng::Ref<eng::Object> topbargem;
    eng::Ref<eng::Object> currentbuttn;
    eng::Ref<eng::Object> cointrail;
    eng::Ref<eng::Object> gemtrail;

    void SHOW_REWARDED(const std::string& videoResultSTR);
    // Asks for a video without a kind of reward.
    void ShowAd_Time();
    void OnClick(const std::string& type);
    void CurrentBtn(eng::Object* btn);
    void CoinsInapp();
    void GemsInapp();
    void AfterCoinsAnim();
    void CheckRewardedAvailibility() {}

    void start() override;

    static void describe(eng::TypeBuilder<InappStoreController>& t);

private:
    // Payment is the ad service's alone: only a watched video pays.
    friend class AdsManager;
    void AdCallbackhanler_time();

    void flyIn(const eng::Ref<eng::Object>& prefab, const eng::Ref<eng::Object>& target, eng::Ref<eng::Object>& trail);
    static void setLook(const eng::Ref<eng::Button>& button, const eng::Sprite& look);
};

}  // namespace fk
