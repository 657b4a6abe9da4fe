// The UI sample scene in a real window (under Xvfb in CI): world sprites in
// sorting order under a canvas with texts in three scripts, a partly filled bar,
// a button, a slider and a clipped scroll list. The picture is kept for the README.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/ui/ui.hpp"
#include "screenshot_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

struct Point {
    int x = 0, y = 0;
};

// Where things are on screen, asked of the running scene before the shot.
struct Layout {
    Point tableOnly, plateOverTable, burgerOverPlate, starOverBurger;
    Rect bar, english, arabic, chinese, rowBelowViewport, viewport;
    Capture::Pixel starColour;
};

Point onScreen(Engine& e, Vec2 world) {
    Vec2 s = e.worldToScreen(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

// The colour at the centre of a picture file.
Capture::Pixel centreOf(const std::filesystem::path& png) {
    Capture::Pixel p;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    const auto* px = static_cast<const uint8_t*>(s->pixels) + (s->h / 2) * s->pitch + (s->w / 2) * 4;
    p = {px[0], px[1], px[2], px[3]};
    SDL_FreeSurface(s);
    return p;
}

std::string at(Point p) { return " at " + std::to_string(p.x) + ", " + std::to_string(p.y); }

TEST(UiSampleScreenshot, SpritesSortTextsDrawAndTheBarIsPartlyFilled) {
    Layout l;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.scene = "UiSample";
    r.png = "ui_sample.png";
    r.seconds = 0.5;
    r.prepare = [&l](Engine& e) {
        // The file lists the star first and the backdrop last: only sorting puts them in this order.
        l.tableOnly = onScreen(e, {-2.0f, -2.8f});
        l.plateOverTable = onScreen(e, {-4.6f, -1.9f});
        l.burgerOverPlate = onScreen(e, {-4.6f, -0.9f});
        l.starOverBurger = onScreen(e, findPath("/Star")->position().xy());
        l.starColour = centreOf(e.assetPath("picture", "star"));
        l.bar = screenRect("/Canvas/Panel/Bar");
        l.english = screenRect("/Canvas/Panel/English");
        l.arabic = screenRect("/Canvas/Panel/Arabic");
        l.chinese = screenRect("/Canvas/Panel/Chinese");
        l.viewport = screenRect("/Canvas/Panel/List/Viewport");
        l.rowBelowViewport = screenRect("/Canvas/Panel/List/Viewport/Content/Row6");
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    ASSERT_EQ(shot.pixels.width, 1280);

    keepForDocs(shot, "ui_sample.png");

    // Sorting layers: table (Kitchen) < plate (Plates) < burger (Food) < star (Foreground).
    const Capture::Pixel table{0xa0, 0x67, 0x3a}, plate{0xf4, 0xf4, 0xf4};
    EXPECT_TRUE(near(shot.at(l.tableOnly.x, l.tableOnly.y), table, 6)) << describe(shot.at(l.tableOnly.x, l.tableOnly.y)) << at(l.tableOnly);
    Capture::Pixel p = shot.at(l.plateOverTable.x, l.plateOverTable.y);
    EXPECT_TRUE(near(p, plate, 6)) << "the plate over the table: " << describe(p) << at(l.plateOverTable);
    p = shot.at(l.burgerOverPlate.x, l.burgerOverPlate.y);
    EXPECT_FALSE(near(p, plate, 40)) << "the burger over the plate: " << describe(p) << at(l.burgerOverPlate);
    p = shot.at(l.starOverBurger.x, l.starOverBurger.y);
    EXPECT_TRUE(near(p, l.starColour, 12)) << "the star over the burger: " << describe(p) << " want " << describe(l.starColour);

    // The energy bar is filled to 0.6: green inside the fill, the dark track past it.
    int midY = static_cast<int>(l.bar.y + l.bar.h / 2);
    Point filled{static_cast<int>(l.bar.x + l.bar.w * 0.3f), midY}, past{static_cast<int>(l.bar.x + l.bar.w * 0.8f), midY};
    Point edgeIn{static_cast<int>(l.bar.x + l.bar.w * 0.57f), midY}, edgeOut{static_cast<int>(l.bar.x + l.bar.w * 0.63f), midY};
    const Capture::Pixel fill{0x4c, 0xd1, 0x37}, track{0x3a, 0x3a, 0x3a};
    EXPECT_TRUE(near(shot.at(filled.x, filled.y), fill, 8)) << describe(shot.at(filled.x, filled.y)) << at(filled);
    EXPECT_TRUE(near(shot.at(edgeIn.x, edgeIn.y), fill, 8)) << describe(shot.at(edgeIn.x, edgeIn.y)) << at(edgeIn);
    EXPECT_TRUE(near(shot.at(edgeOut.x, edgeOut.y), track, 8)) << describe(shot.at(edgeOut.x, edgeOut.y)) << at(edgeOut);
    EXPECT_TRUE(near(shot.at(past.x, past.y), track, 8)) << describe(shot.at(past.x, past.y)) << at(past);

    // Each of the three texts put ink in its box.
    for (auto [what, rect] : {std::pair{"English", l.english}, std::pair{"Arabic", l.arabic}, std::pair{"Chinese", l.chinese}}) {
        ASSERT_GT(rect.w, 0) << what;
        EXPECT_GT(darkPixels(shot, rect), 300) << what << " text in " << rect.x << ", " << rect.y;
    }

    // The list is clipped: a row laid out below the viewport leaves no ink there.
    ASSERT_GT(l.rowBelowViewport.y, l.viewport.y + l.viewport.h);
    Point belowList{static_cast<int>(l.rowBelowViewport.x + 60), static_cast<int>(l.rowBelowViewport.y + l.rowBelowViewport.h / 2)};
    Capture::Pixel below = shot.at(belowList.x, belowList.y);
    Capture::Pixel rowColour{0xff, 0xfa, 0xf0};
    EXPECT_FALSE(near(below, rowColour, 6)) << describe(below) << at(belowList);
}

}  // namespace
