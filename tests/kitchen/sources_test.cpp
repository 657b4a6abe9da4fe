// Plate dispensers, toppings and object generators on a small kitchen: which
// plate gets the part, what a tap may not do, the plate's pop, the tutorial
// steps, the unlock rules, and content with too few entries.
#include <gtest/gtest.h>

#include "kitchen/generate_obj.hpp"
#include "kitchen/tap_ingredient.hpp"
#include "kitchen/topping.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "kitchen/world_level.hpp"
#include "station_fixture.hpp"

using namespace fk;
using namespace station_tests;

namespace {

// Four plates P0-P3 under /Plates with lock pictures L0-L3 over them, and a
// bun basket under /Basket.
struct Basket : Station {
    // The basket's settings, which a test changes before build(). Entries of "holders", "locks"
    // and "sortingOrder" belong together by index, as do those of "Ingredient" and "position".
    json basket = {{"type", "_TapIngredient"},
                   {"holders", {"/Plates/P0", "/Plates/P1", "/Plates/P2", "/Plates/P3"}},
                   {"locks", {"/Locks/L0", "/Locks/L1", "/Locks/L2", "/Locks/L3"}},
                   {"Ingredient", {"template:FixtureBun"}},
                   {"position", {{0, 0.1, 0}}},
                   {"scale", {0, 0, 0}},
                   {"UpgradeImages", {"bun", "bread", "baguette"}},
                   {"pref", "Buns"},
                   {"TutorialCount", 0},
                   {"HolderhasLockImages", true},
                   {"set_order", true},
                   {"sortingOrder", {10, 11, 12, 13}},
                   {"_gameManager", "/LevelController"}};
    // How many plates the station may use at each level of the plate item: 2 at level 0, 3 at
    // level 1 and 4 at level 2.
    std::vector<int> dishes{2, 3, 4};

    // Puts the kitchen together and loads it. Changes to `basket`, `dishes` or the ingredient
    // levels must come before this call, changes to live objects after it.
    void build() {
        json plates = json::array(), locks = json::array();
        for (int k = 0; k < 4; ++k) {
            // The plates stand at x = -3, -1.5, 0 and 1.5. Only P0 carries the plate item, so its
            // table of dishes sets the limit for the whole station.
            plates.push_back(plate("P" + std::to_string(k), -3.f + 1.5f * static_cast<float>(k), false,
                                   k == 0 ? json::array({plateItem(dishes)}) : json::array()));
            locks.push_back({{"name", "L" + std::to_string(k)}});
        }
        add(group("Plates", plates));
        add(group("Locks", locks));
        add({{"name", "Basket"},
             {"position", {-6, 0, 0}},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sprite", "chest"}}, {{"type", "BoxCollider2D"}}, basket}}});
        add(tutorial(3));
        load();
    }
    _TapIngredient& station() { return get<_TapIngredient>("/Basket"); }
    void tapBasket() { tap<_TapIngredient>("/Basket"); }
    std::string P(int k) { return "/Plates/P" + std::to_string(k); }
};

// ---- plate dispenser ----

TEST(PlateDispenser, UsesThePlatesItsPlateItemsLevelAllowsAndNoMore) {
    // `used` is the number of plates expected to be open, and `contentError` says whether the
    // table asks for something that doesn't fit.
    struct Case {
        int plateLevel;
        std::vector<int> dishes;
        int used;
        bool contentError;
    };
    const std::vector<Case> cases = {
        {0, {2, 3, 4}, 2, false},
        {1, {2, 3, 4}, 3, false},
        {2, {2, 3, 4}, 4, false},
        {3, {2, 3, 4}, 4, true},  // a level past the table uses its last entry
        {0, {9}, 4, true},        // more plates than the station has
    };
    for (const auto& c : cases) {
        // Starts capturing before the kitchen is built, so errors logged while it loads are
        // counted too.
        eng::LogCapture log;
        Basket k;
        k.dishes = c.dishes;
        // Id 18 is the plate item, whose level picks the entry of `dishes`.
        MyConstants::IngredientCount[18] = c.plateLevel;
        k.build();
        SCOPED_TRACE(testing::Message() << "plate level " << c.plateLevel << ", dishes " << c.dishes[0]);
        EXPECT_EQ(k.station().Holder_DishesUnlocked, c.used);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(k.shown(k.P(p)), p < c.used) << p;
            // A place shows either its plate or its lock picture, never both. With 3 plates in
            // use, P0 to P2 are shown and only L3 is.
            EXPECT_EQ(k.shown("/Locks/L" + std::to_string(p)), p >= c.used) << p;
        }
        // Six taps are at least two more than there are plates, so the full station is tapped as
        // well. A bun (id 3) must reach each open plate and no locked one.
        for (int n = 0; n < 6; ++n) k.tapBasket();
        for (int p = 0; p < 4; ++p) EXPECT_EQ(k.holds(k.P(p), 3), p < c.used) << p;
        int errors = 0;
        // Lines are counted, not just looked for, because the same error must not be logged again
        // on each tap.
        for (const auto& line : log.lines()) errors += line.find("content error") != std::string::npos;
        EXPECT_EQ(errors, c.contentError ? 1 : 0) << "reported once, however often it is used";
    }
}

TEST(PlateDispenser, FillsPlatesInOrderAndAFullStationDoesNothingNorSounds) {
    Basket k;
    MyConstants::IngredientCount[18] = 1;  // three plates
    k.build();
    for (int n = 0; n < 3; ++n) k.tapBasket();
    EXPECT_EQ(Station::tapSounds(), 3);
    for (int p = 0; p < 3; ++p) {
        fk::OrderManager& plate = k.holder(k.P(p));
        ASSERT_EQ(plate.Ingredients.size(), 1u) << p;
        EXPECT_FALSE(plate.isEmpty) << p;
        eng::Object& bun = plate.Ingredients[0]->object();
        EXPECT_EQ(bun.parent(), &plate.object());
        // The place comes from the basket's "position" and is measured from the plate, so it is
        // the same on every plate.
        EXPECT_EQ(bun.localPosition(), (eng::Vec3{0, 0.1f, 0}));
        EXPECT_EQ(bun.localScale(), (eng::Vec3{1, 1, 1})) << "a zero scale means full size";
        // The basket's "sortingOrder" starts at 10 for P0, which makes P2's bun 12.
        EXPECT_EQ(bun.get<eng::Renderer>()->sortingOrder, 10 + p) << "drawn by the plate's place";
    }
    // The three open plates are full and P3 is locked, so this tap has nowhere to go.
    k.tapBasket();
    EXPECT_EQ(Station::tapSounds(), 3);
    // The flag has to drop even when nothing was placed. While it is set the station ignores taps,
    // so a flag left on would shut the basket for the rest of the level.
    EXPECT_FALSE(k.station().tap);
    EXPECT_FALSE(k.holds(k.P(3), 3));

    // The full station took its tap and let go: once a plate is free again it serves it.
    k.holder(k.P(1)).EmptyList();
    k.d.step();
    k.tapBasket();
    EXPECT_TRUE(k.holds(k.P(1), 3));
}

TEST(PlateDispenser, TwoTemplatesGoOnOnePlateAtTheirOwnPlaces) {
    Basket k;
    // The two lists are read in step: the bun goes to the first position and the cheese to the
    // second. The scale is a single value that both share.
    k.basket["Ingredient"] = {"template:FixtureBun", "template:FixtureCheese"};
    k.basket["position"] = {{0, 0.1, 0}, {0.2, 0.3, 0}};
    k.basket["scale"] = {0.5, 0.5, 1};
    k.build();
    k.tapBasket();
    fk::OrderManager& plate = k.holder(k.P(0));
    ASSERT_EQ(plate.Ingredients.size(), 2u);
    EXPECT_EQ(plate.Ingredients[1]->object().localPosition(), (eng::Vec3{0.2f, 0.3f, 0}));
    EXPECT_EQ(plate.Ingredients[1]->object().localScale(), (eng::Vec3{0.5f, 0.5f, 1}));
    EXPECT_FALSE(plate.isEmpty);
    // One sound for each part placed, though there was a single tap.
    EXPECT_EQ(Station::tapSounds(), 2);
    // The parts of one tap stay together and are not spread over the next plates.
    EXPECT_TRUE(k.holder(k.P(1)).Ingredients.empty());
}

TEST(PlateDispenser, PassesOverPlatesOnTheirWayOrLifted) {
    // `arrange` is a plain function pointer, which works because the lambdas in the table capture
    // nothing.
    struct Case {
        const char* name;
        void (*arrange)(fk::OrderManager&);
    };
    const std::vector<Case> cases = {
        {"serving", [](fk::OrderManager& p) { p.serving = true; }},
        {"lifted", [](fk::OrderManager& p) { p.beginDrag = true; }},
    };
    for (const auto& c : cases) {
        Basket k;
        k.build();
        // Done after build(), since the plate exists only once the kitchen is loaded. P0 is still
        // empty, so its state alone can send the bun to P1.
        c.arrange(k.holder(k.P(0)));
        k.tapBasket();
        EXPECT_TRUE(k.holder(k.P(0)).Ingredients.empty()) << c.name;
        EXPECT_TRUE(k.holds(k.P(1), 3)) << c.name;
    }
}

TEST(PlateDispenser, IgnoresTapsWhilePausedAfterTheEndOrOutsideItsTutorialStep) {
    struct Case {
        const char* name;
        void (*arrange)(Basket&);
    };
    // Every case leaves P0 empty and open, so a refused tap can only come from the state that was
    // arranged. The pause is set on the UI hub, which is why that case doesn't use its kitchen.
    const std::vector<Case> cases = {
        {"paused", [](Basket&) { kitchen_tests::addUiHub().GamePause = true; }},
        {"ended", [](Basket& k) { k.gm->EndGame = true; }},
        {"another tutorial", [](Basket& k) { k.runTutorial("Other"); }},
        {"its tutorial at another step",
         [](Basket& k) {
             // The basket's "TutorialCount" is 0. After one UpdateCount() its own tutorial stands
             // at step 1, and the basket must refuse just as it does in a foreign tutorial.
             k.runTutorial("Buns");
             k.get<_GamePlayTutorial>("/Tutorial").UpdateCount();
         }},
        {"handling a tap", [](Basket& k) { k.station().tap = true; }},
    };
    for (const auto& c : cases) {
        Basket k;
        k.build();
        c.arrange(k);
        k.tapBasket();
        EXPECT_TRUE(k.holder(k.P(0)).Ingredients.empty()) << c.name;
        // A refused tap must be silent too, since the sound would tell the player that something
        // was placed.
        EXPECT_EQ(Station::tapSounds(), 0) << c.name;
    }
}

TEST(PlateDispenser, ItsTutorialStepTakesTheTapAndTheFirstPopAdvancesItOnce) {
    Basket k;
    k.build();
    // The tutorial starts at step 0, which is the basket's "TutorialCount", so the tap is let
    // through.
    _GamePlayTutorial& t = k.runTutorial("Buns");
    k.tapBasket();
    EXPECT_TRUE(k.holds(k.P(0), 3));
    EXPECT_EQ(t.GetCurrentSequenceCount(), 0) << "the step moves on when the pop ends";
    // Long enough for the plate's pop to end, which is what moves the step on.
    k.d.advance(0.2);
    EXPECT_EQ(t.GetCurrentSequenceCount(), 1);
    EXPECT_TRUE(k.station().tutorialchecked);
}

TEST(PlateDispenser, PopsThePlateFromItsOwnScaleAndBack) {
    struct Case {
        eng::Vec3 dispenserScale, plateScale, peak;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 1, 1}, {1.1f, 1.1f, 1}},
        {{0.6f, 0.6f, 1}, {0.8f, 0.8f, 1}, {0.9f, 0.9f, 1}},
    };
    for (const auto& c : cases) {
        Basket k;
        k.basket["scale"] = {c.dispenserScale.x, c.dispenserScale.y, c.dispenserScale.z};
        k.build();
        eng::Object& plate = k.holder(k.P(0)).object();
        // Set after the load and before the tap, so that the pop finds this scale on the plate.
        plate.setLocalScale(c.plateScale);
        k.tapBasket();
        eng::Vec3 most = plate.localScale();
        // Twenty frames cover the way up and back. The largest scale seen is kept, because the
        // peak may fall between two frames.
        for (int frame = 0; frame < 20; ++frame) {
            k.d.step();
            if (plate.localScale().x > most.x) most = plate.localScale();
        }
        // Within a frame of the peak: the tween starts in the frame after the tap.
        EXPECT_NEAR(most.x, c.peak.x, 0.02f);
        EXPECT_NEAR(most.y, c.peak.y, 0.02f);
        EXPECT_EQ(most.z, 1);
        // Both branches come to the scale the plate had before the tap: 1 in the first case, 0.8
        // in the second.
        EXPECT_NEAR(plate.localScale().x, c.dispenserScale == eng::Vec3{} ? 1.f : c.plateScale.x, 1e-4f);
    }
}

TEST(PlateDispenser, HidesItselfBeforeItsPartUnlocksAndShowsThePictureOfItsLevel) {
    {
        Basket k;
        // Set before build(), since the station settles whether it is shown when the kitchen
        // loads.
        MyConstants::currentWorldLEevelCount = 0;  // the bun unlocks at 1
        k.build();
        EXPECT_FALSE(k.shown("/Basket"));
        EXPECT_FALSE(k.shown(k.P(0))) << "a locked station shows no plate";
    }
    {
        Basket k;
        // Level 2 of the bun picks the third of "UpgradeImages": 0 is "bun", 1 is "bread" and 2 is
        // "baguette".
        MyConstants::IngredientCount[3] = 2;
        k.build();
        EXPECT_EQ(k.get<eng::SpriteRenderer>("/Basket").picture.name, "baguette");
    }
    {
        Basket k;
        MyConstants::IngredientCount[3] = 2;
        // The bun is at level 2 here too, yet the basket must keep the "chest" picture it was
        // given in the scene.
        k.basket["dont_set_image"] = true;
        k.build();
        EXPECT_EQ(k.get<eng::SpriteRenderer>("/Basket").picture.name, "chest");
    }
}

TEST(PlateDispenser, AsksForItsIntroductionOnlyOnItsPartsUnlockLevel) {
    // The bun unlocks at level 1. At level 2 it is available as well, but no longer new, so
    // nothing may be asked for.
    for (int level : {1, 2}) {
        Basket k;
        MyConstants::CurrentLevel = level;
        k.basket["canSendTutorialCall"] = true;
        k.build();
        // The introduction doesn't come at once. The same wait at level 2 shows that none comes
        // late either.
        k.d.advance(7.5);
        auto& t = k.get<_GamePlayTutorial>("/Tutorial");
        EXPECT_EQ(t._IsTutorialPhaseActive, level == 1) << level;
        EXPECT_EQ(t.currentPref == "Buns", level == 1) << level;
    }
}

// ---- toppings ----

// Three plates under /Plates and a cheese topping under its bowl /Bowl.
struct Toppings : Station {
    // The topping's settings, open to change before build(). By default a plate must hold a patty
    // to get cheese, and the topping acts at step 1 of its tutorial.
    json topping = {{"type", "_Topping"},
                    {"bin", {"/Plates/P0", "/Plates/P1", "/Plates/P2"}},
                    {"prefabObj", "template:FixtureCheese"},
                    {"pos", {0, 0.3, 0}},
                    {"Pref", "Cheese"},
                    {"TutorialCount", 1},
                    {"UpgradeImages", {"cheese", "butter"}},
                    {"hasCompulsaryItem", true},
                    {"compulsaryItem", "template:FixturePatty"}};
    // Swapped for "FruitToppings" to run the same settings and the same kitchen with the other
    // component.
    std::string type = "_Topping";

    void build() {
        topping["type"] = type;
        add(group("Plates", {plate("P0", -2), plate("P1", 0), plate("P2", 2)}));
        // The topping hangs under its bowl, so hiding the bowl hides it too. Its (0.5, 0.5) is
        // measured from the bowl and is the place it must return to after a tap.
        add({{"name", "Bowl"},
             {"components", {{{"type", "SpriteRenderer"}, {"sprite", "chest"}}}},
             {"children",
              {{{"name", "Cheese"},
                {"position", {0.5, 0.5, 0}},
                {"components", {{{"type", "BoxCollider2D"}}, topping}}}}}});
        add(tutorial(3));
        load();
    }
    _Topping& station() { return get<_Topping>("/Bowl/Cheese"); }
    void tapTopping() { tap<_Topping>("/Bowl/Cheese"); }
    // Puts a part on a plate without going through a station. The name is given without the
    // "template:" that the settings use, and the kitchen must be loaded first. A failed ASSERT
    // ends only this helper.
    void put(const std::string& plate, const std::string& item) {
        eng::Object* on = d.find(plate);
        eng::Object* made = eng::instantiate(*d.engine().scenes().templateRoot(item), on);
        ASSERT_TRUE(on->get<fk::OrderManager>()->AddIngredient(made->get<fk::_IngredientDetail>()));
        // Cleared by hand, so the plate is in the state a station's placement leaves behind.
        on->get<fk::OrderManager>()->isEmpty = false;
    }
    // Which plates hold cheese.
    std::vector<bool> cheese() {
        // Id 4 is the cheese.
        return {holds("/Plates/P0", 4), holds("/Plates/P1", 4), holds("/Plates/P2", 4)};
    }
};

TEST(Topping, GoesOnTheFirstPlateThatHoldsItsRequiredPartAndNoExcludedOne) {
    // `moreThanOne` chooses which exclusion is used: the single "EnemyItem" when false, the list
    // "EnemyItems" when true.
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> onPlates;  // parts on P0, P1, P2
        bool moreThanOne;
        std::vector<bool> cheese;
    };
    // In the third case P0 already has cheese, so the tap goes on to P1 and both end up with it.
    // In the fourth, P0 is ruled out by its bun and P1 has no patty, which leaves P2. In the last,
    // cola is only in the list, so P0 would have taken the cheese had the single part been
    // checked.
    const std::vector<Case> cases = {
        {"required part nowhere", {{}, {"FixtureBun"}, {}}, false, {false, false, false}},
        {"required part on the second only", {{}, {"FixturePatty"}, {}}, false, {false, true, false}},
        {"first already has cheese", {{"FixturePatty", "FixtureCheese"}, {"FixturePatty"}, {}}, false,
         {true, true, false}},
        {"excluded part on the first", {{"FixturePatty", "FixtureBun"}, {}, {"FixturePatty"}}, false,
         {false, false, true}},
        {"one of the excluded list on the first", {{"FixturePatty", "FixtureCola"}, {"FixturePatty"}, {}}, true,
         {false, true, false}},
    };
    for (const auto& c : cases) {
        Toppings k;
        // Both forms of the exclusion are filled in for every case, so the flag alone decides
        // which one counts.
        k.topping["hasEnemyItem"] = true;
        k.topping["EnemyItem"] = "template:FixtureBun";
        k.topping["EnemyItems"] = {"template:FixtureBun", "template:FixtureCola"};
        k.topping["MORE_THAN_ONE_ENEMY"] = c.moreThanOne;
        k.build();
        for (size_t p = 0; p < 3; ++p)
            for (const char* part : c.onPlates[p]) k.put("/Plates/P" + std::to_string(p), part);
        k.tapTopping();
        EXPECT_EQ(k.cheese(), c.cheese) << c.name;
        // Must be cleared whether or not a plate was found, so that the topping is ready for the
        // next tap.
        EXPECT_FALSE(k.station().ontap) << c.name;
    }
}

TEST(Topping, PassesOverHiddenServingAndLiftedPlatesAndMarksThePlateNotEmpty) {
    struct Case {
        const char* name;
        void (*arrange)(Toppings&);
    };
    const std::vector<Case> cases = {
        {"hidden", [](Toppings& k) { k.d.find("/Plates/P0")->setActive(false); }},
        {"serving", [](Toppings& k) { k.holder("/Plates/P0").serving = true; }},
        {"lifted", [](Toppings& k) { k.holder("/Plates/P0").beginDrag = true; }},
    };
    for (const auto& c : cases) {
        Toppings k;
        // Without a required part the empty plates qualify, so only the arranged state can rule
        // out P0.
        k.topping["hasCompulsaryItem"] = false;
        k.build();
        c.arrange(k);
        k.tapTopping();
        // P2 would qualify as well but stays bare: one tap fills one plate.
        EXPECT_EQ(k.cheese(), (std::vector<bool>{false, true, false})) << c.name;
        // The plate must stop counting as empty once it holds a topping, even when nothing else is
        // on it.
        EXPECT_FALSE(k.holder("/Plates/P1").isEmpty) << c.name;
    }
}

TEST(Topping, DoesNothingWhilePausedAfterTheEndOrOutsideItsTutorialStep) {
    struct Case {
        const char* name;
        void (*arrange)(Toppings&);
        bool places;
    };
    const std::vector<Case> cases = {
        {"paused", [](Toppings&) { kitchen_tests::addUiHub().GamePause = true; }, false},
        {"ended", [](Toppings& k) { k.gm->EndGame = true; }, false},
        {"taps switched off", [](Toppings& k) { k.station().endtap = true; }, false},
        {"its tutorial, step 0", [](Toppings& k) { k.runTutorial("Cheese"); }, false},
        {"its tutorial, step 1",
         [](Toppings& k) {
             // The topping's "TutorialCount" is 1, so the tap is refused at step 0 and let through
             // after one UpdateCount().
             k.runTutorial("Cheese");
             k.get<_GamePlayTutorial>("/Tutorial").UpdateCount();
         },
         true},
    };
    for (const auto& c : cases) {
        Toppings k;
        k.build();
        // The patty makes P0 a valid target. Without it the cheese would be refused in every case
        // and the test would show nothing.
        k.put("/Plates/P0", "FixturePatty");
        c.arrange(k);
        k.tapTopping();
        EXPECT_EQ(k.holds("/Plates/P0", 4), c.places) << c.name;
    }
}

TEST(Topping, APlacementAtItsTutorialStepAdvancesIt) {
    Toppings k;
    // The tutorial starts at step 0, so this makes the first step the topping's own.
    k.topping["TutorialCount"] = 0;
    k.build();
    // Only P0 gets a patty, so the first tap uses up the one plate that can take cheese.
    k.put("/Plates/P0", "FixturePatty");
    _GamePlayTutorial& t = k.runTutorial("Cheese");
    k.tapTopping();
    EXPECT_EQ(t.GetCurrentSequenceCount(), 1);
    k.tapTopping();  // no plate left: the step stays
    EXPECT_EQ(t.GetCurrentSequenceCount(), 1);
}

TEST(Topping, PlacesItsPartAtItsPlaceAndSizeAndStaysWhereItStood) {
    // Run for both forms of the exclusion, since placing, sizing and returning must come out the
    // same on ordinary plates.
    for (bool moreThanOne : {false, true}) {
        Toppings k;
        k.topping["scaleObj"] = {0.7, 0.7, 1};
        k.topping["MORE_THAN_ONE_ENEMY"] = moreThanOne;
        k.build();
        k.put("/Plates/P0", "FixturePatty");
        eng::Object& cheeseTopping = k.station().object();
        cheeseTopping.setLocalPosition({3, 3, 0});  // nudged while tapped
        k.tapTopping();
        fk::OrderManager& plate = k.holder("/Plates/P0");
        ASSERT_TRUE(k.holds("/Plates/P0", 4)) << moreThanOne;
        eng::Object& part = plate.Ingredients.back()->object();
        EXPECT_EQ(part.localPosition(), (eng::Vec3{0, 0.3f, 0}));
        EXPECT_EQ(part.localScale(), (eng::Vec3{0.7f, 0.7f, 1}));
        // Back at the place it had when the kitchen was loaded, not at the (3, 3) it was moved to.
        EXPECT_EQ(cheeseTopping.localPosition(), (eng::Vec3{0.5f, 0.5f, 0}));
    }
}

// A world's plate that arranges what it gets: every new part is made half size.
class ArrangingPlate : public fk::OrderManager {
public:
    // The base class decides first, and a refused part is left as it is. The size is set inside
    // this call, so a size given to the part before it is lost and one given after it wins.
    bool AddIngredient(fk::_IngredientDetail* part) override {
        if (!OrderManager::AddIngredient(part)) return false;
        part->object().setLocalScale({0.5f, 0.5f, 1});
        return true;
    }
    // It has no fields of its own to read from a scene.
    static void describe(eng::TypeBuilder<ArrangingPlate>&) {}
};

TEST(Topping, OneExcludedPartSizesAfterThePlateArrangesAndAListOfThemLetsThePlateArrange) {
    // The type registry outlives a single kitchen, so the type is added just once in a run of the
    // program.
    static bool registered = false;
    if (!registered) {
        testing_support::registerTestTypes();  // the base first
        eng::registry().add<ArrangingPlate, fk::OrderManager>("ArrangingPlate");
        registered = true;
    }
    for (bool moreThanOne : {false, true}) {
        Toppings k;
        k.topping["hasCompulsaryItem"] = false;
        k.topping["scaleObj"] = {0.8, 0.8, 1};
        k.topping["MORE_THAN_ONE_ENEMY"] = moreThanOne;
        // The topping looks only at this plate. P0 to P2 are still built but can't receive
        // anything.
        k.topping["bin"] = {"/Arranged"};
        json arranged = plate("Arranged", 4);
        // Relies on the plate's manager being the third component that plate() writes. If that
        // order changes, the wrong component is replaced here.
        arranged["components"][2]["type"] = "ArrangingPlate";
        k.add(arranged);
        k.build();
        k.tapTopping();
        fk::OrderManager& p = k.holder("/Arranged");
        ASSERT_EQ(p.Ingredients.size(), 1u) << moreThanOne;
        // With a single excluded part the topping sets its 0.8 after the plate has taken the part,
        // so 0.8 stays. With the list it is set before, and the plate's 0.5 replaces it.
        EXPECT_FLOAT_EQ(p.Ingredients[0]->object().localScale().x, moreThanOne ? 0.5f : 0.8f) << moreThanOne;
    }
}

TEST(Topping, ShowsItsBowlFromItsPartsUnlockLevelWithThePictureOfItsLevel) {
    struct Case {
        int worldLevel, cheeseLevel;
        bool shown;
        const char* picture;
    };
    // The fixture cheese unlocks at 1.
    for (const Case& c : {Case{0, 0, false, "cheese"}, Case{1, 0, true, "cheese"}, Case{1, 1, true, "butter"}}) {
        Toppings k;
        MyConstants::currentWorldLEevelCount = c.worldLevel;
        MyConstants::IngredientCount[4] = c.cheeseLevel;
        k.build();
        EXPECT_EQ(k.shown("/Bowl"), c.shown) << c.worldLevel;
        EXPECT_EQ(k.get<eng::SpriteRenderer>("/Bowl").picture.name, c.picture) << c.cheeseLevel;
    }
}

TEST(FruitTopping, FindsItsLevelControllerAndTutorialWhenItStarts) {
    {
        Toppings k;
        k.type = "FruitToppings";
        k.topping["hasCompulsaryItem"] = false;
        MyConstants::currentWorldLEevelCount = 0;  // no bowl handling: it stays shown
        k.build();
        EXPECT_TRUE(k.shown("/Bowl"));
        // The settings name no level controller for this topping, so a match shows that it found
        // the one in the scene by itself.
        EXPECT_EQ(k.station()._gameManager.get(), k.gm);
        k.gm->EndGame = true;
        k.tapTopping();
        EXPECT_EQ(k.cheese(), (std::vector<bool>{false, false, false})) << "the end of the level stops it";
        // The same kitchen is used again: with the end taken back, the next tap works, which shows
        // that the refusal left nothing behind.
        k.gm->EndGame = false;
        k.tapTopping();
        EXPECT_EQ(k.cheese(), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(k.station().object().localPosition(), (eng::Vec3{0.5f, 0.5f, 0})) << "stays where it stood";
    }
    {
        Toppings k;
        k.type = "FruitToppings";
        k.topping["hasCompulsaryItem"] = false;
        k.build();
        // The settings don't name the tutorial object either, so being held by it shows that the
        // topping found it.
        k.runTutorial("Other");
        k.tapTopping();
        EXPECT_EQ(k.cheese(), (std::vector<bool>{false, false, false})) << "another tutorial holds it";
    }
}

// ---- object generator ----

struct Generator : Station {
    json generator = {{"type", "_GenerateObj"},
                      {"obj", "/Pot"},
                      {"enableImage", true},
                      {"TutorialPref", "Pot"},
                      {"TutorialCount", 1}};
    // The pot starts hidden with its picture and its tap area both switched off, so each of the
    // three has to be switched on by the generator.
    void build() {
        add({{"name", "Pot"},
             {"active", false},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sprite", "cooking_pan"}, {"enabled", false}},
               {{"type", "BoxCollider2D"}, {"enabled", false}}}}});
        add({{"name", "Shelf"}, {"components", {{{"type", "BoxCollider2D"}}, generator}}});
        add(tutorial(3));
        load();
    }
    // All three must be on. The pot is found by its path even while it is hidden, so this also
    // works in the cases where nothing is shown.
    bool potReady() {
        eng::Object* pot = d.find("/Pot");
        return pot->activeSelf() && pot->get<eng::SpriteRenderer>()->enabled() &&
               pot->get<eng::Collider2D>()->enabled();
    }
};

TEST(ObjectGenerator, ShowsItsObjectWithPictureAndTapAreaUnlessHeldUp) {
    struct Case {
        const char* name;
        void (*arrange)(Generator&);
        bool shows;
        int stepAfter;  // -1: no tutorial
    };
    // The generator's "TutorialCount" is 1. With "Pot" at step 0 the tap does nothing and the step
    // stays 0. After one UpdateCount() it stands at 1, so the tap shows the pot and moves the step
    // to 2, and the pause doesn't hold it back.
    const std::vector<Case> cases = {
        {"free", [](Generator&) {}, true, -1},
        {"paused without a tutorial", [](Generator&) { kitchen_tests::addUiHub().GamePause = true; }, false, -1},
        {"another tutorial step", [](Generator& k) { k.runTutorial("Pot"); }, false, 0},
        {"its tutorial step, even paused",
         [](Generator& k) {
             k.runTutorial("Pot").UpdateCount();
             kitchen_tests::addUiHub().GamePause = true;
         },
         true, 2},
    };
    for (const auto& c : cases) {
        Generator k;
        k.build();
        c.arrange(k);
        k.tap<_GenerateObj>("/Shelf");
        EXPECT_EQ(k.potReady(), c.shows) << c.name;
        // The negative value marks the cases that run no tutorial, whose step isn't checked.
        if (c.stepAfter >= 0) {
            EXPECT_EQ(k.get<_GamePlayTutorial>("/Tutorial").GetCurrentSequenceCount(), c.stepAfter) << c.name;
        }
    }
}

TEST(ObjectGenerator, AppearObjShowsTheObjectAndHidesTheGeneratorWhenAsked) {
    for (bool disableMe : {false, true}) {
        Generator k;
        k.generator["disableMe"] = disableMe;
        k.build();
        // Called directly, without a tap, so neither a pause nor a tutorial step has a part in
        // this.
        k.get<_GenerateObj>("/Shelf").AppearObj();
        EXPECT_TRUE(k.d.find("/Pot")->activeSelf());
        EXPECT_EQ(k.d.find("/Shelf")->activeSelf(), !disableMe);
    }
}

}  // namespace

// ---- the Burger Diner's stations in their real scene ----

namespace {

// Level 1 opens neither station, level 2 adds the cheese, and level 6 adds the hot dogs together
// with the olives.
TEST(BurgerStations, ShowFromTheirUnlockLevelsAndPutTheirPartsOnTheRightHolders) {
    struct Case {
        int level;
        bool cheese, hotDogs;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{6, true, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        kitchen_tests::WorldLevel l("City1", c.level);
        // Puts every ingredient at its first level before the load, because the counts of plates,
        // hot dog places and machines checked below depend on these levels.
        for (int id = 1; id <= 27; ++id) MyConstants::IngredientCount[id] = 0;
        // Set before the load so that these introductions don't start and hold up the taps below.
        for (const char* key : {"BurgerCola", "B_Cheese", "SausageOlive"}) l.d.engine().prefs().setInt(key, 1);
        l.load("City1GamePlay");
        l.d.advance(4.0);  // play is open
        EXPECT_TRUE(l.d.active("/BunBasket"));
        EXPECT_TRUE(l.d.active("/Plates/P2"));
        EXPECT_FALSE(l.d.active("/Plates/P3")) << "two plates at the plates' first level";
        EXPECT_TRUE(l.d.active("/ColaMachine/L0/C1"));
        EXPECT_FALSE(l.d.active("/ColaMachine/L1"));
        EXPECT_EQ(l.d.active("/Toppings/CheeseBowl"), c.cheese);
        EXPECT_FALSE(l.d.active("/Toppings/LettuceBowl"));
        // At its first level the hot dog basket has two places, T1 and T2, so T3 stays hidden even
        // once hot dogs are unlocked.
        EXPECT_EQ(l.d.active("/HotDogBasket/T2"), c.hotDogs);
        EXPECT_FALSE(l.d.active("/HotDogBasket/T3"));
        EXPECT_EQ(l.d.active("/Toppings/OlivesBowl"), c.hotDogs);

        ASSERT_TRUE(l.d.tap("/BunBasket"));
        // The plates in this scene count from P1, unlike the small kitchen's, which start at P0.
        EXPECT_TRUE(l.holder("/Plates/P1").SearchIngredient(3));
        if (c.hotDogs) {
            ASSERT_TRUE(l.d.tap("/HotDogBasket"));
            EXPECT_TRUE(l.holder("/HotDogBasket/T1").SearchIngredient(13));
        }
        l.d.advance(8);  // the machine's level 0 fills in 7 s
        // The machine fills its first cup by itself: no tap was made on it, and 8 s is past its
        // filling time.
        EXPECT_TRUE(l.holder("/ColaMachine/L0/C1").SearchIngredient(6));
    }
}

}  // namespace
