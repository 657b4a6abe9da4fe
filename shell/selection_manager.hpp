// The globe screen "Selection": the wallet texts and experience bar, the
// casino, shop and settings buttons, the 2-gem video, the first-run tutorial,
// and entering the chosen world through the loading overlay.
//
// Published in selectionManager while the screen lives; other screens'
// payments refresh the wallet texts through refreshWallet().
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class _SelectionManager : public eng::Behaviour {
public:
    static constexpr const char* RewardKey = "Rewardd";
    static constexpr int CasinoFromLevel = 4;
    static constexpr int VideoGems = 2;

    // Empty once the globe screen is gone.
    static inline eng::Ref<_SelectionManager> selectionManager;

    eng::Ref<eng::Text> TotalCoins;
    eng::Ref<eng::Text> Totalxp;
    eng::Ref<eng::Text> TotalGems;
    eng::Ref<eng::Text> CurrentLevel;
    eng::Ref<eng::Text> targetXp;
    eng::Ref<eng::Text> AchivementnotClaimed;
    eng::Ref<eng::Image> xpbar;
    std::vector<eng::Ref<eng::Object>> airbaloons;
    eng::Ref<eng::Object> Casino;
    eng::Ref<eng::Object> casinobtn;
    eng::Ref<eng::Object> tutorial;
    eng::Ref<eng::Object> coinStore;
    eng::Ref<eng::Object> GemStore;
    eng::Ref<eng::Object> settingpopup;
    eng::Ref<eng::Object> topbar;
    // The two volume sliders of the settings pop-up; they place their own knobs.
    eng::Ref<eng::Object> setting;
    eng::Ref<eng::Object> setting2;

    // The wallet texts and the experience bar, from the scene's wallet.
    void loadData();
    // Runs loadData on the live globe screen; without one there is nothing to refresh.
    static void refreshWallet();

    // Enters the current world: its scene is the world identifier followed by name.
    void OnClick(const std::string& name);
    void OnClickSetMsg(const std::string& msg);
    void OnClickCasino();
    void OnClickCoinInapp();
    void OnClickGemInapp();
    void OnClickSetting();
    void OnClickRewardedGems();
    void RewardedGems();

    void start() override;
    void onDestroy() override;

    static void describe(eng::TypeBuilder<_SelectionManager>& t);
};

}  // namespace fk
