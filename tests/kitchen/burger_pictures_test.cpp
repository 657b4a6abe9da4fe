// What the Burger Diner's parts and dishes look like: every part carries its own
// emoji at every upgrade level (plain at level 0, a level tint above it), a
// dish in an order bubble shows its parts' pictures at their levels built up
// from the bottom like the dish itself, and a raw sausage on the grill is a
// tinted hot dog, not the cooked one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "kitchen/cooking_script.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "kitchen/product_manager.hpp"
#include "kitchen/world_level.hpp"
#include "platform/ui/rect_transform.hpp"

using namespace kitchen_tests;

namespace {

// The emoji of each Burger part, by kitchen item id (the designers' item table).
const std::map<int, std::string> PartEmoji = {
    {2, "🥩"},  {3, "🍞"},  {4, "🧀"},  {6, "🥤"},  {7, "🥬"},  {8, "🍅"},  {10, "🍟"}, {12, "🌭"}, {13, "🥖"},
    {14, "🫒"}, {15, "🟡"}, {16, "🥓"}, {20, "🧅"}, {22, "🥫"}, {24, "🥛"}, {25, "🥒"}, {27, "🧊"},
};

struct Picture {
    std::string emoji, tint;
    bool gray = false;
};

const std::map<std::string, Picture>& pictures() {
    static const std::map<std::string, Picture> all = [] {
        std::map<std::string, Picture> out;
        std::ifstream in(std::string(FK_SOURCE_CONTENT_DIR) + "/pictures/pictures.json");
        nlohmann::json j = nlohmann::json::parse(in);
        for (const auto& p : j["pictures"])
            out[p["name"].get<std::string>()] = {p.value("emoji", ""), p.value("tint", ""), p.value("gray", false)};
        return out;
    }();
    return all;
}

const Picture& picture(const std::string& name) {
    static const Picture none;
    auto it = pictures().find(name);
    EXPECT_NE(it, pictures().end()) << "no picture " << name;
    return it != pictures().end() ? it->second : none;
}

struct BurgerScene {
    WorldLevel l{"City1", 9};
    BurgerScene() { l.load("City1GamePlay"); }
    const eng::Object& tmpl(const std::string& name) { return *l.d.engine().scenes().templateRoot(name); }
};

}  // namespace

TEST(BurgerPictures, EveryPartWearsItsOwnEmojiAtEveryLevel) {
    BurgerScene s;
    for (const auto& [id, emoji] : PartEmoji) {
        const auto* item = s.tmpl("BurgerItem" + std::to_string(id)).get<fk::_IngredientDetail>();
        ASSERT_NE(item, nullptr) << id;
        ASSERT_FALSE(item->gpImgs.empty()) << id;
        for (size_t level = 0; level < item->gpImgs.size(); ++level) {
            const Picture& p = picture(item->gpImgs[level].name);
            EXPECT_EQ(p.emoji, emoji) << "item " << id << " at level " << level;
            EXPECT_FALSE(p.gray) << "item " << id << " at level " << level;
            // Level 0 is the plain emoji; each level above it has a tint of its own.
            if (level == 0) {
                EXPECT_EQ(p.tint, "") << "item " << id;
            }
            for (size_t lower = 0; lower < level; ++lower)
                EXPECT_NE(p.tint, picture(item->gpImgs[lower].name).tint) << "item " << id << " levels " << lower
                                                                           << " and " << level;
        }
    }
}

TEST(BurgerPictures, ADishInItsBubbleReadsAsTheDishAtThePartsLevels) {
    BurgerScene s;
    eng::Object* place = s.l.d.find("/HUD/Bubble0/Orders/Place0");
    ASSERT_NE(place, nullptr);
    s.l.d.find("/HUD/Bubble0")->setLocalScale({0.2f, 0.2f, 1});  // open, as for a seated customer
    const char* dishes[] = {"BG", "CO", "CB", "FR", "HD", "OD", "GB", "CL", "TB", "MD",
                            "OM", "BB", "BC", "MS", "KD", "CD", "OB", "DX", "PB", "IC"};
    for (int level : {0, 1}) {
        for (const auto& [id, emoji] : PartEmoji) fk::MyConstants::IngredientCount[id] = level;
        for (const char* code : dishes) {
            std::string name = std::string("BurgerDish") + code;
            eng::Object* copy = eng::instantiate(s.tmpl(name), place);
            s.l.d.step(1);  // the copy starts and fixes its pictures
            auto* dish = copy->get<fk::_ProductManager>();
            ASSERT_NE(dish, nullptr) << name;
            ASSERT_EQ(dish->sp.size(), dish->Ingredients.size()) << name;
            eng::Rect placeRect = place->get<eng::RectTransform>()->canvasRect();
            eng::Rect base;
            for (size_t i = 0; i < dish->sp.size(); ++i) {
                const fk::_IngredientDetail& part = *dish->Ingredients[i];
                const eng::Image& img = *dish->sp[i];
                EXPECT_EQ(img.picture.name, part.gpImgs[static_cast<size_t>(level)].name) << name << " part " << i;
                EXPECT_EQ(picture(img.picture.name).emoji, PartEmoji.at(part.Id())) << name << " part " << i;
                eng::Rect r = img.object().get<eng::RectTransform>()->canvasRect();
                // Inside the order place, not spilling into the next one.
                EXPECT_GE(r.x, placeRect.x - 1) << name << " part " << i;
                EXPECT_LE(r.x + r.w, placeRect.x + placeRect.w + 1) << name << " part " << i;
                EXPECT_GE(r.y, placeRect.y - 1) << name << " part " << i;
                EXPECT_LE(r.y + r.h, placeRect.y + placeRect.h + 1) << name << " part " << i;
                // Built from the bottom up: the first part is the base (bun, cup,
                // box) and every other part sits on it, higher and smaller.
                if (i == 0) {
                    base = r;
                } else {
                    EXPECT_GT(r.center().y, base.center().y + 5) << name << " part " << i;
                    EXPECT_LT(r.w, base.w) << name << " part " << i;
                }
            }
            eng::destroy(copy);
            s.l.d.step(1);
        }
    }
}

TEST(BurgerPictures, ARawSausageIsATintedHotDogUntilItIsCooked) {
    BurgerScene s;
    const auto* slot = s.tmpl("SausageSlot").get<fk::_CookingScript>();
    ASSERT_NE(slot, nullptr);
    ASSERT_FALSE(slot->Uncooked.empty());
    for (size_t level = 0; level < slot->Uncooked.size(); ++level) {
        const Picture& raw = picture(slot->Uncooked[level].name);
        const Picture& cooked = picture(slot->CookedSprite[level].name);
        EXPECT_EQ(raw.emoji, "🌭") << level;
        EXPECT_NE(raw.tint, "") << level;
        EXPECT_NE(raw.tint, cooked.tint) << level;
    }
}
