// The game's ad moments, one operation each: level won, level lost, pause,
// exit and rewarded video. Applies each moment's rules (ads only from the
// world's third opened level on; the level-end counter that alternates the
// medium rectangle with an after-level pop-up) and logs the moment's
// analytics events. Kept for the whole run; the scene that carries it is
// loaded once.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class AdsController : public eng::Behaviour {
public:
    static constexpr int CompleteSlot = 1;
    static constexpr int FailSlot = 2;
    static constexpr int PauseSlot = 3;
    static constexpr int ExitSlot = 4;
    static constexpr int RewardedSlot = 5;

    static inline eng::Ref<AdsController> _ads;

    void SHOW_ON_SUCCESS();
    void SHOW_ON_FAIL();
    void SHOW_ON_PAUSE_AD();
    void SHOW_ON_EXIT();
    void SHOW_REWARDED();
    // Moments without an ad.
    void SHOW_MAINMENU_AD() {}
    void SHOW_LOADING_1_AD() {}
    void SHOW_LOADING_2_AD() {}

    void awake() override;
    void start() override;

private:
    // Shows the level-end ads once the world has more than two opened levels.
    static void levelEnd(int slot);
};

}  // namespace fk
