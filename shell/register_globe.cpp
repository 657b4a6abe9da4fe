// Registers the behaviour types of the globe and the level map.
#include "shell/register_globe.hpp"

#include "platform/core/types.hpp"
#include "shell/assets_loading_script.hpp"
#include "shell/globe_rotation.hpp"
#include "shell/level_decorations.hpp"
#include "shell/level_manager.hpp"
#include "shell/selection_data_manager.hpp"
#include "shell/selection_manager.hpp"
#include "shell/selection_tutorial.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

void registerGlobeTypes() {
    // The flag outlives the call and is set before the first add, so a second call returns at
    // once: no name is added twice here and the wallet listener below is hooked up only once.
    static bool done = false;
    if (done) return;
    done = true;
    eng::Registry& r = eng::registry();
    r.add<_SelectionManager>("_SelectionManager");
    // Hooked up alongside the types, under the same flag, so that the globe's wallet display has
    // its listener before any screen is used.
    WalletTexts::listen("globe", &_SelectionManager::refreshWallet);
    r.add<_SelectionTutorial>("_SelectionTutorial");
    r.add<GlobeRotation>("GlobeRotation");
    r.add<GlobeSlotButton>("GlobeSlotButton");
    r.add<SelectionDataManager>("SelectionDataManager");
    r.add<_LevelManager>("_LevelManager");
    r.add<_animtionController>("_animtionController");
    r.add<characterSpriteChange>("characterSpriteChange");
    r.add<AssetsLoadingScript>("AssetsLoadingScript");
    // AssetsLoadingScript, named as the second type here and in the next two lines, is itself
    // added just above.
    r.add<AssetsLoadingScriptBakery, AssetsLoadingScript>("AssetsLoadingScriptBakery");
    r.add<AssetLoadingScriptSports, AssetsLoadingScript>("AssetLoadingScriptSports");
    r.add<AssetsLoadingScriptSteak, AssetsLoadingScript>("AssetsLoadingScriptSteak");
}

}  // namespace fk
