// Registers the game's behaviour types, folder by folder, in build order.
#include "game_register.hpp"

#include "kitchen/register_kitchen.hpp"
#include "kitchen/worlds/register_burger_bakery.hpp"
#include "kitchen/worlds/register_sports_gourmet.hpp"
#include "platform/register_platform.hpp"
#include "shell/register_shell.hpp"
#include "state/register_state.hpp"
#include "stores/register_stores.hpp"

namespace fk {

// Calls the platform's registration and then each game folder's, in a fixed order. The static flag
// is set before the first of them, so even a call made during registration returns at once.
void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registerPlatformTypes();
    registerStateTypes();
    registerKitchenTypes();
    registerBurgerBakeryTypes();
    registerSportsGourmetTypes();
    registerShellTypes();
    registerStoresTypes();
}

}  // namespace fk
