// The world card on the globe (an owned world with its progress and chest, a
// locked world with its unlock level and price) and the Burger Diner's store
// screen with its wallet bar and buttons, in a real window (under Xvfb in
// CI); the pictures go to docs/screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/storage/prefs.hpp"
#include "screenshot_support.hpp"
#include "shell/selection_data_manager.hpp"
#include "state/my_constants.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

void wallet(const std::filesystem::path& saves, int level, int coins, int gems) {
    std::ofstream(saves / "Currency.dat") << "<item><Currency TargetExperienceLevel=\"500\" TotalCurrency=\"" << coins
                                          << "\" TotalGems=\"" << gems << "\" CurrentExperienceLevel=\"" << level
                                          << "\"/></item>";
}

// Opens a slot's card as its globe button does.
void openCard(int slot, const char* world, const char* header) {
    auto* cards = findPath("/DataManager")->get<fk::SelectionDataManager>();
    cards->SetWorld(world);
    cards->SetHeader(header);
    cards->OnClick(slot);
}

struct Card {
    const char* png;
    int slot;
    const char* world;
    const char* header;
    const char* shown;   // the card that must be on screen
    const char* hidden;  // the other one
};

class WorldCardShot : public ::testing::TestWithParam<Card> {};

TEST_P(WorldCardShot, ShowsTheCard) {
    const Card& c = GetParam();
    testing_support::registerTestTypes();
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves(c.png);
    wallet(r.content.saveDir, 3, 1250, 9);
    std::ofstream(r.content.saveDir / "GamePlayData.dat")
        << R"(<item><Burger><Data LevelCount="12" Total1Star="3" Total2Stars="4" Total3Stars="4" NoOfTaskCompleted="7" )"
        << R"(TotalUpdates="19" PrevDayEarning="180" TotalCustomersServed="164" CurrentCoinsUpgrade="20" )"
        << R"(CurrentTimeDecreased="9"/></Burger></item>)";
    r.scene = "Selection";
    r.png = c.png;
    r.seconds = 0.5;
    bool shown = false, hidden = true;
    r.prepare = [&](Engine& e) {
        e.step(); // the status list and the records start
        inEnglish();
        findPath("/Canvas/Tutorial")->setActive(false);  // the first-run pointer is another picture's
        openCard(c.slot, c.world, c.header);
        shown = findPath(c.shown)->activeInHierarchy();
        hidden = findPath(c.hidden)->activeInHierarchy();
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hidden);
    keepForDocs(shot, c.png);
}

INSTANTIATE_TEST_SUITE_P(Cards, WorldCardShot,
                         ::testing::Values(Card{"world_card_owned.png", 0, "City1", "WORLD_BURGER", "/Canvas/WorldCard",
                                                "/Canvas/LockCard"},
                                           Card{"world_card_locked.png", 3, "City3", "WORLD_GOURMET", "/Canvas/LockCard",
                                                "/Canvas/WorldCard"}));

TEST(StoreScreenShot, ShowsTheWalletBarAndTheButtons) {
    testing_support::registerTestTypes();
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("store_screen");
    wallet(r.content.saveDir, 4, 860, 12);
    std::ofstream(r.content.saveDir / "GamePlayData.dat")
        << R"(<item><Burger><Data LevelCount="4" Level1="3" Level2="2" Level3="1"/></Burger></item>)";
    fk::MyConstants::CurrentWorld = "City1";
    r.scene = "City1Store";
    r.png = "store_screen.png";
    r.seconds = 0.5;
    Rect bar, globe;
    r.prepare = [&](Engine& e) {
        // After the first level and the store tutorial: the level map with the screen around it.
        for (const char* done : {"SelectionTutorialDone", "StoreTutorial", "StoreInteriorTutorial"}) e.prefs().setInt(done, 1);
        inEnglish();
        bar = screenRect("/Canvas/TopBar");
        globe = screenRect("/Canvas/Buttons/GlobeButton");
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    EXPECT_GT(bar.w, 0);
    EXPECT_GT(globe.w, 0);
    keepForDocs(shot, "store_screen.png");
}

}  // namespace
