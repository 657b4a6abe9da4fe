// The decor store's file and bonuses on disk, and its countdowns on the device
// clock: a first start per world, loading into the shared tables and the four
// customer bonuses, the bounded load, completing an upgrade, resuming a
// countdown after a restart, a speed-up paid just before the game stopped, a
// zero wait and countdown keys that collide.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/particles.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "store_rig.hpp"
#include "stores/interior_item.hpp"
#include "stores/interior_store_manager.hpp"
#include "stores/interior_store_link.hpp"
#include "stores/world_interior_stores.hpp"
#include "stores/upgrade_markers.hpp"
#include "state/currency_controller.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"

using namespace fk;
using state_tests::ConstantsGuard;
using state_tests::savedIn;
using state_tests::TempFolder;
using state_tests::at;
using state_tests::plusSeconds;

namespace {

// Runs the decor store and its countdowns against a temporary folder and a device clock that the
// tests move by hand. The rigs build a store with its records and timers, and two driver steps let
// it start and load its file before a test acts. A purchase pays and starts a countdown, the
// countdown's end calls the store's completion, and that raises the level and bonuses in the
// shared constants and saves them. Those constants are global, so each test holds a guard, and a
// restart is played by destroying the driver, resetting the constants and building a new rig on
// the same folder.
const eng::DateTime Start{2024, 3, 9, 14, 30, 0, 0};

// What one decor record gives when an upgrade completes. The four flags choose which bonuses rise,
// and the waits are in milliseconds, one per level, so the defaults are one, two and three
// minutes.
struct Decor {
    bool tip = false, time = false, client = false, tipWindow = false;
    int tipAmount = 3;
    int timeAmount = 2;
    float tipTime = 0.3f;
    std::vector<float> waits{60000, 120000, 180000};
};

// A decor store with one decor object, record and countdown per entry.
template <class Store = InteriorStoreManager> struct InteriorRigOf {
    Store* store = nullptr;
    std::vector<KitchenInteriorItemDetail*> objects;
    std::vector<InteriorTimer*> timers;
    eng::ParticleSystem* listParticles = nullptr;

    // Builds everything the store reads when it starts, so the object must be complete before the
    // first driver step. The element name chooses the world's part of the file, and the key prefix
    // separates the saved countdowns.
    explicit InteriorRigOf(const std::vector<Decor>& decor, const std::string& element = "BurgerStore",
                           const std::string& keyPrefix = "DecorTest") {
        eng::Object* root = eng::createObject("Interior");
        // This must stay the first child, since the scroller test finds it as child 0 of the
        // store's object.
        eng::createObject("Scroller", root);
        store = root->add<Store>();
        store->ElementName = element;
        store->detail = eng::createObject("Bubble", root);
        store->interiorStore = eng::createObject("List", root);
        listParticles = eng::createObject("ListParticles", root)->add<eng::ParticleSystem>();
        // The effect is kept quiet at the start, so a playing state seen later can come only from
        // a completion.
        listParticles->playOnAwake = false;
        listParticles->Stop();
        store->upgradeParticlesStore = listParticles;
        auto bar = [&](const char* name) { return eng::createObject(name, root)->add<eng::Image>(); };
        store->tipbar = bar("TipBar");
        store->waitingTimebar = bar("WaitBar");
        store->extraClientBar = bar("ClientBar");
        store->TipTimeBar = bar("TipTimeBar");
        store->percentageBar = bar("PercentBar");
        store->percentageText = eng::createObject("Percent", root)->add<eng::Text>();
        eng::Object* room = eng::createObject("Room", root);
        for (size_t i = 0; i < decor.size(); ++i) {
            const Decor& d = decor[i];
            eng::Object* o = eng::createObject("Decor" + std::to_string(i + 1), room);
            o->add<eng::Image>();
            auto* fx = eng::createObject("Sparkle", o)->add<eng::ParticleSystem>();
            fx->playOnAwake = false;
            auto* item = o->add<KitchenInteriorItemDetail>();
            // Ids count from 1 and are the keys of the shared level table, while the timer's item
            // and the store's selection are list positions from 0.
            item->Id = static_cast<int>(i) + 1;
            item->_interiorStoreManager = store;
            auto* timer = eng::createObject("Timer" + std::to_string(i + 1), root)->add<InteriorTimer>();
            // The timer adds digits to its key, such as "2" for the running flag. The underscore
            // keeps the first timer's flag "DecorTest1_2" apart from the key of a twelfth timer,
            // which would otherwise be "DecorTest12" for both.
            timer->KEY = keyPrefix + std::to_string(i + 1) + "_";
            timer->CurrentItem = static_cast<int>(i);
            timer->upgradetime = d.waits;
            timer->_interiorManager = store;
            item->timer = timer;
            InteriorItem record;
            record.prefabObj = item;
            record.increaseTip = d.tip;
            record.increaseTime = d.time;
            record.increaseClient = d.client;
            record.IncreaseTipTime = d.tipWindow;
            record.tipAmount = d.tipAmount;
            record.TimeAmount = d.timeAmount;
            record.tipTime = d.tipTime;
            record.timer = timer;
            // One entry per level in each of the three lists: the first upgrade costs 150 coins,
            // no gems, and rewards 20 experience.
            record.upgradeCost = {150, 400, 800};
            record.RequiredGems = {0, 1, 2};
            record.RewardedXp = {20, 45, 90};
            store->Items.push_back(record);
            objects.push_back(item);
            timers.push_back(timer);
        }
    }
};

using InteriorRig = InteriorRigOf<>;

// The attributes are kept as raw text, so a comparison also sees the spelling, such as "false" for
// a fresh entry and "True" for an upgraded one.
struct ItemEntry {
    std::string id, level, dirty;
    bool operator==(const ItemEntry&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print entries when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const ItemEntry& e) {
    return out << "{" << e.id << ", " << e.level << ", " << e.dirty << "}";
}

struct ElementOnDisk {
    std::vector<ItemEntry> items;
    std::vector<std::string> totals;  // Tips, WaitingTime, ExtraClient, TipTime, TotalUpgrades
    bool totalsLast = false;
};

// Reads the saved file afresh, independent of the store's own loading. A missing element or
// attribute does not throw: pugixml then gives null nodes and empty strings, so the items come
// back empty and the totals as five empty strings.
ElementOnDisk onDisk(const std::filesystem::path& file, const std::string& element) {
    ElementOnDisk out;
    eng::XmlDocument doc = eng::XmlDocument::load(file).document;
    pugi::xml_node e = doc.root().child(element.c_str());
    for (pugi::xml_node i : e.children("Items"))
        out.items.push_back({i.attribute("ID").value(), i.attribute("UpgradeCount").value(), i.attribute("isDirty").value()});
    pugi::xml_node t = e.child("OverAllDetails");
    for (const char* a : {"Tips", "WaitingTime", "ExtraClient", "TipTime", "TotalUpgrades"})
        out.totals.push_back(t.attribute(a).value());
    out.totalsLast = e.last_child() == t;
    return out;
}

std::filesystem::path interiorFile(const TempFolder& f) { return f.path() / InteriorStoreManager::DefaultFilename; }

TEST(InteriorStore, ASecondWorldAppendsItsElementAndStartsFromNothing) {
    ConstantsGuard guard;
    TempFolder folder;
    store_tests::writeText(interiorFile(folder),
                           "<item><BurgerStore><Items ID=\"1\" UpgradeCount=\"2\" isDirty=\"True\" />"
                           "<OverAllDetails Tips=\"4\" WaitingTime=\"6\" ExtraClient=\"1\" TipTime=\"0.3\" "
                           "TotalUpgrades=\"5\" /></BurgerStore></item>");
    eng::TestDriver d(at(folder, Start));
    // The level and tip of the first world are planted in the shared tables, because a store that
    // merely adds its own element would leave them standing for the second world.
    MyConstants::InteriorIngredientCount[1] = 2;  // as the Burger store left them
    MyConstants::TipAmount = 4;
    InteriorRig rig({Decor{}, Decor{}}, "SportsStore");
    d.step(2);

    ElementOnDisk sports = onDisk(interiorFile(folder), "SportsStore");
    EXPECT_EQ(sports.items, (std::vector<ItemEntry>{{"1", "0", "false"}, {"2", "0", "false"}}));
    EXPECT_EQ(sports.totals, (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    EXPECT_TRUE(sports.totalsLast);
    // The first world's entry must come through the save unchanged, with its level and its own
    // spelling of the flag.
    EXPECT_EQ(onDisk(interiorFile(folder), "BurgerStore").items, (std::vector<ItemEntry>{{"1", "2", "True"}}));
    eng::XmlDocument doc = eng::XmlDocument::load(interiorFile(folder)).document;
    EXPECT_STREQ(doc.root().last_child().name(), "SportsStore");
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 0);
    EXPECT_EQ(MyConstants::TipAmount, 0);
}

// The file's bonuses must arrive both in the shared constants and on the bars. The bars fix each
// full scale: 3 tips of 15, 9 of 18 for waiting, 2 of 3 clients, and 0.45 showing as half.
TEST(InteriorStore, LoadingPublishesTheLevelsAndTheFourBonuses) {
    ConstantsGuard guard;
    TempFolder folder;
    store_tests::writeText(interiorFile(folder),
                           "<item><BurgerStore><Items ID=\"1\" UpgradeCount=\"2\" isDirty=\"True\" />"
                           "<Items ID=\"2\" UpgradeCount=\"1\" isDirty=\"False\" />"
                           "<OverAllDetails Tips=\"3\" WaitingTime=\"9\" ExtraClient=\"2\" TipTime=\"0.45\" "
                           "TotalUpgrades=\"6\" /></BurgerStore></item>");
    eng::TestDriver d(at(folder, Start));
    InteriorRig rig({Decor{}, Decor{}});
    d.step(2);

    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 2);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(2), 1);
    EXPECT_TRUE(rig.objects[0]->isDirty);
    EXPECT_FALSE(rig.objects[1]->isDirty);
    EXPECT_EQ(MyConstants::TipAmount, 3);
    EXPECT_FLOAT_EQ(MyConstants::customerPatience, 9);
    EXPECT_EQ(MyConstants::ExtraClient, 2);
    EXPECT_FLOAT_EQ(MyConstants::TipTime, 0.45f);
    EXPECT_FLOAT_EQ(rig.store->tipbar->fillAmount, 3.f / 15.f);
    EXPECT_FLOAT_EQ(rig.store->waitingTimebar->fillAmount, 9.f / 18.f);
    EXPECT_FLOAT_EQ(rig.store->extraClientBar->fillAmount, 2.f / 3.f);
    EXPECT_FLOAT_EQ(rig.store->TipTimeBar->fillAmount, 0.5f);
    // Six upgrades read as 25 percent, so the full scale is 24. It does not depend on the rig,
    // whose two records could reach six levels at most.
    EXPECT_FLOAT_EQ(rig.store->Percentage(), 25);
    EXPECT_FLOAT_EQ(rig.store->percentageBar->fillAmount, 0.25f);
    EXPECT_EQ(rig.store->percentageText->text, "25%");
    // The look of each level: full at level 1 or more, dimmed at 0.
    EXPECT_FLOAT_EQ(rig.objects[0]->object().get<eng::Image>()->color.a, 1);
}

// One malformed list of saved entries and the levels it must load as. The entries carry no ID, so
// they are matched to the records by position.
struct OddLevels {
    const char* name;
    const char* entries;
    std::vector<int> levels;  // ids 1 and 2 after the load
};

class InteriorStoreOddLevels : public ::testing::TestWithParam<OddLevels> {};

TEST_P(InteriorStoreOddLevels, ReadWithinZeroToThreeAndAddNoKey) {
    const OddLevels& c = GetParam();
    ConstantsGuard guard;
    TempFolder folder;
    store_tests::writeText(interiorFile(folder), std::string("<item><BurgerStore>") + c.entries +
                                                     "<OverAllDetails Tips=\"x\" /></BurgerStore></item>");
    eng::TestDriver d(at(folder, Start));
    // A third entry in the file must not spill into this key. In the case with more entries than
    // records that entry says 3, and the value here has to stay 2.
    MyConstants::InteriorIngredientCount[3] = 2;  // not one of this store's records
    InteriorRig rig({Decor{}, Decor{}});
    d.step(2);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), c.levels[0]);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(2), c.levels[1]);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(3), 2);
    // The table holds its 26 keys before the load, so a larger size would mean that a bad entry
    // had inserted a new one.
    EXPECT_EQ(MyConstants::InteriorIngredientCount.size(), 26u);
    // The saved tip total is the text "x", which has to read as 0 and not stop the load.
    EXPECT_EQ(MyConstants::TipAmount, 0);
}

// The generator turns each case's name into the test's suffix, so the names must be unique and
// made of letters, digits or underscores. Levels outside the range are pulled to its ends: 9
// becomes 3 and -4 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, InteriorStoreOddLevels,
    ::testing::Values(
        OddLevels{"Unparsable", "<Items UpgradeCount=\"two\" /><Items UpgradeCount=\"\" />", {0, 0}},
        OddLevels{"AboveTheLast", "<Items UpgradeCount=\"9\" /><Items UpgradeCount=\"3\" />", {3, 3}},
        OddLevels{"Negative", "<Items UpgradeCount=\"-4\" /><Items UpgradeCount=\"1\" />", {0, 1}},
        OddLevels{"MoreEntriesThanRecords",
                  "<Items UpgradeCount=\"1\" /><Items UpgradeCount=\"2\" /><Items UpgradeCount=\"3\" />", {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InteriorStore, ACompletionRaisesEachBonusItsRecordNamesAndSaves) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    Decor all;
    all.tip = all.time = all.client = all.tipWindow = true;
    Decor tipOnly;
    tipOnly.tip = true;
    InteriorRig rig({all, tipOnly});
    d.step(2);
    // A countdown can end while the player looks at another item, so the completed index and the
    // selection are deliberately different here.
    rig.store->currentItem = 1;  // another item is selected

    rig.store->UpdateDone(0);
    // Each bonus grows by its own rule: the tip and the extra client by 1, the waiting time by the
    // record's 2, and the tip window by its 0.3.
    EXPECT_EQ(rig.store->Tip(), 1);
    EXPECT_EQ(rig.store->WaitingTime(), 2);
    EXPECT_EQ(rig.store->ExtraClient(), 1);
    EXPECT_FLOAT_EQ(rig.store->TipTime(), 0.3f);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 1);
    EXPECT_TRUE(rig.objects[0]->isDirty);
    EXPECT_EQ(d.engine().prefs().getInt(InteriorStoreManager::TutorialKey, 0), 1);
    // Not the selected item: no effect, the bubble stays.
    EXPECT_FALSE(rig.listParticles->isPlaying());
    EXPECT_TRUE(rig.store->detail->activeSelf());

    // With the selection on the completed item, the effect plays and the bubble closes.
    rig.store->currentItem = 1;
    rig.store->UpdateDone(1);  // tipAmount 3 still adds 1
    EXPECT_EQ(rig.store->Tip(), 2);
    EXPECT_EQ(MyConstants::TipAmount, 2);
    EXPECT_TRUE(rig.listParticles->isPlaying());
    EXPECT_FALSE(rig.store->detail->activeSelf());
    EXPECT_EQ(rig.store->TotalUpgradeCount(), 2);

    ElementOnDisk burger = onDisk(interiorFile(folder), "BurgerStore");
    EXPECT_EQ(burger.items, (std::vector<ItemEntry>{{"1", "1", "True"}, {"2", "1", "True"}}));
    // The count reaches the file with the next save.
    EXPECT_EQ(burger.totals[0], "2");
    // The file holds the total from before this completion, 1, while the store already counts 2.
    // The tip total just above is current.
    EXPECT_EQ(burger.totals[4], "1");
}

// Five completions against three levels: the last two must change neither the level nor the bonus
// nor the count, so a repeated call cannot push the bonuses beyond what the levels stand for.
TEST(InteriorStore, ACompletionNeverRaisesALevelPastItsLast) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    Decor tip;
    tip.tip = true;
    InteriorRig rig({tip});
    d.step(2);
    for (int i = 0; i < 5; ++i) rig.store->UpdateDone(0);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 3);
    EXPECT_EQ(rig.store->Tip(), 3);
    EXPECT_EQ(rig.store->TotalUpgradeCount(), 3);
}

TEST(InteriorStore, ResetAllPutsTheLevelsBackAndKeepsTheBonuses) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    Decor tip;
    tip.tip = true;
    InteriorRig rig({tip});
    d.step(2);
    rig.store->UpdateDone(0);
    // The reset also writes the file, so the zero level outlives a restart, while the tip earned
    // before stays.
    rig.store->ResetAll();
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 0);
    EXPECT_EQ(rig.store->Tip(), 1);
    EXPECT_EQ(onDisk(interiorFile(folder), "BurgerStore").items[0].level, "0");
}

TEST(InteriorCountdown, ResumesAfterARestartAndCompletesAtItsEnd) {
    struct Case {
        const char* what;
        double awaySeconds;  // after quitting 20 s into a 60 s wait
        bool doneOnFirstFrame;
    };
    for (const Case& c : {Case{"back before the end", 10, false}, Case{"back after the end", 3600, true}}) {
        SCOPED_TRACE(c.what);
        ConstantsGuard guard;
        TempFolder folder;
        {
            // The inner scope is the first run of the game. Leaving it destroys the rig and the
            // driver, and just the folder carries state into the second run.
            eng::TestDriver d(at(folder, Start));
            InteriorRig rig({Decor{}});
            d.step(2);
            rig.timers[0]->ChestClick();
            d.deviceClock()->advanceSeconds(20);
            d.step();
            EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 0);
        }
        // Clears the levels held in memory, so whatever the second run shows must have come from
        // the disk.
        MyConstants::reset();
        // The new clock starts 20 seconds plus the time away after the purchase. Ten seconds away
        // gives 30 of 60 gone, so 30 remain, while an hour away is far past the end.
        eng::TestDriver d(at(folder, plusSeconds(Start, 20 + c.awaySeconds)));
        InteriorRig rig({Decor{}});
        d.step(2);
        EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), c.doneOnFirstFrame ? 1 : 0);
        if (!c.doneOnFirstFrame) {
            EXPECT_TRUE(rig.timers[0]->running());
            EXPECT_EQ(rig.timers[0]->r, "0h 00m 30s");
            // This lands exactly on the end of the wait, which must already count as finished.
            d.deviceClock()->advanceSeconds(30);
            d.step();
            EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 1);
        }
        EXPECT_FALSE(rig.timers[0]->running());
        // The key's "2" entry is the running flag. The fallback of -1 tells a flag written as 0
        // from one that was never saved.
        EXPECT_EQ(d.engine().prefs().getInt("DecorTest1_2", -1), 0);
        // The next level's wait is the one the next purchase counts.
        EXPECT_FLOAT_EQ(rig.timers[0]->msToWait, 120000);
    }
}

TEST(InteriorCountdown, ASpeedUpPaidJustBeforeAStopCompletesOnTheNextStart) {
    ConstantsGuard guard;
    TempFolder folder;
    {
        eng::TestDriver d(at(folder, Start));
        InteriorRig rig({Decor{}});
        d.step(2);
        rig.timers[0]->ChestClick();
        d.step();
        // The speed-up is paid before any frame can act on it, so it has to be stored at once or
        // the player would lose it.
        rig.timers[0]->SpeedUp();  // the game stops before the next frame
    }
    MyConstants::reset();
    // One second of a 60-second wait has passed, so the clock alone cannot explain a completion on
    // this start.
    eng::TestDriver d(at(folder, plusSeconds(Start, 1)));
    InteriorRig rig({Decor{}});
    d.step(2);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 1);
    EXPECT_FALSE(rig.timers[0]->running());
}

TEST(InteriorCountdown, ASpeedUpActsOnlyWhileACountdownRunsAndCompletesOnTheNextFrame) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    InteriorRig rig({Decor{}});
    d.step(2);
    // With no countdown running the request must be dropped and not kept, or it would finish the
    // countdown started below on its first frame.
    rig.timers[0]->SpeedUp();
    d.step();
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 0);
    rig.timers[0]->ChestClick();
    d.step();
    rig.timers[0]->SpeedUp();
    // The level does not change inside the call. The completion belongs to the next frame's
    // update.
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 0);
    d.step();
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 1);
    // A later purchase waits in full again.
    rig.timers[0]->ChestClick();
    // The next wait is two minutes, so a countdown that still runs after this step shows that the
    // earlier speed-up was used up.
    d.step();
    EXPECT_TRUE(rig.timers[0]->running());
}

TEST(InteriorCountdown, AZeroWaitShowsAFullBar) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    Decor instant;
    instant.waits = {0, 0, 0};
    InteriorRig rig({instant});
    d.step(2);
    // Time passed divided by a wait of zero gives no usable fraction, so the bar must read full
    // both before the start and while the countdown is pending.
    EXPECT_FLOAT_EQ(rig.timers[0]->progress(), 1);
    rig.timers[0]->ChestClick();
    EXPECT_FLOAT_EQ(rig.timers[0]->progress(), 1);
    d.step();
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 1);
}

TEST(InteriorCountdown, KeysThatCollideAreRefused) {
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d(at(folder, Start));
    InteriorRig rig({Decor{}, Decor{}, Decor{}});
    // The keys are changed before the first step, since the timers compare them when they start.
    rig.timers[0]->KEY = "Lamp";
    rig.timers[1]->KEY = "Lamp2";  // "Lamp" + "2" is the first one's running flag
    rig.timers[2]->KEY = "Sofa";
    d.step(2);
    // Both sides of the collision are switched off, because either one could overwrite the other's
    // saved state. The unrelated third timer keeps working.
    EXPECT_FALSE(rig.timers[0]->enabled());
    EXPECT_FALSE(rig.timers[1]->enabled());
    EXPECT_TRUE(rig.timers[2]->enabled());
}

}  // namespace

namespace {

// The decor stores of the worlds on the progress sample screen: wallet, world
// records, achievements and tasks from the real content.
struct WorldRig {
    // The order of these members matters. The driver is built from the folder, and members are
    // destroyed in reverse, so the driver is gone before the folder is removed and the constants
    // are restored last.
    ConstantsGuard guard;
    TempFolder folder;
    eng::TestDriver d{at(folder, Start)};
    WorldRig() {
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a failed load is reported with EXPECT and the test goes on.
        EXPECT_TRUE(d.loadScene("ProgressSample"));
        d.step(2);
        MyConstants::CurrentWorld = "City1";
    }
    CurrencyController& wallet() { return *CurrencyController::_currencyController.get(); }
    void setMoney(int coins, int gems) {
        wallet().TotalCurrency(coins);
        wallet().TotalGems(gems);
    }
    // Marks the decor tutorial as finished. Tests call it before building the store, because
    // without it the item pop-up stays shut and speed-ups cost nothing.
    void tutorialDone() { d.engine().prefs().setInt(InteriorStoreManager::TutorialKey, 1); }
};

TEST(InteriorPurchase, ThePopUpPaysStartsTheCountdownAndCannotBuyAgainWhileItRuns) {
    WorldRig w;
    w.tutorialDone();
    InteriorRigOf<BurgerInteriorStoreManager> rig({Decor{}});
    w.d.step(2);
    w.setMoney(1000, 5);
    const int xp = w.wallet().Totalxp();
    rig.store->currentItem = 0;
    rig.store->UpdateClick();
    // The first level's price applies: 1000 - 150 = 850 coins, no gems, and 20 experience.
    EXPECT_EQ(w.wallet().TotalCurrency(), 850);
    EXPECT_EQ(w.wallet().TotalGems(), 5);
    EXPECT_EQ(w.wallet().Totalxp(), xp + 20);
    EXPECT_TRUE(rig.timers[0]->running());
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 0);  // the level comes at completion
    // Both ways of buying are tried while the countdown runs, and neither may charge again.
    rig.store->UpdateClick();
    rig.store->UpdateClickAt(0);
    EXPECT_EQ(w.wallet().TotalCurrency(), 850);
}

TEST(InteriorPurchase, TheBubblePaysNoExperienceAndTooLittleMoneyBuysNothing) {
    WorldRig w;
    w.tutorialDone();
    InteriorRigOf<BurgerInteriorStoreManager> rig({Decor{}, Decor{}});
    w.d.step(2);
    // Enough coins for one first upgrade but not two: 200 - 150 leaves 50, short of the next 150.
    w.setMoney(200, 0);
    const int xp = w.wallet().Totalxp();
    // This path selects the item itself, so the test sets no selection first.
    rig.store->UpdateClickAt(1);
    EXPECT_EQ(rig.store->currentItem, 1);
    EXPECT_EQ(w.wallet().TotalCurrency(), 50);
    EXPECT_EQ(w.wallet().Totalxp(), xp);
    EXPECT_TRUE(rig.timers[1]->running());
    rig.store->UpdateClickAt(0);
    EXPECT_EQ(w.wallet().TotalCurrency(), 50);
    EXPECT_FALSE(rig.timers[0]->running());
}

// The item pop-up's parts, as plain objects under the store.
struct PopUpParts {
    eng::Object* popUp;
    eng::Button* upgrade;
    eng::Object* speedUp;
    eng::Object* countdown;
    eng::Image* clientPreview;
    eng::Image* waitPreview;
    // Creates the parts and hands them to the store. The pop-up starts hidden, so seeing it active
    // later proves that the store opened it.
    explicit PopUpParts(InteriorStoreManager& store) {
        eng::Object* root = &store.object();
        popUp = eng::createObject("ItemPopup", root);
        popUp->setActive(false);
        upgrade = eng::createObject("Upgrade", popUp)->add<eng::Button>();
        countdown = eng::createObject("Countdown", popUp);
        speedUp = eng::createObject("SpeedUp", countdown);
        clientPreview = eng::createObject("ClientPreview", popUp)->add<eng::Image>();
        waitPreview = eng::createObject("WaitPreview", popUp)->add<eng::Image>();
        store.popUp = popUp;
        store.UpgradeBtn = upgrade;
        store.SpeedUpBtn = speedUp;
        store.timerButton = countdown;
        store.ECgreenbar = clientPreview;
        store.WTgreenbar = waitPreview;
    }
};

// Opens the pop-up with different wallets and countdown states and compares the bars with what a
// purchase would add. A client bar at 1/3 previews one more step of 0.333, and a waiting bar at 0
// previews 2/18. When nothing can be bought, the previews stay at the present values.
TEST(InteriorPopUp, PreviewsOnlyWhatCanBeBoughtNowAndOffersTheSpeedUpToAShortWallet) {
    struct Case {
        const char* what;
        int coins, gems;
        bool counting;
        bool upgradeShown;
        float clientPreview;
        bool speedUpShown;
    };
    const Case cases[] = {
        {"affordable", 1000, 5, false, true, 1.f / 3.f + 0.333f, false},
        {"too few coins: no preview, no upgrade button", 100, 5, false, false, 1.f / 3.f, false},
        {"counting down with 2 gems", 1000, 2, true, false, 1.f / 3.f, true},
        {"counting down with 3 gems", 1000, 3, true, false, 1.f / 3.f, false},
    };
    for (const Case& c : cases) {
        WorldRig w;
        w.tutorialDone();
        Decor client;
        client.client = true;
        client.time = true;
        InteriorRigOf<BurgerInteriorStoreManager> rig({client});
        w.d.step(2);
        // Set after the store has started, because starting without a saved file puts the bonuses
        // at zero.
        rig.store->ExtraClient(1);  // the bar stands at a third
        PopUpParts parts(*rig.store);
        w.setMoney(c.coins, c.gems);
        rig.store->currentItem = 0;
        // Starting the timer directly runs the countdown without paying, so the wallet still holds
        // the amounts of the case.
        if (c.counting) rig.timers[0]->ChestClick();
        w.d.step();
        rig.store->PopOpen();
        EXPECT_TRUE(parts.popUp->activeSelf()) << c.what;
        EXPECT_EQ(parts.upgrade->object().activeSelf(), c.upgradeShown) << c.what;
        EXPECT_NEAR(parts.clientPreview->fillAmount, c.clientPreview, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(parts.waitPreview->fillAmount, c.upgradeShown ? 2.f / 18.f : 0.f) << c.what;
        EXPECT_EQ(parts.countdown->activeSelf(), c.counting) << c.what;
        if (c.counting) {
            EXPECT_EQ(parts.speedUp->activeSelf(), c.speedUpShown) << c.what;
        }
        rig.store->PopUpClose();
        EXPECT_FALSE(parts.popUp->activeSelf()) << c.what;
    }
}

TEST(WorldInteriorStore, TheDinersDecorScrollerIsHeldUntilTheTutorialsFirstUpgradeCompletes) {
    WorldRig w;
    // Six records are needed because the tutorial selects the item at position 5.
    InteriorRigOf<BurgerInteriorStoreManager> rig({Decor{}, Decor{}, Decor{}, Decor{}, Decor{}, Decor{}});
    // The component is added before the first step, so the store finds it when it starts and can
    // hold it.
    auto* scroller = rig.store->object().child(0)->add<scrollClick>();
    w.d.step(2);
    EXPECT_FALSE(scroller->enabled());
    EXPECT_EQ(rig.store->currentItem, 5) << "the entrance sign the tutorial points at";
    // Completing the tutorial's item both frees the scroller and saves the tutorial as done.
    rig.store->UpdateDone(5);
    EXPECT_TRUE(scroller->enabled());
    EXPECT_EQ(w.d.engine().prefs().getInt(InteriorStoreManager::TutorialKey, 0), 1);
}

TEST(InteriorPopUp, StaysShutDuringTheDecorTutorial) {
    WorldRig w;
    // The tutorial is left unfinished on purpose. Even with an item selected, the request to open
    // must do nothing.
    InteriorRigOf<BurgerInteriorStoreManager> rig({Decor{}});
    w.d.step(2);
    PopUpParts parts(*rig.store);
    rig.store->currentItem = 0;
    rig.store->PopOpen();
    EXPECT_FALSE(parts.popUp->activeSelf());
}

TEST(InteriorPurchase, ASpeedUpCostsOneGemPerFullHalfHourLeftPlusOne) {
    struct Case {
        const char* what;
        double secondsLeft;
        int gems;
        int gemsAfter;
        bool done;
    };
    for (const Case& c : {Case{"price 3.0 with 3 gems", 3600, 3, 3, false}, Case{"price 3.0 with 4 gems", 3600, 4, 1, true},
                          Case{"price 2.5 with 10 gems", 2700, 10, 8, true}}) {
        SCOPED_TRACE(c.what);
        WorldRig w;
        w.tutorialDone();
        Decor longWait;
        // Four hours are 14,400,000 milliseconds, which a float still holds exactly, so the
        // remaining time carries no rounding into the price.
        longWait.waits = {4 * 3600 * 1000.f, 0, 0};
        InteriorRigOf<BurgerInteriorStoreManager> rig({longWait});
        w.d.step(2);
        w.setMoney(1000, c.gems);
        rig.store->currentItem = 0;
        rig.store->UpdateClickAt(0);
        w.d.deviceClock()->advanceSeconds(4 * 3600 - c.secondsLeft);
        // The step lets the timer take in the moved clock before the price is worked out from the
        // time left.
        w.d.step();
        rig.store->SpeedUpClicked();
        EXPECT_EQ(w.wallet().TotalGems(), c.gemsAfter);
        w.d.step();
        EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), c.done ? 1 : 0);
    }
}

TEST(InteriorPurchase, TheTutorialsSpeedUpIsFreeAndNoCountdownMeansNoCharge) {
    WorldRig w;
    InteriorRigOf<BurgerInteriorStoreManager> rig({Decor{}});
    w.d.step(2);
    w.setMoney(1000, 10);
    rig.store->currentItem = 0;
    // With no countdown there is nothing to shorten, so the wallet must stay as it is.
    rig.store->SpeedUpClicked();  // nothing runs yet
    EXPECT_EQ(w.wallet().TotalGems(), 10);
    rig.store->UpdateClickAt(0);
    w.d.step();
    rig.store->SpeedUpClicked();
    // The tutorial is not finished in this test, so the same click that normally costs gems
    // completes the countdown for free.
    EXPECT_EQ(w.wallet().TotalGems(), 10);
    w.d.step();
    EXPECT_EQ(MyConstants::InteriorIngredientCount.at(1), 1);
}

TEST(WorldInteriorStore, ACompletionMirrorsTheBonusesAndCountsAnItemUnseenOnce) {
    WorldRig w;
    // The tasks must be loaded before the completions, or there would be nothing to credit.
    _TaskManager::_taskManager->LoadDetails();
    Decor tip;
    tip.tip = true;
    tip.tipAmount = 1;
    InteriorRigOf<BurgerInteriorStoreManager> rig({tip});
    w.d.step(2);
    EXPECT_EQ(BurgerInteriorStoreManager::_burgerInteriorStoreManager.get(), rig.store);
    EXPECT_EQ(InteriorStoreSlots::burger.get(), rig.store);
    DataController* record = DovaRureDataController::_dovaRureDataController.get();
    ASSERT_TRUE(record);
    // The world record comes from real content and may not start at zero, so the starting values
    // are kept and the checks compare differences.
    const int unseen = record->NoOfInteriorDirtyITems;
    const int total = record->TotalInteriorUpgradeCount;

    rig.store->UpdateDone(0);
    // The second completion counts towards the upgrade total but not towards the unseen items,
    // because the item is already marked. Two completions therefore give total + 2 and unseen + 1.
    rig.store->UpdateDone(0);  // upgraded again before anyone saw it
    EXPECT_EQ(record->TipAmount, 2);
    EXPECT_EQ(record->TotalInteriorUpgradeCount, total + 2);
    EXPECT_EQ(record->NoOfInteriorDirtyITems, unseen + 1);
    // Seeing the item takes back the single count it added, so the number returns to where it
    // began.
    rig.store->OnSeenDisrtyITem();
    EXPECT_EQ(record->NoOfInteriorDirtyITems, unseen);
    if (_TaskManager::_taskManager->task.count("Task16")) {
        EXPECT_GE(_TaskManager::_taskManager->task.at("Task16")->curentcount, 1);
    }
}

TEST(WorldInteriorStore, UpgradeTasksAreCreditedForTheLevelReachedOnly) {
    WorldRig w;
    // The world is chosen before the tasks are loaded, so the list belongs to the second world.
    MyConstants::CurrentWorld = "City2";
    _TaskManager::_taskManager->LoadDetails();
    InteriorRigOf<SportsInteriorStoreManager> rig({Decor{}}, "SportsStore");
    // The two task lists belong to levels 1 and 2. They are set before the first step, so the
    // store starts with them in place.
    rig.store->Items[0].upgrade1TaskId = {"Task16"};
    rig.store->Items[0].upgrade2TaskId = {"Task17"};
    w.d.step(2);
    EXPECT_EQ(SportsInteriorStoreManager::_sportsInteriorStore.get(), rig.store);
    auto& tasks = _TaskManager::_taskManager->task;
    // The task list depends on the content, so the test skips itself when these two are absent.
    if (!tasks.count("Task16") || !tasks.count("Task17")) GTEST_SKIP() << "no such Sports tasks";
    const int t17 = tasks.at("Task17")->curentcount;
    rig.store->UpdateDone(0);
    EXPECT_EQ(tasks.at("Task17")->curentcount, t17);
    // Read after the first completion, which may itself credit this task. The second completion
    // must then leave it alone and credit just the task of level 2.
    const int t16 = tasks.at("Task16")->curentcount;
    rig.store->UpdateDone(0);
    EXPECT_EQ(tasks.at("Task16")->curentcount, t16);
    EXPECT_EQ(tasks.at("Task17")->curentcount, t17 + 1);
}

}  // namespace
