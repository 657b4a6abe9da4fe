// The Burger Diner's gameplay screen as a player reads it: the coin bar's star
// marks stand at the level's thresholds and pop there, four order bubbles each
// keep to their seat's column below the HUD, the hot-dog lesson's panels leave
// the stations they name free, and the start and result pop-ups speak the
// player's language.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kitchen/cooking_station.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/localization_manager.hpp"

using namespace kitchen_tests;

namespace {

// Screen rectangles (top-left origin) of what the player sees.
eng::Rect onScreen(const eng::Object& o) {
    eng::Canvas* c = o.getInParent<eng::Canvas>();
    c->layout();
    return c->canvasToScreen(o.get<eng::RectTransform>()->canvasRect());
}
eng::Rect onScreen(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? onScreen(*o) : eng::Rect{};
}
float pixelsPerUnit() { return eng::engine().worldToScreen({1, 0}).x - eng::engine().worldToScreen({0, 0}).x; }
eng::Rect worldBox(eng::Vec2 centre, float halfWidth, float halfHeight) {
    eng::Vec2 topLeft = eng::engine().worldToScreen({centre.x - halfWidth, centre.y + halfHeight});
    float u = pixelsPerUnit();
    return {topLeft.x, topLeft.y, 2 * halfWidth * u, 2 * halfHeight * u};
}
bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}
bool inside(const eng::Rect& in, const eng::Rect& out, float slack = 1) {
    return in.x >= out.x - slack && in.x + in.w <= out.x + out.w + slack && in.y >= out.y - slack &&
           in.y + in.h <= out.y + out.h + slack;
}
std::string str(const eng::Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.w << " x " << r.h << ")";
    return s.str();
}

// Every lesson seen, as after the first levels, so that play runs freely.
void allLessonsSeen(eng::TestDriver& d) {
    for (const char* key : {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog",
                            "LevelUpPopup", "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion",
                            "B_Pickles", "B_Ice"})
        d.engine().prefs().setInt(key, 1);
}

constexpr const char* StarMarks[] = {"/HUD/CoinBar/Star1Slot/Star1", "/HUD/CoinBar/Star2Slot/Star2",
                                     "/HUD/CoinBar/Star3Slot/Star3"};

}  // namespace

TEST(BurgerScreenScenario, TheCoinBarsStarMarksStandAndPopAtTheLevelsThresholds) {
    WorldLevel l("City1", 3);
    allLessonsSeen(l.d);
    l.load("City1GamePlay");
    l.d.advance(0.5);
    // The bar is full at 150 % of the target; `thirdStarPos` is its length in
    // the bar's own units, so the marks stand at 100 %, 125 % and 150 %.
    eng::Rect bar = onScreen(l.d, "/HUD/CoinBar/Back");
    ASSERT_GT(bar.w, 0);
    const float third = static_cast<float>(l.gm->thirdStarPos);
    const float perBarUnit = bar.w / third;
    const float at[] = {third / 1.5f, third * 0.8333333f, third};
    for (int k = 0; k < 3; ++k) {
        eng::Rect mark = onScreen(l.d, StarMarks[k]);
        EXPECT_NEAR(mark.center().x, bar.x + at[k] * perBarUnit, 2) << StarMarks[k];
        EXPECT_NEAR(mark.center().y, bar.center().y, 2) << StarMarks[k];
        // Before it is earned the player sees where it will be: an empty star.
        const eng::Object& slot = *l.d.find(StarMarks[k])->parent();
        const eng::Object* empty = l.d.find(slot.path() + "/Empty");
        ASSERT_NE(empty, nullptr) << slot.path();
        EXPECT_TRUE(empty->activeInHierarchy());
        eng::Rect placeholder = onScreen(*empty);
        EXPECT_GT(placeholder.w, 0);
        EXPECT_NEAR(placeholder.center().x, mark.center().x, 1) << slot.path();
    }

    // Coins reaching 100 % and then 150 % of the target pop the stars on the bar,
    // well away from the experience bar.
    eng::Rect xpBar = onScreen(l.d, "/HUD/XpBarBack");
    l.gm->playcoinbarAnim(l.gm->TargetCoins);
    l.d.advance(1.5);
    l.gm->playcoinbarAnim(l.gm->TargetCoins / 2);
    l.d.advance(1.5);
    EXPECT_TRUE(l.gm->star1got && l.gm->star2got && l.gm->star3got);
    for (int k = 0; k < 3; ++k) {
        eng::Rect star = onScreen(l.d, StarMarks[k]);
        EXPECT_GT(star.w, 0) << StarMarks[k] << " popped";
        EXPECT_NEAR(star.center().x, bar.x + at[k] * perBarUnit, 2) << StarMarks[k];
        EXPECT_FALSE(overlaps(star, xpBar)) << StarMarks[k] << " " << str(star) << " over the experience bar "
                                            << str(xpBar);
    }
}

// Every world's coin bar places its marks by the same rule.
TEST(BurgerScreenScenario, EveryWorldsStarMarksStandAtTwoThirdsFiveSixthsAndTheEndOfThirdStarPos) {
    for (const char* world : {"City1", "City2", "City3", "City4"}) {
        WorldLevel l(world, 3);
        allLessonsSeen(l.d);
        l.load(std::string(world) + "GamePlay");
        l.d.advance(0.5);
        eng::Rect bar = onScreen(l.d, "/HUD/CoinBar/Back");
        const float third = static_cast<float>(l.gm->thirdStarPos);
        const float perBarUnit = bar.w / third;
        const float at[] = {third / 1.5f, third * 0.8333333f, third};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(onScreen(l.d, StarMarks[k]).center().x, bar.x + at[k] * perBarUnit, 2)
                << world << " " << StarMarks[k];
    }
}

TEST(BurgerScreenScenario, FourOrderBubblesKeepToTheirSeatsColumnsClearOfTheHud) {
    // Level 13 orders up to three dishes and some cupcakes.
    WorldLevel l("City1", 13);
    allLessonsSeen(l.d);
    l.load("City1GamePlay");
    l.d.advance(4.1);
    l.gm->cancelInvoke("AddCustomer");
    for (int k = 0; k < 4; ++k) {
        l.gm->AddCustomer();
        l.d.advance(0.2);
    }
    ASSERT_TRUE(l.d.stepUntil([&] { return l.gm->Activecustomers.size() == 4; }, 10 * 60));
    l.d.advance(1.0);  // the bubbles have popped open

    // What the HUD shows at the top of the screen.
    std::vector<std::pair<std::string, eng::Rect>> hud;
    for (const char* path : {"/HUD/TaskButton", "/HUD/CoinIcon", "/HUD/CoinsText", "/HUD/CoinBar/Back",
                             "/HUD/CoinBar/Star1Slot", "/HUD/CoinBar/Star2Slot", "/HUD/CoinBar/Star3Slot",
                             "/HUD/xpAnim", "/HUD/XpBarBack", "/HUD/XpText", "/HUD/XpTarget", "/HUD/XpStar",
                             "/HUD/CustomersIcon", "/HUD/CustomersLeft", "/LevelClock/Face"})
        hud.emplace_back(path, onScreen(l.d, path));

    const float unit = pixelsPerUnit();
    std::vector<eng::Rect> bubbles;
    for (int k = 0; k < 4; ++k) {
        std::string seatPath = "/Seats/Seat" + std::to_string(k), bubblePath = "/HUD/Bubble" + std::to_string(k);
        eng::Vec3 seat = l.d.find(seatPath)->position();
        // A seat's column runs halfway to the next seat on either side.
        eng::Rect column = worldBox({seat.x, 0}, 2.1f, 5.4f);
        eng::Object& bubbleObject = *l.d.find(bubblePath);
        EXPECT_NEAR(bubbleObject.localScale().x, 0.2f, 1e-3) << bubblePath;
        // Desserts show on some bubbles; every dessert place must fit as well.
        if (eng::Object* dessert = bubbleObject.child(1)) dessert->setActive(true);
        eng::Rect bubble = onScreen(bubbleObject);
        bubbles.push_back(bubble);

        // Where the designers put it, 1.3 right of and 2.6 above the seat, within half a unit.
        eng::Vec2 planned = eng::engine().worldToScreen({seat.x + 1.3f, seat.y + 2.6f});
        EXPECT_LE(std::abs(bubble.center().x - planned.x), 0.5f * unit + 0.5f) << bubblePath;
        EXPECT_LE(std::abs(bubble.center().y - planned.y), 0.5f * unit + 0.5f) << bubblePath;

        EXPECT_TRUE(inside(bubble, column)) << bubblePath << " " << str(bubble) << " column " << str(column);
        for (const auto& [path, rect] : hud)
            EXPECT_FALSE(overlaps(bubble, rect)) << bubblePath << " " << str(bubble) << " covers " << path << " "
                                                 << str(rect);
        eng::Rect dessert = onScreen(*bubbleObject.child(1));
        EXPECT_TRUE(inside(dessert, column)) << bubblePath << " dessert " << str(dessert);
        for (const auto& [path, rect] : hud)
            EXPECT_FALSE(overlaps(dessert, rect)) << bubblePath << " dessert covers " << path;

        // The dishes' pictures sit inside the bubble.
        const fk::_CustomerOrderController* customer = nullptr;
        for (const auto& c : l.gm->Activecustomers)
            if (c && c->slotNo == k) customer = c.get();
        ASSERT_NE(customer, nullptr) << "seat " << k;
        for (int place = 0; place < customer->currentOrders; ++place) {
            const eng::Object* dish = customer->Orders[static_cast<size_t>(place)]->child(0);
            ASSERT_NE(dish, nullptr);
            for (const auto& picture : dish->get<fk::_ProductManager>()->sp)
                EXPECT_TRUE(inside(onScreen(picture->object()), bubble))
                    << bubblePath << " dish " << place << " part " << str(onScreen(picture->object()));
        }

        // The patience bar under its bubble, in the same column.
        eng::Rect bar = onScreen(l.d, "/HUD/Bar" + std::to_string(k));
        EXPECT_TRUE(inside(bar, column)) << "bar " << k;
        EXPECT_GE(bar.y, bubble.y + bubble.h - 0.5f) << "bar " << k << " under its bubble";
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(overlaps(bubbles[a], bubbles[b])) << "bubbles " << a << " and " << b;
}

TEST(BurgerScreenScenario, TheHotDogLessonsPanelsLeaveTheStationsItNamesFree) {
    CookingLevel c{6, {}, false, false, 0, "SausageOlive"};
    WorldLevel& l = c.l;
    const auto& steps = c.tutorial().Tutorials[3].tutorialSequence;
    ASSERT_EQ(steps.size(), 8u);
    // The stations the steps send the player to, and the coin on each seat.
    std::vector<std::pair<std::string, eng::Rect>> stations;
    auto station = [&](const std::string& path, float half) {
        eng::Vec3 p = l.d.find(path)->position();
        stations.emplace_back(path, worldBox({p.x, p.y}, half, half));
    };
    station("/HotDogBasket", 0.5f);
    for (int t = 1; t <= 3; ++t) station("/HotDogBasket/T" + std::to_string(t), 0.6f);
    station(SausageBox, 0.5f);
    for (int s = 1; s <= 4; ++s) station(sausageSlot(s), 0.45f);
    station("/Toppings/OlivesBowl", 0.45f);
    for (int s = 0; s < 4; ++s) {
        eng::Vec3 seat = l.d.find("/Seats/Seat" + std::to_string(s))->position();
        stations.emplace_back("coin on seat " + std::to_string(s), worldBox({seat.x - 0.8f, seat.y + 1.6f}, 0.45f, 0.45f));
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        eng::Rect panel = onScreen(*steps[i]);
        for (const auto& [name, rect] : stations)
            EXPECT_FALSE(overlaps(panel, rect)) << "step " << i << " " << str(panel) << " covers " << name << " "
                                                << str(rect);
    }
}

TEST(BurgerScreenScenario, TheStartAndResultPopUpsSayLevelInThePlayersLanguage) {
    WorldLevel l("City1", 3, 0, 20);
    allLessonsSeen(l.d);
    l.d.engine().prefs().setString("Language", "localizedText_Chinese");
    eng::createObject("LocalizationManager")->add<fk::LocalizationManager>()->LoadLocalizedText("localizedText_Chinese");
    l.load("City1GamePlay");
    l.d.advance(0.5);
    EXPECT_EQ(l.text("/HUD/StartPopUp/Title"), "关卡 3");

    // The result pop-up opens on its stars before the result is decided; its
    // status line already reads in the player's language.
    l.d.advance(4.0);
    l.gm->TimeUP();
    ASSERT_TRUE(l.d.stepUntil([&] { return l.d.find("/LevelResult/Canvas/WonPopup")->activeInHierarchy(); }, 10 * 60));
    l.d.step(2);
    EXPECT_EQ(l.text("/LevelResult/Canvas/WonPopup/Status"), "关卡");
    ASSERT_TRUE(l.d.stepUntil([&] { return l.text("/LevelResult/Canvas/WonPopup/Status") != "关卡"; }, 5 * 60));
    EXPECT_EQ(l.text("/LevelResult/Canvas/WonPopup/Status"), "关卡 失败");
}

TEST(BurgerScreenScenario, TheHotDogLessonShowsItsFirstStepBeforeThePlayerActs) {
    // A player coming from levels 1 to 5: those levels' lessons are seen, the
    // later ones are not.
    WorldLevel l("City1", 6);
    for (const char* key : {"BurgerCola", "B_Cheese", "LevelUpPopup"}) l.d.engine().prefs().setInt(key, 1);
    l.load("City1GamePlay");
    fk::_GamePlayTutorial& tut = *l.d.find("/Tutorial")->get<fk::_GamePlayTutorial>();
    const auto& steps = tut.Tutorials[3].tutorialSequence;
    auto shown = [&] {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i]->activeInHierarchy()) return static_cast<int>(i);
        return -1;
    };
    auto bunOnATray = [&] {
        for (const char* tray : {"/HotDogBasket/T1", "/HotDogBasket/T2", "/HotDogBasket/T3"})
            if (l.holder(tray).SearchIngredient(13)) return true;
        return false;
    };
    ASSERT_TRUE(l.d.stepUntil([&] { return !l.gm->Activecustomers.empty(); }, 10 * 60));
    // The order is up; a tap on the buns before the lesson says so does nothing.
    if (shown() != 0) {
        l.d.advance(0.2);
        l.d.tap("/HotDogBasket");
        l.d.step(2);
        EXPECT_FALSE(bunOnATray()) << "the buns were taken before the lesson asked for them";
    }
    ASSERT_TRUE(l.d.stepUntil([&] { return shown() == 0; }, 3 * 60));
    EXPECT_EQ(l.text(steps[0]->path() + "/Text"), "Tap the hot-dog buns.");
    EXPECT_FALSE(bunOnATray());
    ASSERT_TRUE(l.d.tap("/HotDogBasket"));
    EXPECT_TRUE(l.d.stepUntil([&] { return shown() == 1; }, 60)) << "on to the sausage box";
    EXPECT_TRUE(bunOnATray());
}
