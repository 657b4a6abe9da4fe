// Serving holders on the fixture level: which taps a plate refuses, which
// customer a tap serves, the lift, the flight home and the emptying, the bin
// with its half-value charge, holders on their way to a customer or the bin,
// one tap area over several holders, and moving an object between holders.
#include <gtest/gtest.h>

#include <functional>

#include "kitchen_play.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/tween/tween.hpp"

using namespace fk;
using kitchen_tests::Kitchen;

namespace {

const char* const Plate0 = "/Plates/Plate0";  // needs a bun before it can be served
const char* const Plate1 = "/Plates/Plate1";

// The bun goes on first, so it is Ingredients[0], which the tests below rely on. A failed ASSERT
// here ends only this helper, not the test that called it.
void putBurger(Kitchen& k, const std::string& plate) {
    ASSERT_NE(k.put(plate, "FixtureBun"), nullptr);
    ASSERT_NE(k.put(plate, "FixturePatty"), nullptr);
}

// ---- taps ----

struct RefusalCase {
    const char* name;
    // Runs once the customer sits and the plate is full, and sets up the one thing that should
    // block the tap.
    std::function<void(Kitchen&, OrderManager&)> arrange;
};

// Each case starts from a burger and a customer who wants it, so without the arranged state the
// tap would serve. That makes an unchanged remainingOrders proof of the refusal.
TEST(PlateTap, IsRefusedWhilePausedLiftedServingOrAfterTheEndOrWithoutItsCompulsoryItem) {
    const std::vector<RefusalCase> cases = {
        {"paused", [](Kitchen&, OrderManager&) { kitchen_tests::addUiHub().GamePause = true; }},
        {"lifted", [](Kitchen&, OrderManager& p) { p.beginDrag = true; }},
        {"serving", [](Kitchen&, OrderManager& p) { p.serving = true; }},
        {"ended", [](Kitchen& k, OrderManager&) { k.gm->EndGame = true; }},
        {"no bun",
         [](Kitchen& k, OrderManager& p) {
             // Both steps are needed: destroying removes the object, erasing takes its entry off
             // the plate's list. The patty stays, so the plate is refused for the missing bun and
             // not for being empty.
             eng::destroy(&p.Ingredients[0]->object());
             p.Ingredients.erase(p.Ingredients.begin());
             k.d.step();
         }},
    };
    for (const auto& c : cases) {
        Kitchen k({{"FixtureBurgerDish"}, {"FixtureBurgerDish"}});
        k.open();
        // With one template in the pool, the next customer is sure to be made from it.
        k.gm->customers = {k.gm->CustomersPrefab[0]};
        _CustomerOrderController& customer = k.nextSeated();
        OrderManager& plate = k.holder(Plate0);
        putBurger(k, Plate0);
        c.arrange(k, plate);
        k.d.step();
        // The driver's tap returns true even when the plate refuses, so this only shows that the
        // tap landed.
        ASSERT_TRUE(k.d.tap(Plate0)) << c.name;
        EXPECT_EQ(customer.remainingOrders, 1) << c.name;
        EXPECT_EQ(plate.tapcount, 0) << c.name << ": a refused tap is not counted";
    }
}

TEST(PlateTap, ServesTheCustomerWhoSatDownFirstAndOnlyOnce) {
    Kitchen k({{"FixtureBurgerDish"}, {"FixtureBurgerDish"}}, 100, 1, 0);  // Hard: one every 3 s
    k.open();
    _CustomerOrderController& first = k.nextSeated();
    _CustomerOrderController& second = k.nextSeated();
    // Both customers want the same burger, so only their order in Activecustomers can decide who
    // gets it.
    ASSERT_EQ(k.gm->Activecustomers.front().get(), &first);
    putBurger(k, Plate0);
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(first.remainingOrders, 0);
    EXPECT_EQ(second.remainingOrders, 1);
    OrderManager& plate = k.holder(Plate0);
    EXPECT_EQ(plate.tapcount, 1);
    EXPECT_TRUE(plate.singletap);
    EXPECT_TRUE(plate.serving);
    EXPECT_FALSE(plate.beginDrag) << "the tap is resolved";
    k.d.step();
    // The plate is still serving, so this tap is refused although the second customer's order
    // would match.
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(second.remainingOrders, 1) << "one plate serves one customer";
}

TEST(PlateTap, PassesOverACustomerWhoIsLeaving) {
    Kitchen k({{"FixtureBurgerDish"}, {"FixtureBurgerDish"}}, 100, 1, 0);
    k.open();
    _CustomerOrderController& first = k.nextSeated();
    _CustomerOrderController& second = k.nextSeated();
    // The first customer keeps its place at the front and its matching order; the flag alone makes
    // the plate pass on to the second.
    first.isleaving = true;
    putBurger(k, Plate0);
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(first.remainingOrders, 1);
    EXPECT_EQ(second.remainingOrders, 0);
}

// Unlike a refused tap, a tap that finds no match is counted: tapcount reaches 2 after two tries.
// The plate must drop both serving and beginDrag, or the next try would be refused.
TEST(PlateTap, AMatchForNobodyLeavesThePlateFullForAnotherTry) {
    Kitchen k({{"FixtureColaDish"}});
    k.open();
    _CustomerOrderController& c = k.nextSeated();
    OrderManager& plate = k.holder(Plate0);
    putBurger(k, Plate0);
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(c.remainingOrders, 1);
    EXPECT_FALSE(plate.serving);
    EXPECT_FALSE(plate.beginDrag);
    EXPECT_EQ(plate.Ingredients.size(), 2u);
    // One second is longer than the flight home, so an emptying wrongly scheduled by the failed
    // tap would show here.
    k.d.advance(1.0);
    EXPECT_EQ(plate.Ingredients.size(), 2u);
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(plate.tapcount, 2) << "it can be tapped again";
}

TEST(PlateServe, LiftsItsItemsAndComesHomeEmptyAfterFourTenths) {
    Kitchen k({{"FixtureBurgerDish"}, {"FixtureBurgerDish"}});
    k.open();
    k.nextSeated();
    OrderManager& plate = k.holder(Plate0);
    eng::Object& o = plate.object();
    putBurger(k, Plate0);
    // A Ref turns false once its object is destroyed, so it can be tested after the emptying, when
    // a plain pointer would dangle.
    eng::Ref<eng::Object> bun(&plate.Ingredients[0]->object());
    // Both orders are read before the tap, because the tap raises them by 100 at once.
    int bunOrder = bun->get<eng::SpriteRenderer>()->sortingOrder;
    int plateOrder = o.get<eng::SpriteRenderer>()->sortingOrder;
    // The plate is moved off its place first; otherwise the final check against initialpos would
    // pass even if nothing brought it home.
    o.setLocalPosition({-1.0f, 0.5f, 0});  // where a flight to the customer might leave it
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(bun->get<eng::SpriteRenderer>()->sortingOrder, bunOrder + 100);
    EXPECT_EQ(o.get<eng::SpriteRenderer>()->sortingOrder, plateOrder + 100);
    EXPECT_EQ(Kitchen::played("served"), 1);
    // At 0.35 s the shrink, which ends at 0.3 s, is over and the emptying at 0.4 s is still to
    // come. The next 0.1 s crosses it.
    k.d.advance(0.35);
    EXPECT_NEAR(o.localScale().x, 0.8f, 1e-4) << "shrunk after 0.2 s, over 0.1 s";
    EXPECT_TRUE(bun);
    k.d.advance(0.1);
    EXPECT_FALSE(bun) << "emptied";
    EXPECT_TRUE(plate.Ingredients.empty());
    EXPECT_TRUE(plate.isEmpty);
    EXPECT_FALSE(plate.serving);
    EXPECT_EQ(o.localPosition(), plate.initialpos);
    EXPECT_EQ(o.localScale(), plate.oldscale);
    // The lift has to be undone, or the plate would climb another 100 with each serving.
    EXPECT_EQ(o.get<eng::SpriteRenderer>()->sortingOrder, plateOrder);
}

// ---- the bin ----

struct BinCase {
    int bunLevel;
    int buns;
    int charge;
};

// The values are added up first and halved once. One bun at level 2 gives 7 / 2 = 3, two at level
// 0 give 8 / 2 = 4, and two at level 2 give 14 / 2 = 7, where halving each bun would give 6.
TEST(PlateBin, ChargesHalfTheItemsCoinValueRoundedDown) {
    // A bun is worth 4 coins at level 0 and 7 at level 2.
    for (const BinCase& b : {BinCase{2, 1, 3}, BinCase{0, 2, 4}, BinCase{2, 2, 7}}) {
        Kitchen k({{"FixtureColaDish"}});
        // Key 3 is the bun's upgrade level. It is set before the buns are made, and the entry must
        // already exist because the result of find is used unchecked.
        MyConstants::IngredientCount.find(3)->second = b.bunLevel;
        k.open();
        k.gm->TotalCoin(100);
        for (int i = 0; i < b.buns; ++i) k.put(Plate1, "FixtureBun");
        k.holder(Plate1).GotoBin();
        EXPECT_EQ(k.gm->TotalCoin(), 100 - b.charge) << b.bunLevel << " x" << b.buns;
        EXPECT_EQ(k.text("/HUD/BinText"), "-" + std::to_string(b.charge));
    }
}

TEST(PlateBin, FliesIntoTheBinAndComesHomeEmpty) {
    Kitchen k({{"FixtureColaDish"}});
    k.open();
    OrderManager& plate = k.holder(Plate1);
    putBurger(k, Plate1);
    eng::Vec3 bin = k.d.find("/Dustbin")->position();
    plate.GotoBin();
    // At 0.25 s the plate has reached its point beside the bin, one unit left and one up, but has
    // not yet been emptied and sent home.
    k.d.advance(0.25);
    eng::Vec3 at = plate.object().position();
    EXPECT_NEAR(at.x, bin.x - 1, 1e-3);
    EXPECT_NEAR(at.y, bin.y + 1, 1e-3);
    EXPECT_TRUE(eng::isTweening(&plate.object()) || !plate.Ingredients.empty());
    k.d.advance(0.2);
    EXPECT_TRUE(plate.isEmpty);
    EXPECT_TRUE(plate.Ingredients.empty());
    // The flight is checked in world coordinates, the return in local ones, because initialpos is
    // a local position.
    EXPECT_EQ(plate.object().localPosition(), plate.initialpos);
}

TEST(PlateBin, AnEmptyPlateCostsNothing) {
    Kitchen k({{"FixtureColaDish"}});
    k.open();
    k.gm->TotalCoin(50);
    k.holder(Plate1).GotoBin();
    EXPECT_EQ(k.gm->TotalCoin(), 50);
    // The text stays hidden as well, so no charge of zero is shown.
    EXPECT_FALSE(k.d.active("/HUD/BinText"));
}

TEST(PlateBin, APlateOnItsWayToTheBinTakesNoTapAndIsChargedOnce) {
    Kitchen k({{"FixtureBurgerDish"}, {"FixtureBurgerDish"}});
    k.open();
    _CustomerOrderController& c = k.nextSeated();
    k.gm->TotalCoin(100);
    OrderManager& plate = k.holder(Plate0);
    putBurger(k, Plate0);
    plate.GotoBin();
    // A bun at 4 and a patty at 10 make 14, so half of it, 7, is taken from the 100.
    EXPECT_EQ(k.gm->TotalCoin(), 93);
    EXPECT_TRUE(plate.isBinning());
    k.d.advance(0.1);
    // The charge is taken when the flight starts, so a second call during the flight must do
    // nothing, or the coins would drop to 86.
    plate.GotoBin();  // the world's double tap again
    EXPECT_EQ(k.gm->TotalCoin(), 93);
    // The handler is called directly because the plate has left its usual place. It returns before
    // counting the tap, so tapcount stays 0.
    EXPECT_EQ(plate.OnMouseDown(), 0);
    EXPECT_EQ(c.remainingOrders, 1) << "what is on its way to the bin serves nobody";
    EXPECT_EQ(plate.tapcount, 0);
    // Together with the 0.1 s above this makes 0.45 s, enough for the whole trip to the bin and
    // back.
    k.d.advance(0.35);
    EXPECT_FALSE(plate.isBinning());
    EXPECT_EQ(k.gm->TotalCoin(), 93);
    // Home again, it works as before.
    putBurger(k, Plate0);
    ASSERT_TRUE(k.d.tap(Plate0));
    EXPECT_EQ(c.remainingOrders, 0);
}

// ---- items on a holder that is on its way ----

TEST(PlateItems, AHolderOnItsWayToACustomerOrTheBinTakesNoItemAndLosesNone) {
    for (bool toBin : {false, true}) {
        Kitchen k({{"FixtureBurgerDish"}, {"FixtureBurgerDish"}});
        k.open();
        k.nextSeated();
        OrderManager& plate = k.holder(Plate0);
        putBurger(k, Plate0);
        if (toBin)
            plate.GotoBin();
        else
            ASSERT_TRUE(k.d.tap(Plate0));
        EXPECT_FALSE(plate.acceptsItems()) << toBin;
        eng::Object* source = k.d.engine().scenes().templateRoot("FixtureCheese");
        // The cheese is made under the kitchen and not under the plate, so emptying the plate has
        // no claim on it once it is refused.
        eng::Object* cheese = eng::instantiate(*source, k.d.find("/Kitchen"));
        eng::Ref<eng::Object> kept(cheese);
        EXPECT_FALSE(plate.AddIngredient(cheese->get<_IngredientDetail>())) << toBin;
        EXPECT_EQ(plate.Ingredients.size(), 2u);
        // Half a second outlasts either trip. The two burger items must go with the plate's
        // emptying while the cheese survives.
        k.d.advance(0.5);
        EXPECT_TRUE(kept) << toBin << ": the refused item is still there";
        EXPECT_TRUE(plate.Ingredients.empty());
        EXPECT_TRUE(plate.acceptsItems());
        // Parenting is the caller's part and comes before AddIngredient, which reports whether the
        // plate took the item.
        cheese->setParent(&plate.object());
        EXPECT_TRUE(plate.AddIngredient(cheese->get<_IngredientDetail>()));
        // The plate was empty before, so id 4 can only be the cheese just added.
        EXPECT_TRUE(plate.SearchIngredient(4));
    }
}

// ---- one tap area over several holders ----

TEST(SingleTapArea, TapsTheFirstHolderThatHoldsSomethingAndIsNotServing) {
    Kitchen k({{"FixtureColaDish"}, {"FixtureColaDish"}, {"FixtureColaDish"}}, 100, 1, 0);
    k.open();
    _CustomerOrderController& first = k.nextSeated();
    _CustomerOrderController& second = k.nextSeated();
    OrderManager& cup0 = k.holder("/CupCounter/Cup0");
    OrderManager& cup1 = k.holder("/CupCounter/Cup1");

    k.put("/CupCounter/Cup1", "FixtureCola");
    // The tap goes to the counter that holds both cups, and the area chooses the cup.
    ASSERT_TRUE(k.d.tap("/CupCounter"));
    EXPECT_EQ(cup0.tapcount, 0) << "the empty cup is passed over";
    EXPECT_EQ(cup1.tapcount, 1);
    EXPECT_EQ(first.remainingOrders, 0);

    k.put("/CupCounter/Cup0", "FixtureCola");
    // Cup0 now holds a cola, so only the serving flag can make the area skip it. No flight is
    // under way to clear the flag.
    cup0.serving = true;  // as if on its way
    // Cup1 is on its way home from the first customer and takes no item until it is back, so the
    // wait must come before the refill.
    k.d.advance(0.5);
    k.put("/CupCounter/Cup1", "FixtureCola");
    ASSERT_TRUE(k.d.tap("/CupCounter"));
    EXPECT_EQ(cup0.tapcount, 0);
    // The count goes on from the first serving, since coming home does not reset it.
    EXPECT_EQ(cup1.tapcount, 2);
    EXPECT_EQ(second.remainingOrders, 0);
}

TEST(SingleTapArea, DoesNothingWhilePausedHeldOrAfterTheEnd) {
    for (int which = 0; which < 3; ++which) {
        Kitchen k({{"FixtureColaDish"}, {"FixtureColaDish"}});
        k.open();
        _CustomerOrderController& c = k.nextSeated();
        k.put("/CupCounter/Cup0", "FixtureCola");
        auto* area = k.d.find("/CupCounter")->get<_SingleColliderHolders>();
        if (which == 0) kitchen_tests::addUiHub().GamePause = true;
        // The flag marks the area as already held, so a new press must not start another tap.
        if (which == 1) area->begin = true;
        if (which == 2) k.gm->EndGame = true;
        ASSERT_TRUE(k.d.tap("/CupCounter"));
        EXPECT_EQ(c.remainingOrders, 1) << which;
    }
}

// ---- moving an object between holders ----

struct Spots {
    // The kitchen must stay the first member: members are set up in the order they are declared,
    // and the pointers below are looked up through it.
    Kitchen k{{{"FixtureColaDish"}}};
    eng::Object* spot0 = k.d.find("/Reserve/Spot0");
    eng::Object* spot1 = k.d.find("/Reserve/Spot1");
    eng::Object* spare = k.d.find("/Reserve/Spot0/Spare");
    bool full(eng::Object* spot) { return spot->get<HolderScript>()->isFull; }
    // The tap area is the opposite of isFull: on while the holder is free, off while something
    // stands on it.
    bool tapArea(eng::Object* spot) { return spot->get<eng::Collider2D>()->enabled(); }
    eng::Vec2 screenOf(eng::Object* o) { return k.d.engine().worldToScreen(o->position().xy()); }
    // Presses the object, carries it to a world point and lets go there.
    void carry(eng::Vec3 to) {
        k.d.press(screenOf(spare));
        k.d.step();
        // Moving the object by hand takes the place of the drag. The release point is worked out
        // afterwards, so it falls on the object's new place.
        spare->setPosition(to);
        k.d.release(screenOf(spare));
        k.d.step();
    }
};

TEST(SeatManager, ReleasedUnderAFreeHolderOfItsTagMovesThere) {
    Spots s;
    // The steps are written out instead of using carry, because the checks in between need the
    // moment when the object is in the air.
    s.k.d.press(s.screenOf(s.spare));
    s.k.d.step();
    EXPECT_FALSE(s.full(s.spot0)) << "lifted off its holder";
    EXPECT_TRUE(s.tapArea(s.spot0));
    eng::Vec3 below = s.spot1->position();
    below.y -= 0.7f;  // the ray up reaches the holder above
    s.spare->setPosition(below);
    s.k.d.release(s.screenOf(s.spare));
    s.k.d.step();
    // The new parent is set without moving the object: it stays 0.7 below the holder instead of
    // snapping to it.
    EXPECT_EQ(s.spare->parent(), s.spot1);
    EXPECT_NEAR(s.spare->position().y, below.y, 1e-4) << "it keeps its place";
    EXPECT_TRUE(s.full(s.spot1));
    EXPECT_FALSE(s.tapArea(s.spot1));
    EXPECT_FALSE(s.full(s.spot0));
    EXPECT_TRUE(s.tapArea(s.spot0));
}

// Each case breaks one condition of the successful move: a holder above, that holder free, and the
// same tag.
TEST(SeatManager, ReleasedAnywhereElseStaysWithItsHolder) {
    struct Case {
        const char* name;
        std::function<void(Spots&)> arrange;
        std::function<eng::Vec3(Spots&)> to;
    };
    const std::vector<Case> cases = {
        {"nothing above", [](Spots&) {},
         [](Spots&) {
             return eng::Vec3{0, -4.6f, 0};
         }},
        {"holder full", [](Spots& s) { s.spot1->get<HolderScript>()->isFull = true; },
         [](Spots& s) {
             // This is the same point that works in the test above, so only the full holder can
             // prevent the move.
             return s.spot1->position() - eng::Vec3{0, 0.7f, 0};
         }},
        {"other tag", [](Spots& s) { s.spot1->tag = "Shelf"; },
         [](Spots& s) {
             return s.spot1->position() - eng::Vec3{0, 0.7f, 0};
         }},
    };
    for (const auto& c : cases) {
        Spots s;
        c.arrange(s);
        s.carry(c.to(s));
        EXPECT_EQ(s.spare->parent(), s.spot0) << c.name;
        // The press had already freed the old holder, so the release has to mark it full and
        // switch its tap area off again.
        EXPECT_TRUE(s.full(s.spot0)) << c.name;
        EXPECT_FALSE(s.tapArea(s.spot0)) << c.name;
    }
}

}  // namespace
