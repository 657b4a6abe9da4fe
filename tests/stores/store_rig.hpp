// A world's kitchen store built on the progress sample screen (wallet, the
// four world records, achievements and tasks from the real content), with a
// save folder of its own. Items are given as a table; each gets an item
// button laid out like the real pop-up's: label, ticks, lock cover (with its
// unlock-level text), new-item badge, recommendation badge.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "state/task_manager.hpp"
#include "state/ui_controller.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "support/engine_test.hpp"

namespace store_tests {

using Seq = fk::StoreItem::SequenceType;
using Kind = fk::StoreItem::ItemType;

// Describes one upgradable item. The lists cost, gems, xp and seq have one entry per level, while
// coins, timer and dishes also hold the value before the first upgrade, so they need total + 1
// entries. The defaults fit one level: cost {100} beside coins {10, 12}. build() copies the lists
// as they are without comparing lengths, so a test that changes total must resize them too.
struct ItemSpec {
    int total = 1;
    std::vector<int> cost{100};
    std::vector<int> gems{-1};
    std::vector<int> xp{5};
    std::vector<Seq> seq{Seq::Coins};
    std::vector<int> coins{10, 12};
    std::vector<int> timer{0, 0};
    std::vector<int> dishes{1, 1};
    int unlockAt = 1;
    Kind type = Kind::Food;
    bool special = false;
    bool seen = false;
    std::vector<std::string> task1, task2, task3;
    int scrollPos = 0;
};

// A Coins item of `levels` levels costing 100, 200, ... with no gem price.
inline ItemSpec coinItem(int levels, Kind type = Kind::Food) {
    ItemSpec s;
    s.total = levels;
    // The defaults already hold the entries of a one-level item, so they are emptied first.
    // Otherwise coinItem(2) would get costs {100, 100, 200} instead of {100, 200}.
    s.cost.clear();
    s.gems.clear();
    s.xp.clear();
    s.seq.clear();
    s.coins.clear();
    s.timer.clear();
    s.dishes.clear();
    for (int i = 0; i < levels; ++i) {
        s.cost.push_back(100 * (i + 1));
        s.gems.push_back(-1);
        s.xp.push_back(5);
        s.seq.push_back(Seq::Coins);
    }
    // Runs once more than the loop above, because an upgrade's gain is the difference between two
    // neighbouring values. Two levels give coins {10, 12, 14}, that is +2 for each level.
    for (int i = 0; i <= levels; ++i) {
        s.coins.push_back(10 + 2 * i);
        s.timer.push_back(0);
        s.dishes.push_back(1);
    }
    s.type = type;
    return s;
}

// Save folders, the run's constants and the saved-game options, as the state tests have them.
using state_tests::ConstantsGuard;
using state_tests::savedIn;
using state_tests::TempFolder;

// Replaces whatever the file held. Binary mode keeps line ends exactly as given on every platform.
inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// One "Ingredient" of a world element as it is on disk.
struct Entry {
    // The attributes stay as raw text, so a comparison also catches spelling on disk, such as
    // "False" against "false". A missing Seen is recorded as "-" to tell it from an empty one.
    std::string id, seen, level, dirty;
    bool operator==(const Entry&) const = default;
};

// Lets googletest print entries readably when a comparison of them fails.
inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{ID " << e.id << ", Seen " << e.seen << ", UpgradeCount " << e.level << ", IsDirty " << e.dirty
               << "}";
}

// The entries of `element` in "StoreData.dat"; nullopt when the file or the element is missing.
inline std::optional<std::vector<Entry>> entriesOf(const std::filesystem::path& file, const std::string& element) {
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(file);
    // Any status other than Loaded ends here, so a file that exists but can't be parsed gives
    // nullopt as well.
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return std::nullopt;
    pugi::xml_node e = loaded.document.root().child(element.c_str());
    if (!e) return std::nullopt;
    std::vector<Entry> out;
    // Keeps document order. ID, UpgradeCount and IsDirty read as empty text when absent. An
    // element without Ingredient children gives an empty vector, which is different from nullopt.
    for (pugi::xml_node i : e.children("Ingredient"))
        out.push_back({i.attribute("ID").value(), i.attribute("Seen") ? i.attribute("Seen").value() : "-",
                       i.attribute("UpgradeCount").value(), i.attribute("IsDirty").value()});
    return out;
}

// Stands in for the store screen and the store tutorial, which are reached by method name.
class ScreenProbe : public eng::Behaviour {
public:
    int levelUps = 0, walletRefreshes = 0, tutorialSteps = 0;
    void levelUP() { ++levelUps; }
    void loadData() { ++walletRefreshes; }
    void UpdateCount() { ++tutorialSteps; }
    // The names given here are the ones a call by method name looks up, so they must keep the
    // exact spelling the callers use, including the capitals of levelUP.
    static void describe(eng::TypeBuilder<ScreenProbe>& t) {
        t.method("levelUP", &ScreenProbe::levelUP);
        t.method("loadData", &ScreenProbe::loadData);
        t.method("UpdateCount", &ScreenProbe::UpdateCount);
    }
    static void registerOnce() {
        // A function-local static is initialised on the first call only, so the type enters the
        // registry once per process although every rig's constructor comes through here.
        static bool done = [] {
            eng::registry().add<ScreenProbe>("StoreTestScreenProbe");
            return true;
        }();
        (void)done;
    }
};

// Holds one running engine and one store under test. A test constructs the rig, sets money or
// constants, calls build(), then taps items and reads texts, levels or saved entries. Member order
// matters: the driver is given the folder's path, and since members are destroyed in reverse, it
// goes before the folder and before the constants guard. The raw pointers refer to objects of that
// engine and don't own them.
template <class Store> struct StoreRig {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d{savedIn(folder.path())};
    Store* store = nullptr;
    ScreenProbe* screen = nullptr;
    // Both lists are indexed by item position from 0, while ids count from 1: buttons[0] belongs
    // to the item with Id 1.
    std::vector<eng::Object*> buttons;
    std::vector<eng::Object*> itemRecords;

    StoreRig() {
        testing_support::registerTestTypes();
        ScreenProbe::registerOnce();
        EXPECT_TRUE(d.loadScene("ProgressSample"));
        d.step(2);
        // Set once the scene has started and before any store exists. A test of another world has
        // to overwrite it between constructing the rig and calling build().
        fk::MyConstants::CurrentWorld = "City1";
    }

    // Dereferences the published controller directly, so it may be used only after the constructor
    // has loaded the scene that provides it.
    fk::CurrencyController& wallet() { return *fk::CurrencyController::_currencyController.get(); }

    void setMoney(int coins, int gems) {
        wallet().TotalCurrency(coins);
        wallet().TotalGems(gems);
    }

    // Builds the pop-up with these items; it starts on the next step unless told not to.
    Store& build(const std::vector<ItemSpec>& items, bool startNow = true) {
        // Everything is wired before the engine takes a step, because the store starts on the next
        // one and must find its references set. With startNow false the caller can still alter the
        // store or write a save file, and then steps the driver itself. Call build() once per rig:
        // buttons and itemRecords are appended to, so after a second call position 0 would still
        // mean the first pop-up's button.
        eng::Object* root = eng::createObject("Store");
        eng::Object* records = eng::createObject("Records", root);
        eng::Object* list = eng::createObject("Buttons", root);
        eng::Object* scroll = eng::createObject("Scroll", root);
        scroll->add<eng::RectTransform>();
        // A single probe plays both the store screen and the tutorial. The two roles stay
        // distinguishable because each method has its own counter.
        screen = eng::createObject("Screen", root)->add<ScreenProbe>();
        store = root->add<Store>();
        store->buttons = list;
        store->scroller = scroll;
        store->ScrollObj = scroll;
        store->_storescreenManager = &screen->object();
        store->tutorial = &screen->object();
        auto text = [&](const char* name) { return eng::createObject(name, root)->add<eng::Text>(); };
        auto group = [&](const char* name) { return eng::createObject(name, root); };
        store->sp = eng::createObject("Picture", root)->add<eng::Image>();
        store->CoinsBefore = text("CoinsBefore");
        store->CoinsUpdated = text("CoinsUpdated");
        store->xpEarned = text("Xp");
        store->namee = text("Name");
        store->timeBefore = text("TimeBefore");
        store->timeUpdated = text("TimeUpdated");
        store->DishBefore = text("DishBefore");
        store->DishUpdated = text("DishUpdated");
        store->UpgradeCost = text("Cost");
        store->Alldone = text("AllDone");
        store->Alldone->object().setActive(false);
        store->RequiredGemsText = text("Gems");
        store->currentCupcakeCount = text("Cupcakes");
        store->timeTag = group("TimeTag");
        store->coinsTag = group("CoinsTag");
        store->DishTag = group("DishTag");
        store->specialTag = group("SpecialTag");
        store->spEnableBtn = group("Switch");
        store->reqgem = group("GemGroup");
        store->storetag = group("StoreTag");
        store->kitchnScroller = group("KitchenScroller");
        store->refillButon = group("Refill");
        store->xpAnim = group("XpFly");
        store->xpAnimParent = group("XpParent");
        store->UpgradeBtn = eng::createObject("Upgrade", root)->add<eng::Button>();

        for (size_t i = 0; i < items.size(); ++i) {
            const ItemSpec& s = items[i];
            eng::Object* rec = eng::createObject("Item" + std::to_string(i + 1), records);
            auto* detail = rec->add<fk::_IngredientDetail>();
            detail->Id(static_cast<int>(i) + 1);
            detail->Name = "ITEM_" + std::to_string(i + 1);
            detail->CoinsGet = s.coins;
            detail->Timer = s.timer;
            detail->Dishes = s.dishes;
            detail->UnlockAt = s.unlockAt;
            detail->isspecial = s.special;
            itemRecords.push_back(rec);

            // The children are created in a fixed order: label 0, ticks 1, lock 2, new badge 3,
            // recommendation 4, and inside the lock the icon comes before the level text. Code
            // that looks children up by index depends on this order.
            eng::Object* b = eng::createObject("B" + std::to_string(i), list);
            b->add<eng::Button>();
            eng::createObject("Label", b)->add<eng::Text>();
            eng::Object* ticks = eng::createObject("Ticks", b);
            eng::Object* lock = eng::createObject("Lock", b);
            lock->add<eng::Image>();
            eng::createObject("Icon", lock);
            auto* unlock = eng::createObject("Level", lock)->add<eng::Text>();
            auto* fresh = eng::createObject("New", b)->add<eng::Image>();
            fresh->object().setActive(false);
            auto* rcm = eng::createObject("Rec", b)->add<eng::Image>();
            buttons.push_back(b);

            fk::StoreItem item;
            item.prefabObj = detail;
            // One hidden tick per level, so an item of three levels gets T0 to T2 and a visible
            // tick can only come from the store.
            for (int t = 0; t < s.total; ++t) {
                eng::Object* tick = eng::createObject("T" + std::to_string(t), ticks);
                tick->setActive(false);
                item.ticks.push_back(tick);
            }
            item.RewardedXp = s.xp;
            item.RequiredGems = s.gems;
            item.SequenceUpdateType = s.seq;
            item.upgradeCost = s.cost;
            item.TotalUpdates = s.total;
            item.upgrade1TaskId = s.task1;
            item.upgrade2TaskId = s.task2;
            item.upgrade3TaskId = s.task3;
            item.seen = s.seen;
            item.ScrollPos = s.scrollPos;
            item.itemType = s.type;
            // The worlds that take no badges from the buttons have them set here.
            item.newImg = fresh;
            item.lockImg = lock->get<eng::Image>();
            item.recommend = rcm;
            item.unlocksat = unlock;
            store->storeItems.push_back(item);
        }
        if (startNow) d.step(2);
        return *store;
    }

    const std::filesystem::path file() const { return folder.path() / "StoreData.dat"; }
    std::optional<std::vector<Entry>> entries(const std::string& element) const { return entriesOf(file(), element); }

    // Taps the item button at `position` as the player does.
    void tapItem(int position) {
        // Every button calls OnCLick with the same argument 0, so the sender is what tells the
        // store which item was tapped. The scope has to last until the call returns.
        eng::ui::SenderScope sender(buttons[static_cast<size_t>(position)]);
        store->OnCLick(0);
    }

    // Looks at the object's own flag only, so it can be true under an inactive parent. An empty
    // reference counts as not shown.
    bool shown(const eng::Ref<eng::Object>& o) const { return o && o->activeSelf(); }
    // Returns "?" for a missing reference, so that it can't pass for an empty text.
    std::string text(const eng::Ref<eng::Text>& t) const { return t ? t->text : std::string("?"); }
    // Takes the item's id, not its position. at() throws for an id without an entry, where
    // operator[] would quietly insert a level of 0.
    int level(int id) const { return fk::MyConstants::IngredientCount.at(id); }
};

}  // namespace store_tests
