// A Gourmet Bistro level in a real window (under Xvfb in CI): level 30 in
// play with its grill, cutting boards, noodle pan and pot, broth, carrot oven,
// soup pot and tea station working; the picture goes to docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

TEST(GourmetLevelScreenshot, ALevelInPlay) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City3", 30, 365, "gourmet-level");
    r.png = "gourmet_level.png";
    r.seconds = 16;  // the steak is on a board, the noodle pot is full and the soup is boiling
    r.prepare = [](Engine&) {
        inEnglish();
        // The player's taps, at the times a quick player makes them, once the
        // start pop-up has gone (about 4 s in).
        tapAt(4.5f, "/MashPot");
        tapAt(4.7f, "/SteakBox");
        tapAt(5.1f, "/SalmonBox");
        tapAt(5.3f, "/BrothLadle");
        tapAt(5.5f, "/NoodleBox");
        tapAt(5.7f, "/CarrotOven");
        tapAt(5.9f, "/SoupPot");
        tapAt(6.1f, "/LobsterBox/LobsterTank");
        tapAt(13.2f, "/SteakBox/GrillSlots/G1/SteakSlot(Clone)");
        tapAt(13.6f, "/CuttingBoards/CB1/SteakBoard(Clone)");
        tapAt(13.9f, "/CuttingBoards/CB1/SteakBoard(Clone)");
        tapAt(14.8f, "/NoodleBox/PanSpot/NoodleSlot(Clone)");
        tapAt(15.2f, "/NoodlePotBowl/NoodlePot");
    };
    shootForDocs(r);
}

}  // namespace
