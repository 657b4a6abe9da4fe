// The scene's UI hub: the pause flag that the game's own logic reads
// (spawning, patience, cooking, the level clock and taps stand still while it
// is set), pop-up opening and closing, the out-of-money pop-up, the spending
// and claim effects, hints, the language switch and scene changes through the
// loading overlay. One per screen scene, published in _uiController.
//
// The operations are bound to buttons in the scenes, most with the pop-up
// they act on as the argument; most play the standard button click.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/particles.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"
#include "state/loading.hpp"

namespace fk {

class UIcontroller : public eng::Behaviour {
public:
    // Empty once the scene's hub is gone.
    static inline eng::Ref<UIcontroller> _uiController;
    // Level-end ad moments counted over the whole run.
    static inline int attemptNumber = 0;

    bool GamePause = false;
    // Sibling index of the pop-up opened last through the hub; closing puts the
    // pop-up back there. Holds one index: a second opening overwrites it.
    int count = 0;
    eng::Ref<eng::Text> hintText;
    eng::Ref<eng::Object> hintBox;
    // Glows on the achievement and task buttons; a scene may have neither.
    eng::Ref<eng::Object> achivementRAys;
    eng::Ref<eng::Object> taskRays;
    // The "NotClaimedText" badge, found by name when the hub starts; empty when
    // the scene has none.
    eng::Ref<eng::Object> notClaimedTask;
    eng::Ref<eng::Object> outOfCoins;
    eng::Ref<eng::Object> nocoin;
    eng::Ref<eng::Object> nogem;
    eng::Ref<eng::Object> noboth;
    eng::Ref<eng::ParticleSystem> coinDeduction;
    eng::Ref<eng::ParticleSystem> GemDeduction;
    eng::Ref<eng::ParticleSystem> coin;
    eng::Ref<eng::ParticleSystem> xp;
    eng::Ref<eng::Object> topbar;
    std::vector<eng::Ref<eng::Object>> afterLevelPopups;
    // The loading overlay, found when the hub starts.
    eng::Ref<fk::loading> loading;

    // Pop-ups.
    void OnClick(eng::Object* popup);       // shows it on top and pauses
    void OnCLick(eng::Object* popup);       // shows it on top; the pause is left alone
    void OnClickCross(eng::Object* popup);  // scales it to 0 (it stays active) and resumes
    void OnClose(eng::Object* popup);       // hides it; resumes unless it is "Setting"
    void OnClickCasino(eng::Object* popup);
    void OnClickTab(eng::Object* toOpen);
    void OnClickHint(const std::string& hint);
    void OnClickHomeButton();
    void OnClickAchivementBtn();
    void OnClickTaskManagerBtn();

    // The out-of-money pop-up with the panel for what is short.
    void NoMoney_Popup(int reqcoins, int reqgems);

    // Effects.
    void PlayCoinDedudtion();
    void PlayGemsDedudtion();
    void PlayClaimAnimation();

    // Loads the shipped language table `filename` and reloads the scene in it.
    void OnClickLanguage(const std::string& filename);
    // Changes to the scene `name` through the loading overlay.
    void Loadingon(const std::string& name);

    // The glows on the achievement and task buttons follow the unclaimed counts.
    void checkForRays();
    void checkForTaskRays();
    // Runs the glow checks on the scene's hub, when there is one.
    static void refreshRays();
    static void refreshTaskRays();

    void awake() override;
    void start() override;

    static void describe(eng::TypeBuilder<UIcontroller>& t);

private:
    void click() const;
    static bool hasPopup(const eng::Object* popup, const char* operation);
    static void setScale(eng::Object& o, float s);
};

}  // namespace fk
