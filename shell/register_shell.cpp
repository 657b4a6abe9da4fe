// Registers the behaviour types of the application shell.
#include "shell/register_shell.hpp"

#include "platform/core/types.hpp"
#include "shell/checkdepedency.hpp"
#include "shell/consent_script.hpp"
#include "shell/daily_rewards.hpp"
#include "shell/main_menu_manager.hpp"
#include "shell/main_menu_scene_manager.hpp"
#include "shell/pause.hpp"
#include "shell/redeem_code_manager.hpp"
#include "shell/register_globe.hpp"
#include "shell/settings_panel.hpp"
#include "shell/splash_manager.hpp"

namespace fk {

void registerShellTypes() {
    // Set before the first add and kept for the life of the program, so a repeated call leaves the
    // registry as it is, whichever part of the program makes it.
    static bool done = false;
    if (done) return;
    done = true;
    eng::registry().add<SplashManager>("SplashManager");
    eng::registry().add<ConsentScript>("ConsentScript");
    // The second type argument ties ConsentScript1 to ConsentScript, which has its own entry on
    // the line before.
    eng::registry().add<ConsentScript1, ConsentScript>("ConsentScript1");
    eng::registry().add<checkdepedency>("checkdepedency");
    eng::registry().add<MainMenuSceneManager>("MainMenuSceneManager");
    eng::registry().add<_MainMenuManager>("_MainMenuManager");
    eng::registry().add<Pause>("Pause");
    eng::registry().add<Exit>("Exit");
    eng::registry().add<setting>("setting");
    eng::registry().add<EmailUs>("EmailUs");
    eng::registry().add<DailyRewards>("DailyRewards");
    eng::registry().add<DailyRewardsInterface>("DailyRewardsInterface");
    eng::registry().add<DailyRewardUI>("DailyRewardUI");
    eng::registry().add<IntegrationDailyRewards>("IntegrationDailyRewards");
    eng::registry().add<RedeemCodeManager>("RedeemCodeManager");
    eng::registry().add<DropDownWorkAround>("DropDownWorkAround");
    // The globe types have a flag of their own, so this works whether or not they were registered
    // earlier. One call to registerShellTypes therefore covers both groups.
    registerGlobeTypes();
}

}  // namespace fk
