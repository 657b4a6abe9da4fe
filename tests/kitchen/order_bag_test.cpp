// The fixture's level table and its order bag: passes over the level's
// entries, table order during a tutorial phase, and level numbers the table
// does not have.
#include <gtest/gtest.h>

#include <set>

#include "level_fixture.hpp"
#include "platform/core/log.hpp"

using namespace fk;
using kitchen_tests::ConstantsGuard;

namespace {

// World and level are set before the load because the table picks its level while the scene
// starts. The returned reference needs a level the table has, so the refusal test loads the scene
// itself.
customerOrderArray& loadLevel(eng::TestDriver& d, int level, const std::string& scene = "LevelFixture") {
    MyConstants::CurrentWorld = "City1";
    MyConstants::CurrentLevel = level;
    EXPECT_TRUE(d.loadScene(scene));
    return *customerOrderArray::_customerOrderArray;
}

TEST(OrderBag, HandsOutEveryEntryOnceBeforeAnyEntryAgain) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    customerOrderArray& table = loadLevel(d, 1);
    std::vector<Customer>& entries = table.levels[0].customers;
    ASSERT_EQ(entries.size(), 4u);
    // Entries are told apart by address, so two entries with the same content still count as two.
    std::set<Customer*> all;
    for (auto& e : entries) all.insert(&e);
    std::vector<Customer*> order;
    for (int pass = 0; pass < 3; ++pass) {
        std::set<Customer*> drawn;
        for (int i = 0; i < 4; ++i) {
            Customer* c = table.TakeOrder();
            order.push_back(c);
            drawn.insert(c);
        }
        // Four draws that fill a set of four leave no room for a repeat: one entry drawn twice
        // would leave three.
        EXPECT_EQ(drawn, all) << "pass " << pass;
        // The fourth draw has already refilled the bag, so it holds 4 entries here and not 0.
        EXPECT_EQ(table.temp.size(), 4u) << "the bag refills as it runs empty";
    }
    // The passes are shuffled, not the table's order every time.
    std::vector<Customer*> tableOrder;
    for (int pass = 0; pass < 3; ++pass)
        for (auto& e : entries) tableOrder.push_back(&e);
    // With even shuffles, three passes in a row match the table's order once in 24 x 24 x 24 =
    // 13824 runs.
    EXPECT_NE(order, tableOrder);
}

TEST(OrderBag, DuringATutorialPhaseEntriesComeInTableOrder) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    customerOrderArray& table = loadLevel(d, 2);
    std::vector<Customer>& entries = table.levels[1].customers;
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(table.TakeOrder(true), &entries[i]) << i;
    // A tutorial that outlasts the entries starts over from the table.
    EXPECT_TRUE(table.temp.empty());
    // In tutorial mode the last draw leaves the bag empty, and it is the next call that refills
    // it, again from the first entry.
    EXPECT_EQ(table.TakeOrder(true), &entries[0]);
}

TEST(OrderBag, EntriesAreTheTablesOwnAndWalkInFromTheSameSide) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    nlohmann::json scene = kitchen_tests::fixtureScene();
    // The loop variable is a reference, so the edit reaches the scene that is dumped below.
    for (auto& e : kitchen_tests::component(scene, "LevelTable", "customerOrderArray")["levels"][0]["customers"])
        e["Direction"] = 1;
    d.engine().scenes().addSceneSource("LevelFixtureFromTheRight", scene.dump());
    customerOrderArray& table = loadLevel(d, 1, "LevelFixtureFromTheRight");
    for (auto& e : table.levels[0].customers) EXPECT_EQ(e.Direction, 0);
    Customer* drawn = table.TakeOrder();
    // A pointer between the first and last entry lies inside the table's own storage, so the bag
    // hands out no copies.
    EXPECT_GE(drawn, &table.levels[0].customers.front());
    EXPECT_LE(drawn, &table.levels[0].customers.back());
}

TEST(OrderBag, ALevelTheTableDoesNotHaveIsRefusedAndLeadsBackToTheStore) {
    // Levels count from one (level 1 is levels[0]), so 0 has no entry and 4 lies past the end.
    for (int level : {0, 4, -3}) {
        ConstantsGuard guard;
        eng::TestDriver d(testing_support::gameContent());
        eng::LogCapture log;
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = level;
        d.loadScene("LevelFixture");
        EXPECT_TRUE(log.contains("is not in this scene's table")) << level;
        if (customerOrderArray* table = customerOrderArray::_customerOrderArray.get()) {
            EXPECT_TRUE(table->temp.empty());
            EXPECT_EQ(table->TakeOrder(), nullptr);
            EXPECT_TRUE(log.contains("no customer entries"));
        }
        // Three seconds give the return to the store time to run; the scene name is the world's
        // name followed by Store.
        d.advance(3);
        EXPECT_EQ(eng::engine().scenes().activeName(), "City1Store") << "the way back is the world's store screen";
    }
}

}  // namespace
