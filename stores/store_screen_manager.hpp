// A world's store screen (the world identifier followed by "Store"): the
// wallet counters and the experience bar, the first-run tutorials, the
// kitchen store opened at once when the previous screen asked for it, the
// level-up pop-up with its counting rewards, the switch between the kitchen
// store and the interior store, and the way back to the globe.
//
// Published in _storeScreenManager while the screen lives; the wallet texts
// follow the game state's "wallet texts changed" notice.
#pragma once

#include <string>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class StoreScreenManager : public eng::Behaviour {
public:
    static constexpr const char* StoreTutorialKey = "StoreTutorial";
    static constexpr const char* InteriorTutorialKey = "StoreInteriorTutorial";
    static constexpr const char* ShowStoreMessage = "ShowStore";
    static constexpr float InteriorSlideX = -1194;

    // Empty once the store screen is gone.
    static inline eng::Ref<StoreScreenManager> _storeScreenManager;

    eng::Ref<eng::Text> coinText;
    eng::Ref<eng::Text> gemsText;
    eng::Ref<eng::Text> xpText;
    eng::Ref<eng::Text> currentLevel;
    eng::Ref<eng::Text> targetxp;
    eng::Ref<eng::Image> xpbar;
    eng::Ref<eng::Text> AchivementnotClaimed;
    eng::Ref<eng::Object> levelUpPopup;
    eng::Ref<eng::Text> experience_No;
    eng::Ref<eng::Text> LevelupCoins;
    eng::Ref<eng::Text> LevelupGem;
    eng::Ref<eng::Object> tutorial;  // the hint while the globe tutorial is not done
    eng::Ref<eng::Object> storeTutorial;
    eng::Ref<eng::Object> storeInteriorTutorial;
    eng::Ref<eng::Object> store;  // the kitchen store panel
    eng::Ref<eng::Object> storebtn;
    eng::Ref<eng::Object> interiorbutton;
    eng::Ref<eng::Object> BurgerInteriorBg;
    // Set in the scene; this class does not use them.
    eng::Ref<eng::Object> storePopup;
    eng::Ref<eng::Object> scroller;
    std::vector<eng::Ref<eng::Object>> stores;
    std::vector<eng::Ref<eng::Object>> interior;

    // The counters and the bar from the scene's wallet.
    void loadData();
    // Runs loadData on the live store screen; without one there is nothing to refresh.
    static void refreshWallet();

    // The level-up pop-up for the wallet's experience level.
    void levelUP();
    // The globe button: back to "Selection" once the kitchen-store tutorial is done.
    void Onclick();
    void OnCLickStoreIcon();
    void OnCLickInteriorIcon();
    // Shows start + count, climbing one per frame for a second first.
    eng::Routine textcounter(int start, int count, eng::Ref<eng::Text> text, bool end);

    // Development shortcuts (bound to buttons only in a development build).
    void OnclickCheat();
    void OnclickCheatGems();
    void OnclickCheatxp();
    void REsetCLick();

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void describe(eng::TypeBuilder<StoreScreenManager>& t);

private:
    eng::Routine interiorSlide();
    static void advance(const eng::Ref<eng::Object>& steps);
};

}  // namespace fk
