// The Burger Diner's serving holders beyond serving: a bun's stack hops when a
// filling lands (the first filling creeping up 0.02 per hop), a filling during a
// hop ends it, other holders' items hop alone; served burgers and sausages are
// counted; and the double-tap window waits while a lesson holds the level.
#include <gtest/gtest.h>

#include "kitchen/cooking_station.hpp"
#include "kitchen/worlds/burger_order_manager.hpp"
#include "platform/core/world2d.hpp"
#include "platform/storage/prefs.hpp"
#include "state/world_data_managers.hpp"
#include "station_fixture.hpp"

using namespace fk;
using namespace station_tests;

namespace {

struct Holders : Station {
    void build() {
        json bun = {{"type", "BurgerOrderManager"}, {"isbun", true}, {"_gameManager", "/LevelController"}};
        json box = {{"type", "BurgerOrderManager"}, {"_gameManager", "/LevelController"}};
        for (auto [name, manager, x] : {std::tuple{"Bun", bun, 0.f}, std::tuple{"Box", box, 2.f}})
            add({{"name", name},
                 {"position", {x, 0, 0}},
                 {"components",
                  {{{"type", "SpriteRenderer"}, {"sprite", "plate"}}, {{"type", "BoxCollider2D"}, {"size", {1, 1}}}, manager}}});
        add(tutorial(2));
        load();
    }
    BurgerOrderManager& om(const std::string& path) { return get<BurgerOrderManager>(path); }
    bool tapArea(const std::string& path) { return d.find(path)->get<eng::Collider2D>()->enabled(); }
    // An item put on the holder as a station puts it: the first one while the
    // holder is still marked empty, the others after.
    eng::Object* put(const std::string& path, const char* item, float y, int order = 0) {
        eng::Object* on = d.find(path);
        eng::Object* made = eng::instantiate(*d.engine().scenes().templateRoot(item), on);
        made->setLocalPosition({0, y, 0});
        if (auto* r = made->get<eng::Renderer>()) r->sortingOrder = order;
        EXPECT_TRUE(om(path).AddIngredient(made->get<_IngredientDetail>()));
        om(path).isEmpty = false;
        return made;
    }
};

TEST(BurgerHolder, EachFillingHopsTheStackAndTheFirstFillingCreepsUpByTwoHundredthsPerHop) {
    Holders k;
    k.build();
    eng::Object* bun = k.put("/Bun", "BurgerItem3", 0);
    k.d.step(2);
    EXPECT_FALSE(k.om("/Bun").animRunning) << "the bottom of the stack lands without a hop";
    eng::Object* patty = k.put("/Bun", "BurgerItem2", 0.15f, 10);
    k.d.step();
    EXPECT_TRUE(k.om("/Bun").animRunning);
    EXPECT_FALSE(k.tapArea("/Bun")) << "no tap while the stack hops";
    k.d.advance(0.07);
    EXPECT_GT(patty->localPosition().y, 0.15 + 0.2) << "near the top of the hop (0.23 higher)";
    k.d.advance(0.3);
    EXPECT_TRUE(k.tapArea("/Bun"));
    EXPECT_FALSE(k.om("/Bun").animRunning);
    eng::Object* cheese = k.put("/Bun", "BurgerItem4", 0.25f, 11);
    k.d.advance(0.3);
    k.put("/Bun", "BurgerItem7", 0.3f, 12);
    k.d.advance(0.3);
    EXPECT_NEAR(patty->localPosition().y, 0.15 + 0.06, 1e-3) << "three hops";
    EXPECT_NEAR(cheese->localPosition().y, 0.25, 1e-3) << "the others end where they were";
    EXPECT_NEAR(bun->localPosition().y, 0, 1e-6);
}

TEST(BurgerHolder, AFillingDuringAHopEndsItsFlagWithoutANewHopAndTheNextFillingHopsAgain) {
    Holders k;
    k.build();
    k.put("/Bun", "BurgerItem3", 0);
    k.put("/Bun", "BurgerItem2", 0.15f, 10);
    k.d.step();
    ASSERT_TRUE(k.om("/Bun").animRunning);
    k.put("/Bun", "BurgerItem4", 0.25f, 11);
    k.d.step();
    EXPECT_FALSE(k.om("/Bun").animRunning);
    k.d.advance(0.3);
    k.put("/Bun", "BurgerItem7", 0.3f, 12);
    k.d.step();
    EXPECT_TRUE(k.om("/Bun").animRunning);
    k.d.advance(0.3);
    EXPECT_TRUE(k.tapArea("/Bun"));
}

TEST(BurgerHolder, AnItemOnAnotherHolderHopsAloneWhileTheHolderTakesNoTap) {
    Holders k;
    k.build();
    k.om("/Box").isEmpty = false;  // as a batch machine marks it before it puts its part
    eng::Object* fries = k.d.find("/Box");
    eng::Object* made = eng::instantiate(*k.d.engine().scenes().templateRoot("BurgerItem10"), fries);
    made->setLocalPosition({0, 0.15f, 0});
    ASSERT_TRUE(k.om("/Box").AddIngredient(made->get<_IngredientDetail>()));
    k.d.step();
    EXPECT_FALSE(k.tapArea("/Box"));
    k.d.advance(0.07);
    EXPECT_GT(made->localPosition().y, 0.2) << "near the top of the hop (0.08 higher)";
    k.d.advance(0.3);
    EXPECT_NEAR(made->localPosition().y, 0.15, 1e-4);
    EXPECT_TRUE(k.tapArea("/Box"));
}

// A tapped plate counts its first tap; while a lesson holds the level its
// window does not run out, and the second tap after the lesson still bins it.
TEST(BurgerHolder, TheDoubleTapWindowWaitsWhileALessonHoldsTheLevel) {
    Holders k;
    k.build();
    k.put("/Box", "BurgerItem10", 0.15f);
    auto& t = k.runTutorial("Lesson");
    k.tap<BurgerOrderManager>("/Box");
    ASSERT_EQ(k.om("/Box").tapcount, 1);
    const float window = k.om("/Box").tapTimer;
    k.d.advance(2);
    EXPECT_EQ(k.om("/Box").tapcount, 1) << "the window is held";
    EXPECT_FLOAT_EQ(k.om("/Box").tapTimer, window);
    t.UpdateCount();
    t.UpdateCount();
    ASSERT_FALSE(t._IsTutorialPhaseActive);
    k.tap<BurgerOrderManager>("/Box");
    k.d.step(2);
    EXPECT_TRUE(k.om("/Box").isBinning()) << "judged when play goes on";
}

// Served from the real scene's holders: a burger plate counts a burger, a
// hot-dog tray a sausage, a cup nothing; each count is kept in its shared key.
TEST(BurgerHolder, ServesFromBurgerPlatesAndHotDogTraysAreCountedInTheirKeys) {
    kitchen_tests::CookingLevel c(12);
    auto& prefs = c.d().engine().prefs();
    DovaRureDataController& record = *DovaRureDataController::_dovaRureDataController;
    struct Case {
        const char* holder;
        int burgers, sausages;
    };
    int burgers = prefs.getInt("City1Count2", 0), sausages = prefs.getInt("City1Count3", 0);
    for (Case s : {Case{"/Plates/P1", 1, 0}, Case{"/HotDogBasket/T1", 0, 1}, Case{"/ColaMachine/L0/C1", 0, 0},
                   Case{"/Plates/P2", 1, 0}}) {
        c.l.holder(s.holder).OnServingExtraWork();
        burgers += s.burgers;
        sausages += s.sausages;
        EXPECT_EQ(prefs.getInt("City1Count2", 0), burgers) << s.holder;
        EXPECT_EQ(prefs.getInt("City1Count3", 0), sausages) << s.holder;
        EXPECT_EQ(record.count2, burgers) << s.holder;
        EXPECT_EQ(record.count3, sausages) << s.holder;
    }
}

}  // namespace
