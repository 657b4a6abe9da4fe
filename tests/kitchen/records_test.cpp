// Kitchen items and dishes on the fixture's real templates and on small items
// made in the test: the item's look per upgrade level, the dish price and
// experience, and plate matching.
#include <gtest/gtest.h>

#include "kitchen/ingredient_detail.hpp"
#include "kitchen/product_manager.hpp"
#include "level_fixture.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/rect_transform.hpp"

using namespace fk;
using kitchen_tests::ConstantsGuard;

namespace {

// The name must be that of a loaded template, since the result is dereferenced. The copy starts
// only at the next step, which gives a test time to change its fields first.
eng::Object& copyTemplate(eng::TestDriver& d, const std::string& name) {
    eng::Object* source = d.engine().scenes().templateRoot(name);
    EXPECT_NE(source, nullptr) << name;
    return *eng::instantiate(*source);
}

struct PriceCase {
    int bunLevel, pattyLevel;
    // The sum of both parts at their levels: levels 2 and 1 give 7 + 12 = 19. Levels 0 and 2 give
    // 4 + 15 = 19 too, so the pictures are needed to tell these cases apart.
    int price;
    const char* bunPicture;
    const char* pattyPicture;
};

TEST(Dish, IsPricedByItsPartsAtTheirUpgradeLevelsAndPaysOnePointPerPart) {
    // Bun [4, 5, 7], patty [10, 12, 15]; pictures bun/bread/baguette and patty/steak/chicken.
    const std::vector<PriceCase> cases = {
        {0, 0, 14, "bun", "patty"},
        {0, 2, 19, "bun", "chicken"},
        {2, 1, 19, "baguette", "steak"},
    };
    for (const auto& c : cases) {
        ConstantsGuard guard;
        eng::TestDriver d(testing_support::gameContent());
        // Key 3 is the bun and key 2 the patty. Both are set before the step, because price and
        // pictures are worked out when the dish starts.
        MyConstants::IngredientCount[3] = c.bunLevel;
        MyConstants::IngredientCount[2] = c.pattyLevel;
        eng::Object& dish = copyTemplate(d, "FixtureBurgerDish");
        auto* product = dish.get<_ProductManager>();
        product->xp = 9;  // whatever the template says, a dish pays per part
        d.step();
        EXPECT_EQ(product->Price(), c.price) << c.bunLevel << "/" << c.pattyLevel;
        EXPECT_EQ(product->xp, 2);
        ASSERT_EQ(product->sp.size(), 2u);
        EXPECT_EQ(product->sp[0]->sprite().name, c.bunPicture);
        EXPECT_EQ(product->sp[1]->sprite().name, c.pattyPicture);
        EXPECT_GT(product->sp[1]->get<eng::RectTransform>()->sizeDelta.x, 64) << "resized to the picture's own size";
    }
}

// The copy runs a start of its own. If that start added to a price carried over from the first
// dish, the result would be 38.
TEST(Dish, ACopyOfAStartedDishIsPricedOnceNotTwice) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    eng::Object& dish = copyTemplate(d, "FixtureCheeseburgerDish");
    d.step();
    ASSERT_EQ(dish.get<_ProductManager>()->Price(), 19);
    eng::Object* copy = eng::instantiate(dish);
    d.step();
    EXPECT_EQ(copy->get<_ProductManager>()->Price(), 19);
}

TEST(Dish, SetPriceRecountsFromZeroAndTouchesNothingElse) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    eng::Object& dish = copyTemplate(d, "FixtureBurgerDish");
    d.step();
    auto* product = dish.get<_ProductManager>();
    // Only the patty goes up a level, so a fresh count gives 4 + 12 = 16, while counting on from
    // the old 14 would give 30.
    MyConstants::IngredientCount[2] = 1;
    product->SetPrice();
    EXPECT_EQ(product->Price(), 16);
    EXPECT_EQ(product->xp, 2);
    EXPECT_EQ(product->sp[1]->sprite().name, "patty") << "pictures stay until the next start";
}

TEST(Dish, AnUpgradeLevelPastTheItemsLastEntryUsesTheLastEntry) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    MyConstants::IngredientCount[2] = 5;
    // The capture begins before the dish starts, because the warning is logged during that start.
    eng::LogCapture log;
    eng::Object& dish = copyTemplate(d, "FixtureBurgerDish");
    d.step();
    // Level 5 is past the patty's three entries, so the last one, 15, is used, and the picture
    // follows the same rule.
    EXPECT_EQ(dish.get<_ProductManager>()->Price(), 4 + 15);
    EXPECT_EQ(dish.get<_ProductManager>()->sp[1]->sprite().name, "chicken");
    EXPECT_TRUE(log.contains("past the last entry"));
    // Pricing must not add entries to the table of levels.
    EXPECT_EQ(MyConstants::IngredientCount.size(), 27u);
}

TEST(KitchenItem, ShowsItsPictureAtItsUpgradeLevelUnlessToldNotTo) {
    struct Case {
        bool dontSetImage;
        bool withPictures;
        const char* shown;
    };
    // The level is 2, so the picture for the level (baguette) differs from the template's own
    // (bun). The bun shows when the flag forbids the change and also when there is no list to
    // choose from.
    for (const Case& c : {Case{false, true, "baguette"}, Case{true, true, "bun"}, Case{false, false, "bun"}}) {
        ConstantsGuard guard;
        eng::TestDriver d(testing_support::gameContent());
        MyConstants::IngredientCount[3] = 2;
        eng::Object& item = copyTemplate(d, "FixtureBun");
        item.get<_IngredientDetail>()->DontSetImage = c.dontSetImage;
        if (!c.withPictures) item.get<_IngredientDetail>()->gpImgs.clear();
        d.step();
        EXPECT_EQ(item.get<eng::SpriteRenderer>()->picture.name, c.shown)
            << "DontSetImage " << c.dontSetImage << ", pictures " << c.withPictures;
    }
}

// ---- plate matching ----

class PlateMatch : public ::testing::Test {
protected:
    // The driver comes first, since the items are created in the engine it runs.
    void SetUp() override {
        driver = std::make_unique<eng::TestDriver>(testing_support::gameContent());
        for (int id : {1, 2, 3}) items[id] = item(id);
    }
    _IngredientDetail* item(int id) {
        auto* part = eng::createObject("Item" + std::to_string(id))->add<_IngredientDetail>();
        part->Id(id);
        part->Name = "ITEM_" + std::to_string(id);
        part->CoinsGet = {id};
        return part;
    }
    // A dish refers to the shared parts in items, so use only ids 1 to 3: looking up another id
    // would insert a null pointer.
    _ProductManager* dish(const std::vector<int>& ids) {
        auto* d = eng::createObject("Dish")->add<_ProductManager>();
        for (int id : ids) d->Ingredients.emplace_back(items[id]);
        return d;
    }
    std::vector<eng::Ref<_IngredientDetail>> plate(const std::vector<int>& ids) {
        std::vector<eng::Ref<_IngredientDetail>> out;
        for (int id : ids) out.emplace_back(item(id));  // plate items are objects of their own, same ids
        return out;
    }
    std::unique_ptr<eng::TestDriver> driver;
    // Plain pointers that own nothing; the engine's objects hold these parts.
    std::map<int, _IngredientDetail*> items;
};

// The counts must be equal and each plate item must be in the dish, but nothing is ticked off. So
// {1, 1} matches {1, 2}, and two empty lists match because no item can fail.
TEST_F(PlateMatch, CountsAndMembershipDecideOrderDoesNot) {
    struct Case {
        std::vector<int> plate, dish;
        bool match;
    };
    const std::vector<Case> cases = {
        {{1, 2}, {2, 1}, true},
        {{1}, {1, 2}, false},
        {{1, 1}, {1, 2}, true},  // the same item twice still matches a two-part dish holding it
        {{1, 2, 3}, {1, 2}, false},
        {{3}, {1}, false},
        {{}, {}, true},
    };
    for (const auto& c : cases) {
        std::string label =
            "plate of " + std::to_string(c.plate.size()) + " vs dish of " + std::to_string(c.dish.size());
        EXPECT_EQ(dish(c.dish)->MatchFood(plate(c.plate)), c.match) << label;
    }
}

TEST_F(PlateMatch, AnItemThatIsGoneMatchesNothing) {
    // This local list hides the fixture's map of the same name; dish still takes its parts from
    // the map.
    auto items = plate({1, 2});
    eng::destroy(&items[1]->object());
    // The step completes the destruction. The list still has two entries, so the refusal comes
    // from the dead item and not from the count.
    driver->step();
    EXPECT_FALSE(dish({1, 2})->MatchFood(items));
}

// Each part of this dish is looked up in the other one, so the result depends on the side. {1, 1}
// finds both its parts in {1, 2}, but {1, 2} finds no 2 in {1, 1}.
TEST_F(PlateMatch, DishAgainstDishIsTakenFromThisDishsSide) {
    EXPECT_TRUE(dish({1, 2})->MatchFood(*dish({2, 1})));
    EXPECT_TRUE(dish({1, 1})->MatchFood(*dish({1, 2})));
    EXPECT_FALSE(dish({1, 2})->MatchFood(*dish({1, 1})));
    EXPECT_FALSE(dish({1})->MatchFood(*dish({1, 2})));
}

TEST_F(PlateMatch, PartsAreFoundByIdOrByExactName) {
    _ProductManager* d = dish({1, 3});
    EXPECT_TRUE(d->searchIngredient(3));
    EXPECT_FALSE(d->searchIngredient(2));
    EXPECT_TRUE(d->searchIngredient(std::string("ITEM_1")));
    // The start of a name is not enough, although it fits both parts.
    EXPECT_FALSE(d->searchIngredient(std::string("ITEM_")));
}

}  // namespace
