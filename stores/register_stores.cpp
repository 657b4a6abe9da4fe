/*
 * Makes the stores' behaviour types known to the engine registry under string names, giving a base
 * type or a start order where one is needed, and lists the fields of a store item by name.
 * Registration is a single pass that also hooks the store screen's refresh to the wallet texts.
 * The two start numbers place the screen ahead of the pictures.
 */
#include "stores/register_stores.hpp"

#include "platform/core/types.hpp"
#include "stores/interior_item.hpp"
#include "stores/interior_store_manager.hpp"
#include "stores/kitchen_upgrade_file.hpp"
#include "stores/slot_machine.hpp"
#include "stores/store_manager.hpp"
#include "stores/store_screen_manager.hpp"
#include "stores/upgrade_markers.hpp"
#include "stores/vegas_slots.hpp"
#include "stores/world_interior_stores.hpp"
#include "state/wallet_texts.hpp"
#include "stores/world_kitchen_stores.hpp"

namespace fk {

namespace {
// Has to stay below PicturesStart if the screen is to start before the pictures. Types added
// without a number take the registry's default.
constexpr int ScreenStart = 10;
// After the stores whose levels the pictures follow.
constexpr int PicturesStart = 20;
}  // namespace

// The strings are the names by which the fields are known outside the C++ code, so renaming a
// member should leave its string as it is.
void StoreItem::describe(eng::FieldList<StoreItem>& f) {
    f.field("prefabObj", &StoreItem::prefabObj);
    f.field("ticks", &StoreItem::ticks);
    f.field("RewardedXp", &StoreItem::RewardedXp);
    f.field("RequiredGems", &StoreItem::RequiredGems);
    f.field("StoreImgs", &StoreItem::StoreImgs);
    f.field("SequenceUpdateType", &StoreItem::SequenceUpdateType);
    f.field("upgradeCost", &StoreItem::upgradeCost);
    f.field("TotalUpdates", &StoreItem::TotalUpdates);
    f.field("upgrade1TaskId", &StoreItem::upgrade1TaskId);
    f.field("upgrade3TaskId", &StoreItem::upgrade3TaskId);
    f.field("upgrade2TaskId", &StoreItem::upgrade2TaskId);
    f.field("seen", &StoreItem::seen);
    f.field("newImg", &StoreItem::newImg);
    f.field("recommend", &StoreItem::recommend);
    f.field("lockImg", &StoreItem::lockImg);
    f.field("ScrollPos", &StoreItem::ScrollPos);
    f.field("unlocksat", &StoreItem::unlocksat);
    f.field("itemType", &StoreItem::itemType);
}

void registerStoresTypes() {
    eng::Registry& r = eng::registry();
    r.add<KitchenUpgradeFile>("KitchenUpgradeFile");
    r.add<StoreManager>("StoreManager");
    // The second template argument names the base type. StoreManager itself is added just before
    // the four world stores that build on it.
    r.add<BakeryStoreManager, StoreManager>("BakeryStoreManager");
    r.add<BurgerStoreManager, StoreManager>("BurgerStoreManager");
    r.add<SportsStoreManager, StoreManager>("SportsStoreManager");
    r.add<GourmetStoreManager, StoreManager>("GourmetStoreManager");
    // After the wallet, the records and the stores it reads.
    r.add<StoreScreenManager>("StoreScreenManager", ScreenStart);
    // Hooked up once along with the types, rather than each time a store screen starts.
    WalletTexts::listen("store screen", &StoreScreenManager::refreshWallet);
    r.add<InteriorStoreManager>("InteriorStoreManager");
    r.add<WorldInteriorStoreManager, InteriorStoreManager>("WorldInteriorStoreManager");
    r.add<BurgerInteriorStoreManager, WorldInteriorStoreManager>("BurgerInteriorStoreManager");
    r.add<SportsInteriorStoreManager, WorldInteriorStoreManager>("SportsInteriorStoreManager");
    r.add<KitchenInteriorItemDetail>("KitchenInteriorItemDetail");
    r.add<InteriorTimer, Timer>("InteriorTimer");
    // Starts at 20, after the screen's 10, because its picture follows levels that the stores must
    // have loaded by then.
    r.add<_SetIconImage>("_SetIconImage", PicturesStart);
    r.add<NewImages>("NewImages");
    r.add<scrollClick, eng::ScrollRect>("scrollClick");
    r.add<_VegasSlots>("_VegasSlots");
    r.add<SlotMachine>("SlotMachine");
}

}  // namespace fk
