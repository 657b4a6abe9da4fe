// The Gourmet preparation chain on a small kitchen: a dispenser and its slots,
// two cutting board spots, one food warmer, a container with its boiler and
// four plates.
#include <gtest/gtest.h>

#include "kitchen/gourmet_chain.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "station_fixture.hpp"

using namespace fk;
using namespace station_tests;

namespace {

// Builds the station or ingredient entry that the scripts look up by id. Timer and Dishes are
// lists indexed by the station's level in MyConstants::IngredientCount, and a level past the end
// uses the last entry: with the knife's {5, 3}, level 0 gives 5, and levels 1 and 4 both give 3.
json item(int id, std::vector<int> timer, std::vector<int> dishes, int unlockAt = 0) {
    return {{"type", "_IngredientDetail"}, {"id", id},           {"Name", "ITEM_G_TEST"},
            {"Timer", timer},              {"Dishes", dishes},   {"CoinsGet", {4, 6}},
            {"UnlockAt", unlockAt}};
}

// A place that can hold one part. The extra components are appended one by one to the holder and
// its collider, so a stove spot can carry its station entry as well.
json spot(const std::string& name, float x, json extra = json::array()) {
    json components = {{{"type", "HolderScript"}}, {{"type", "BoxCollider2D"}}};
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"position", {x, 2, 0}}, {"components", components}};
}

// A test changes these fields, and any station level in MyConstants, after constructing the
// kitchen and before build(). The values are copied into the scene there, so a later change to a
// field does not reach the loaded objects.
struct Gourmet : Station {
    std::vector<int> boardTaps{5, 3};  // the knife's Timer
    std::vector<int> boilTime{8};
    std::vector<int> potDishes{4, 6};
    bool forContainer = false;
    // Not at the origin on purpose: a container that jumped to zero or to its own serving offset
    // while serving would show up in the position check.
    eng::Vec3 bowlAt{0.5f, 0.25f, 0};
    json slot = {{"type", "GourmetCookingScript"},
                 {"IngredientObj", "/Parts/Board"},
                 {"canvas", "/Parts/Raw/Bar"},
                 {"pos", {0, 0.1, 0}},
                 {"reserve_plate_pos", {0, 0.2, 0}}};
    // This script sits on the Board template, which the slot places on a free board spot. What
    // finally reaches a plate is the separate Cut template. Both carry id 23, so plated(23) finds
    // the cut part.
    json board = {{"type", "_CuttingBoard"},   {"RefIng", "/Knife"},
                  {"counter", "/Parts/Board/Count"}, {"Counter", "/Parts/Board/Count"},
                  {"hasSprites", true},        {"stages", {"bun", "bread", "baguette"}},
                  {"IngredientObj", "/Parts/Cut"}, {"pos", {0, 0.3, 0}}, {"pref", "Cut"}};

    void build() {
        // Written here and not in the initialiser, because a test sets forContainer after
        // construction. The same flag goes to the dispenser below under another key, and the two
        // must agree.
        slot["ForContaier"] = forContainer;
        // All three stove spots share this entry: cooking takes 2 seconds at level 0 and 1 second
        // at level 1, and the dispenser uses 3 slots at level 1.
        json stove = item(1, {2, 1}, {2, 3});
        add(group("Parts",
                  {{{"name", "Raw"},
                    {"components", {{{"type", "SpriteRenderer"}, {"sprite", "egg"}}, {{"type", "BoxCollider2D"}}, slot}},
                    {"children", {{{"name", "Bar"}}}}},
                   {{"name", "Board"},
                    {"components",
                     {{{"type", "SpriteRenderer"}, {"sprite", "egg"}}, {{"type", "BoxCollider2D"}}, item(23, {0}, {1}), board}},
                    {"children", {{{"name", "Count"}, {"components", {{{"type", "Text"}}}}}}}},
                   {{"name", "Cut"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "cheese"}}, item(23, {0}, {1})}}},
                   {{"name", "Noodle"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "butter"}}, item(24, {0}, {1})}}}}));
        // This must directly follow the add of Parts, since back() is whichever object was added
        // last.
        scene["objects"].back()["active"] = false;  // the templates stay off stage
        add({{"name", "Knife"}, {"components", {item(9, boardTaps, {1})}}});
        add({{"name", "Pot"}, {"components", {item(10, {0}, potDishes)}}});
        add(group("Stove", {spot("S0", -2, json::array({stove})), spot("S1", 0, json::array({stove})), spot("S2", 2, json::array({stove}))}));
        add(group("Boards", {spot("B0", -2), spot("B1", 0)}));
        add(group("Warm", {spot("W0", 3)}));
        add(group("Plates", {plate("P0", -3), plate("P1", -1), plate("P2", 1), plate("P3", 3)}));
        add({{"name", "Box"},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sprite", "chest"}},
               {{"type", "BoxCollider2D"}},
               {{"type", "GourmetSeasame"},
                {"holders", {"/Stove/S0", "/Stove/S1", "/Stove/S2"}},
                {"RefrenceObj", "/Stove/S0"},
                {"Ingredient", "/Parts/Raw"},
                {"bins_For_prefabObj", {"/Plates/P0", "/Plates/P1", "/Plates/P2", "/Plates/P3"}},
                {"otherbins_For_prefab", {"/Boards/B0", "/Boards/B1"}},
                {"Foodwarmer", {"/Warm/W0"}},
                {"ForContaner", forContainer},
                {"Container", "/Bowl/Noodles"},
                {"position", {0, 0.1, 0}}}}}});
        // The container is a child of the bowl and has no sprite at first, so an empty one shows
        // no picture. Its six stages are indexed by portions minus one.
        add({{"name", "Bowl"},
             {"components", {{{"type", "SpriteRenderer"}, {"sprite", "chest"}}}},
             {"children",
              {{{"name", "Noodles"},
                {"position", {bowlAt.x, bowlAt.y, bowlAt.z}},
                {"components",
                 {{{"type", "SpriteRenderer"}},
                  {{"type", "BoxCollider2D"}},
                  {{"type", "_Container"},
                   {"bin", {"/Plates/P0", "/Plates/P1", "/Plates/P2", "/Plates/P3"}},
                   {"prefabObj", "/Parts/Noodle"},
                   {"pos", {0, 0.4, 0}},
                   {"RefIng", "/Pot"},
                   {"Noodles", "/Bowl/Noodles"},
                   {"stages", {"bun", "bread", "baguette", "egg", "cheese", "butter"}}}}}}}}});
        // The last argument of item unlocks the boiler at level 5. Its timer starts hidden and
        // appears once the boiler is tapped.
        add({{"name", "Boiler"},
             {"components", {{{"type", "BoxCollider2D"}}, item(11, boilTime, {1}, 5), {{"type", "_Boiler"},
                                                                                    {"Container", "/Bowl/Noodles"},
                                                                                    {"timer", "/Boiler/Timer"},
                                                                                    {"greenBar", "/Boiler/Timer/Fill"}}}},
             {"children",
              {{{"name", "Timer"},
                {"active", false},
                {"children", {{{"name", "Fill"}, {"components", {{{"type", "Image"}}}}}}}}}}});
        add(tutorial(3));
        load();
        d.step(2);
    }

    _Container& bowl() { return get<_Container>("/Bowl/Noodles"); }
    std::string stock() { return get<eng::SpriteRenderer>("/Bowl/Noodles").picture.name; }
    // A destroyed object can still be found until its removal is carried out, so one that is
    // pending counts as gone.
    bool boilerThere() {
        eng::Object* b = d.find("/Boiler");
        return b && !b->destroyPending();
    }
    // Returns the first child of the holder that has the script and is not about to be destroyed,
    // or null when the path is unknown or no such child exists. Look a part up again after a tap
    // that may move or remove it, instead of keeping the old pointer.
    template <class T> T* in(const std::string& path) {
        eng::Object* h = d.find(path);
        for (size_t i = 0; h && i < h->childCount(); ++i)
            if (auto* c = h->child(i)->get<T>(); c && !h->child(i)->destroyPending()) return c;
        return nullptr;
    }
    void tapBox() { tap<GourmetSeasame>("/Box"); }
    // Puts a raw part into the next slot and lets it cook.
    GourmetCookingScript& cookOne(const std::string& slotPath) {
        // The dispenser chooses the slot, so slotPath must name the one it will fill next. The
        // wait of 2.2 seconds just outlasts the 2 seconds of cooking at level 0 and is still far
        // too short to burn the part.
        tapBox();
        d.advance(2.2);
        auto* part = in<GourmetCookingScript>(slotPath);
        EXPECT_TRUE(part && part->isCooked) << slotPath;
        // EXPECT lets the function run on, but a reference has to be returned. Throwing ends the
        // test as a failure instead of dereferencing null.
        if (!part) throw std::runtime_error("nothing cooked in " + slotPath);
        return *part;
    }
    void tapPart(GourmetCookingScript& p) {
        p.onTap();
        d.step(2);
    }
    // There must be a board on the spot, because the lookup's result is used without a check.
    void tapBoard(const std::string& spot) {
        in<_CuttingBoard>(spot)->onTap();
        d.step();
    }
    int plated(int id) {
        int n = 0;
        for (int p = 0; p < 4; ++p) n += holds("/Plates/P" + std::to_string(p), id);
        return n;
    }
};

TEST(GourmetBoiler, BoilsForItsTimeThenFillsTheContainerAndGoes) {
    Gourmet k;
    k.build();
    EXPECT_EQ(k.bowl().Capacity, 4);
    EXPECT_EQ(k.bowl().CurrentStorage, 0);
    k.tap<_Boiler>("/Boiler");
    EXPECT_TRUE(k.shown("/Boiler/Timer"));
    // The time runs from the tap and matches boilTime. The fill brings a whole pot of 4, not one
    // portion at a time.
    EXPECT_NEAR(k.timeUntil([&] { return k.bowl().CurrentStorage > 0; }), 8, 0.05);
    EXPECT_EQ(k.bowl().CurrentStorage, 4);
    EXPECT_EQ(k.stock(), "egg") << "stages[3] shows four portions";
    // The boiler is checked one frame after the fill, when it must be gone.
    k.d.step();
    EXPECT_FALSE(k.boilerThere());
}

TEST(GourmetBoiler, APauseHoldsTheBoilAndASecondTapWhileBoilingDoesNothing) {
    Gourmet k;
    k.build();
    k.tap<_Boiler>("/Boiler");
    k.d.advance(4);
    kitchen_tests::addUiHub().GamePause = true;
    k.d.advance(10);
    EXPECT_EQ(k.bowl().CurrentStorage, 0);
    kitchen_tests::addUiHub().GamePause = false;
    k.tap<_Boiler>("/Boiler");
    // Four seconds were boiled before the pause and the ten paused ones do not count, so 4 of the
    // 8 remain. Had the second tap restarted the boil, it would take 8.
    EXPECT_NEAR(k.timeUntil([&] { return k.bowl().CurrentStorage > 0; }), 4, 0.1);
}

TEST(GourmetBoiler, ABoilThatEndsOnAFullContainerFillsItOnceAPortionIsServed) {
    Gourmet k;
    k.build();
    // The stock is set directly, so the container is full without using up a boil. The boil ends
    // after 8 of the 12 seconds and its fill is refused.
    k.bowl().CurrentStorage = 4;
    k.tap<_Boiler>("/Boiler");
    k.d.advance(12);
    EXPECT_TRUE(k.boilerThere()) << "the finished boil waits for room";
    k.tap<_Container>("/Bowl/Noodles");
    EXPECT_EQ(k.plated(24), 1);
    k.d.step(2);
    // One portion was served, leaving 3, and the waiting fill brings the stock back to the
    // capacity of 4. It does not add a whole pot to make 7.
    EXPECT_EQ(k.bowl().CurrentStorage, 4);
    EXPECT_FALSE(k.boilerThere());
}

TEST(GourmetBoiler, WithNoBoilingTimeItFillsOnTheNextFrame) {
    Gourmet k;
    k.boilTime = {0};
    k.build();
    k.tap<_Boiler>("/Boiler");
    k.d.step(2);
    EXPECT_EQ(k.bowl().CurrentStorage, 4);
}

TEST(GourmetContainer, ServesOnePortionPerPlateUntilEmptyAndStaysWhereItStands) {
    Gourmet k;
    k.build();
    ASSERT_TRUE(k.bowl().Add());
    EXPECT_FALSE(k.bowl().Add()) << "a full container refuses a fill";
    // The pictures after each serving, from stages[2] for three portions down to stages[0] for
    // one. The empty name stands for no picture at all.
    const std::vector<const char*> pictures{"baguette", "bread", "bun", ""};
    for (int t = 0; t < 4; ++t) {
        k.tap<_Container>("/Bowl/Noodles");
        EXPECT_EQ(k.bowl().CurrentStorage, 3 - t);
        EXPECT_EQ(k.stock(), pictures[static_cast<size_t>(t)]);
        EXPECT_EQ(k.d.find("/Bowl/Noodles")->localPosition(), (eng::Vec3{0.5f, 0.25f, 0}));
    }
    EXPECT_EQ(k.plated(24), 4);
    // A fifth tap finds nothing left: the stock must not fall below zero and no plate may gain a
    // part.
    k.tap<_Container>("/Bowl/Noodles");
    EXPECT_EQ(k.bowl().CurrentStorage, 0);
    EXPECT_EQ(k.plated(24), 4);
}

TEST(GourmetContainer, WithNoFreePlateAPortionStaysInTheContainer) {
    Gourmet k;
    k.build();
    k.bowl().Add();
    // These four taps empty the container and put noodles on every plate, so the next fill is
    // accepted but its portions have nowhere to go.
    for (int t = 0; t < 4; ++t) k.tap<_Container>("/Bowl/Noodles");
    ASSERT_TRUE(k.bowl().Add());
    k.tap<_Container>("/Bowl/Noodles");
    EXPECT_EQ(k.bowl().CurrentStorage, 4) << "every plate already holds noodles";
}

TEST(GourmetContainer, ACapacityPastItsPicturesShowsTheLastOne) {
    Gourmet k;
    k.potDishes = {9};
    k.build();
    ASSERT_TRUE(k.bowl().Add());
    EXPECT_EQ(k.bowl().CurrentStorage, 9);
    // Nine portions would ask for stages[8], but there are six pictures, so the index stops at the
    // last one, stages[5].
    EXPECT_EQ(k.stock(), "butter");
}

TEST(CuttingBoard, CountsDownItsTapsChangesPictureAndThenPlatesThePart) {
    Gourmet k;
    k.build();
    GourmetCookingScript& part = k.cookOne("/Stove/S0");
    k.tapPart(part);
    auto* board = k.in<_CuttingBoard>("/Boards/B0");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(k.get<HolderScript>("/Boards/B0").isFull);
    EXPECT_FALSE(k.get<HolderScript>("/Stove/S0").isFull);
    EXPECT_EQ(board->TapCount, 5);
    EXPECT_EQ(board->counter->text, "5");
    const std::vector<std::string> counts{"4", "3", "2", "1", "0"};
    // The picture changes on the fourth tap of five. The third stage is never seen in this count.
    const std::vector<std::string> pictures{"bun", "bun", "bun", "bread", "bread"};
    for (size_t t = 0; t < 5; ++t) {
        k.tapBoard("/Boards/B0");
        EXPECT_EQ(board->counter->text, counts[t]);
        EXPECT_EQ(board->object().get<eng::SpriteRenderer>()->picture.name, pictures[t]) << "tap " << t + 1;
        EXPECT_EQ(k.plated(23), 0);
    }
    // The counter reaching 0 does not plate the part. That takes one more tap, so a count of 5
    // needs six taps in all.
    k.tapBoard("/Boards/B0");
    EXPECT_EQ(k.plated(23), 1);
    EXPECT_TRUE(k.holds("/Plates/P0", 23));
    EXPECT_FALSE(k.get<HolderScript>("/Boards/B0").isFull);
    k.d.step();
    EXPECT_EQ(k.in<_CuttingBoard>("/Boards/B0"), nullptr);
}

TEST(CuttingBoard, TheKnifesLevelGivesTheTapsAndAnotherStationsTutorialHoldsTheBoard) {
    struct Case {
        int knife;
        int taps;
    };
    // The knife's list has two entries, so level 4 falls back to the last one and needs 3 taps,
    // just as level 1 does.
    for (const Case& c : std::vector<Case>{{0, 5}, {1, 3}, {4, 3}}) {
        Gourmet k;
        MyConstants::IngredientCount[9] = c.knife;
        k.build();
        k.tapPart(k.cookOne("/Stove/S0"));
        EXPECT_EQ(k.in<_CuttingBoard>("/Boards/B0")->TapCount, c.taps) << "knife level " << c.knife;
    }
    Gourmet k;
    k.build();
    k.tapPart(k.cookOne("/Stove/S0"));
    k.runTutorial("Noodles");
    k.tapBoard("/Boards/B0");
    // The tap is ignored and not merely delayed: the board's own count is still zero while the
    // other station's lesson runs.
    EXPECT_EQ(k.in<_CuttingBoard>("/Boards/B0")->_tapcount, 0);
}

TEST(GourmetBoiler, StaysHiddenBeforeItsUnlockLevel) {
    // Level 4 is the last one without the boiler and level 5 the first with it, so the pair pins
    // the limit as inclusive.
    for (int opened : {4, 5}) {
        Gourmet k;
        MyConstants::currentWorldLEevelCount = opened;
        k.build();
        EXPECT_EQ(k.shown("/Boiler"), opened >= 5) << opened;
    }
}

TEST(CuttingBoard, ACutPartWaitsWhileNoPlateHoldsItsRequiredPart) {
    Gourmet k;
    k.board["hasCompulsoryItem"] = true;
    k.board["CompulsoryItem"] = "/Parts/Noodle";
    // With no taps to count down, the very first tap tries to plate the part, so only the required
    // noodles can hold it back.
    k.boardTaps = {0};
    k.build();
    k.tapPart(k.cookOne("/Stove/S0"));
    k.tapBoard("/Boards/B0");
    EXPECT_EQ(k.plated(23), 0);
    EXPECT_NE(k.in<_CuttingBoard>("/Boards/B0"), nullptr);
    k.bowl().Add();
    k.tap<_Container>("/Bowl/Noodles");
    // The noodles now lie on the first plate, so the same board, tapped again, adds its part
    // there. The refused tap before did not use the part up.
    k.tapBoard("/Boards/B0");
    EXPECT_TRUE(k.holds("/Plates/P0", 23));
}

TEST(GourmetSlot, WithBothBoardsTakenThePartGoesToTheWarmerAndLaterToAFreedBoard) {
    Gourmet k;
    k.build();
    k.tapPart(k.cookOne("/Stove/S0"));
    // Slot S0 is free again once its part has moved to a board, so each round cooks there. The
    // first two parts take both boards, and the third finds none.
    k.tapPart(k.cookOne("/Stove/S0"));
    ASSERT_NE(k.in<_CuttingBoard>("/Boards/B1"), nullptr);
    k.tapPart(k.cookOne("/Stove/S0"));
    GourmetCookingScript* warm = k.in<GourmetCookingScript>("/Warm/W0");
    ASSERT_NE(warm, nullptr);
    EXPECT_TRUE(warm->isReserve);
    // Far longer than the 16 seconds that burn a part left in its slot, as the burn test below
    // shows.
    k.d.advance(30);
    EXPECT_FALSE(warm->isburn) << "a part in the warmer never burns";
    k.tapPart(*warm);
    EXPECT_NE(k.in<GourmetCookingScript>("/Warm/W0"), nullptr) << "no board free yet";
    // Five taps bring the counter to 0 and the sixth plates the part, which frees the first board.
    for (int t = 0; t < 6; ++t) k.tapBoard("/Boards/B0");
    k.d.advance(1);  // past the double-tap window, which would bin the part
    warm = k.in<GourmetCookingScript>("/Warm/W0");
    ASSERT_NE(warm, nullptr);
    k.tapPart(*warm);
    EXPECT_EQ(k.in<GourmetCookingScript>("/Warm/W0"), nullptr);
    EXPECT_NE(k.in<_CuttingBoard>("/Boards/B0"), nullptr);
    EXPECT_FALSE(k.get<HolderScript>("/Warm/W0").isFull);
}

TEST(GourmetSlot, ABurntPartStaysAsksNoBurnLessonAndPlaysNoSizzle) {
    Gourmet k;
    k.build();
    GourmetCookingScript& part = k.cookOne("/Stove/S0");
    EXPECT_EQ(kitchen_tests::Kitchen::played("sizzle"), 0);
    // The part is already cooked, so this is time spent overdone in the slot. Tapping it
    // afterwards must not send it to a board.
    k.d.advance(16);
    EXPECT_TRUE(part.isburn);
    k.tapPart(part);
    EXPECT_EQ(k.in<_CuttingBoard>("/Boards/B0"), nullptr);
    // Gives a burn lesson time to start, so the check below does not pass merely because it looks
    // too early.
    k.d.advance(8);
    EXPECT_FALSE(k.get<_GamePlayTutorial>("/Tutorial")._IsTutorialPhaseActive);
}

TEST(GourmetDispenser, FeedingAContainerItUsesOneSlotAndSendsTheCookedPartIntoIt) {
    for (int level : {0, 1}) {
        Gourmet k;
        k.forContainer = true;
        MyConstants::IngredientCount[1] = level;
        k.build();
        // The station's level would allow more slots, 3 at level 1, but feeding a container
        // overrides it with one at either level.
        EXPECT_EQ(k.get<GourmetSeasame>("/Box").n, 1) << level;
        GourmetCookingScript& part = k.cookOne("/Stove/S0");
        k.tapBox();
        EXPECT_EQ(k.in<GourmetCookingScript>("/Stove/S1"), nullptr) << "one slot only";
        k.tapPart(part);
        // One cooked part fills the container to its capacity of 4, just as a boil does.
        EXPECT_EQ(k.bowl().CurrentStorage, 4);
        EXPECT_FALSE(k.get<HolderScript>("/Stove/S0").isFull);
        GourmetCookingScript& second = k.cookOne("/Stove/S0");
        // The container is still full from the first part, so this one is refused and has to stay
        // cooked in its slot for later.
        k.tapPart(second);
        EXPECT_NE(k.in<GourmetCookingScript>("/Stove/S0"), nullptr) << "a full container leaves the part";
        EXPECT_FALSE(second.beginDrag);
    }
}

TEST(GourmetDispenser, ItsStationLevelGivesTheSlotsAndItCanHideItselfAfterAFill) {
    Gourmet k;
    MyConstants::IngredientCount[1] = 1;
    k.build();
    EXPECT_EQ(k.get<GourmetSeasame>("/Box").n, 3);
    // Set after the scene has loaded, so it takes effect at the next fill. The collider goes off
    // together with the picture, so the hidden box cannot catch a touch.
    k.get<GourmetSeasame>("/Box").disableImage = true;
    k.tapBox();
    EXPECT_NE(k.in<GourmetCookingScript>("/Stove/S0"), nullptr);
    EXPECT_FALSE(k.get<eng::SpriteRenderer>("/Box").enabled());
    EXPECT_FALSE(k.get<eng::BoxCollider2D>("/Box").enabled());
}

}  // namespace
