// The SDL backend's own duties: what SDL events become, bitmaps uploaded with
// the right channel order and dropped when no longer drawn, screenshot files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/log.hpp"
#include "screenshot_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

SDL_Event mouse(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event window(uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

TEST(SdlBackend, EventsBecomeTapsBackTextFocusAndQuit) {
    std::string why;
    auto sdl = openWindow(why);
    if (!sdl) GTEST_SKIP() << why;
    // Translated one by one: the window system's own events (other test windows
    // taking the focus) stay in SDL's queue.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 40;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "h\xc3\xa9");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const SDL_Event sent[] = {
        mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
        move,
        mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1),  // only the left button taps
        mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60),
        key(SDLK_ESCAPE),
        key(SDLK_ESCAPE, true),  // a held key is one back press
        text,
        key(SDLK_BACKSPACE),
        key(SDLK_RETURN),
        key(SDLK_a),        // a letter is a key press (its text comes as text input)
        key(SDLK_a, true),  // held: one press
        key(SDLK_1),        // only letters are keys
        window(SDL_WINDOWEVENT_FOCUS_LOST),
        window(SDL_WINDOWEVENT_MINIMIZED),  // already paused: no second pause
        window(SDL_WINDOWEVENT_RESTORED),
        window(SDL_WINDOWEVENT_FOCUS_GAINED),
        quit,
    };
    std::vector<InputEvent> got;
    for (const SDL_Event& e : sent) sdl->translate(e, got);

    using K = InputEvent::Kind;
    struct Want {
        K kind;
        Vec2 at;
        std::string text;
    };
    const std::vector<Want> want = {
        {K::PointerDown, {10, 20}, ""}, {K::PointerMove, {30, 40}, ""}, {K::PointerUp, {50, 60}, ""},
        {K::Back, {}, ""},              {K::Text, {}, "h\xc3\xa9"},    {K::Text, {}, "\b"},
        {K::Text, {}, "\n"},            {K::Key, {}, ""},              {K::FocusLost, {}, ""},
        {K::FocusGained, {}, ""},
        {K::Quit, {}, ""},
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].screen, want[i].at);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].key, want[i].kind == K::Key ? 'a' : '\0');
    }
    EXPECT_EQ(sdl->screenSize(), (Vec2{640, 360}));

    // And through SDL's own queue, among whatever else is in it.
    SDL_Event typed = text, again = quit;
    ASSERT_EQ(SDL_PushEvent(&typed), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&again), 1) << SDL_GetError();
    got.clear();
    sdl->pollEvents(got);
    std::erase_if(got, [](const InputEvent& e) { return e.kind != K::Text && e.kind != K::Quit; });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "h\xc3\xa9");
    EXPECT_EQ(got[1].kind, K::Quit);
}

// Draws one bitmap quad while it has one.
class BitmapSource : public DrawSource {
public:
    std::shared_ptr<Bitmap> bitmap;
    int drawLayer() const override { return 500; }
    void draw(Engine&, DrawList& out) override {
        if (!bitmap) return;
        TextureRef tex;
        tex.bitmap = bitmap;
        const Vec2 corners[4] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        out.quad(tex, corners, uv, Color::white(), "bitmap");
    }
};

TEST(SdlBackend, BitmapsUploadAsRgbaAndAreDroppedOnceUnused) {
    std::string why;
    auto sdl = openWindow(why);
    if (!sdl) GTEST_SKIP() << why;
    BitmapSource source;
    registerDrawSource(&source);
    {
        auto bm = std::make_shared<Bitmap>();
        bm->width = bm->height = 2;
        bm->id = Bitmap::nextId();
        for (int i = 0; i < 4; ++i) bm->rgba.insert(bm->rgba.end(), {255, 128, 0, 255});  // orange
        source.bitmap = bm;

        testing_support::registerTestTypes();
        EngineConfig cfg;
        cfg.contentDir = FK_TEST_CONTENT_DIR;
        Engine engine(*sdl, cfg);
        engine.step();
        EXPECT_EQ(sdl->cachedTextures(), 1u);
        Capture c = sdl->capture();
        if (c.width > 0) {
            EXPECT_TRUE(near(c.at(150, 150), {255, 128, 0})) << describe(c.at(150, 150));
            EXPECT_FALSE(near(c.at(50, 50), {255, 128, 0}));
        }
        std::filesystem::path png = screenshotFolder() / "sdl_bitmap.png";
        ASSERT_TRUE(sdl->screenshot(png));
        SDL_Surface* back = IMG_Load(png.string().c_str());
        ASSERT_NE(back, nullptr) << IMG_GetError();
        EXPECT_EQ(back->w, 640);
        EXPECT_EQ(back->h, 360);
        SDL_FreeSurface(back);

        source.bitmap.reset();
        for (int i = 0; i < 120; ++i) engine.step();
        EXPECT_EQ(sdl->cachedTextures(), 0u) << "a bitmap no frame draws is let go";
    }
    unregisterDrawSource(&source);
}

// A bitmap of one colour, as a changed text would bring a new one.
std::shared_ptr<Bitmap> plain(uint8_t r, uint8_t g, uint8_t b) {
    auto bm = std::make_shared<Bitmap>();
    bm->width = bm->height = 2;
    bm->id = Bitmap::nextId();
    for (int i = 0; i < 4; ++i) bm->rgba.insert(bm->rgba.end(), {r, g, b, 255});
    return bm;
}

// Draws one quad of a picture file that is not there.
class MissingPicture : public DrawSource {
public:
    int drawLayer() const override { return 600; }
    void draw(Engine&, DrawList& out) override {
        TextureRef tex;
        tex.file = (std::filesystem::temp_directory_path() / "fk-no-such-picture.png").string();
        const Vec2 corners[4] = {{300, 100}, {340, 100}, {340, 140}, {300, 140}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        out.quad(tex, corners, uv, Color::white(), "missing");
    }
};

// The render thread draws while the game runs on: each frame's change is what
// the window shows and what a screenshot reads back right after that frame,
// events still arrive, and the window closes with a frame still being drawn.
TEST(SdlBackend, EachFrameHandedToTheRenderThreadIsTheOneShown) {
    std::string why;
    auto sdl = openWindow(why);
    if (!sdl) GTEST_SKIP() << why;
    BitmapSource source;
    registerDrawSource(&source);
    {
        testing_support::registerTestTypes();
        EngineConfig cfg;
        cfg.contentDir = FK_TEST_CONTENT_DIR;
        Engine engine(*sdl, cfg);
        const Capture::Pixel colours[] = {{255, 128, 0}, {0, 0, 255}, {0, 200, 0}, {255, 255, 255}};
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const Capture::Pixel want = colours[i % 4];
            source.bitmap = plain(want.r, want.g, want.b);
            const uint64_t presents = sdl->presents();
            engine.step();
            EXPECT_EQ(sdl->presents(), presents + 1);
            Capture c = sdl->capture();
            ASSERT_GT(c.width, 0);
            EXPECT_TRUE(near(c.at(150, 150), want)) << describe(c.at(150, 150));
        }
        // Frames whose pictures keep coming, with events pushed in between.
        for (int i = 0; i < 20; ++i) {
            source.bitmap = plain(static_cast<uint8_t>(i * 10), 0, 0);
            engine.step();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
            std::vector<InputEvent> got;
            sdl->pollEvents(got);
            EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const InputEvent& e) { return e.kind == InputEvent::Kind::Quit; }), 1)
                << "frame " << i;
        }
        // A picture that cannot be loaded is told of on the game thread's log.
        {
            eng::LogCapture log;
            MissingPicture missing;
            registerDrawSource(&missing);
            engine.step();
            engine.step();
            unregisterDrawSource(&missing);
            engine.step();
            EXPECT_TRUE(log.contains("cannot load picture")) << "logged when the render thread is next idle";
        }
        source.bitmap = plain(1, 2, 3);
        engine.step();
    }
    unregisterDrawSource(&source);
    sdl.reset();  // the last frame may still be drawing: closing waits for it
    EXPECT_FALSE(sdl);
}

}  // namespace

namespace {

// A still picture is presented once; the frames after it run their logic and
// leave the window alone until something on screen changes.
TEST(SdlBackend, StillPictureIsNotDrawnOrPresentedAgain) {
    std::string why;
    auto sdl = openWindow(why);
    if (!sdl) GTEST_SKIP() << why;
    testing_support::registerTestTypes();
    EngineConfig cfg;
    cfg.contentDir = FK_TEST_CONTENT_DIR;
    cfg.assetRoots = {FK_GENERATED_DIR};  // the generated "white" picture
    Engine engine(*sdl, cfg);
    auto load = engine.scenes().load("DrawShot");
    for (int i = 0; i < 10 && !load->done; ++i) engine.step();
    ASSERT_TRUE(load->done && !load->failed) << load->error;
    engine.step();
    // The window system may ask for the picture again at any time (other
    // windows opening on the display): those presents are told apart.
    const uint64_t asked = sdl->redrawsAsked();
    const uint64_t presents = sdl->presents(), kept = sdl->framesKept(), frames = engine.time.frameCount;
    const auto presentsBeyondAsked = [&] { return (sdl->presents() - presents) - (sdl->redrawsAsked() - asked); };
    const size_t batches = sdl->drawList().batches().size();
    ASSERT_GT(batches, 0u);

    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_EQ(engine.time.frameCount, frames + 30) << "the logic runs every frame";
    EXPECT_EQ(presentsBeyondAsked(), 0u) << "nothing new to show";
    EXPECT_EQ(sdl->framesKept() + (sdl->presents() - presents), kept + 30);

    // A change on screen is shown on the next frame, and only once.
    findPath("/Red")->setLocalPosition({2, 0, 0});
    uint64_t before = sdl->presents();
    engine.step();
    EXPECT_EQ(sdl->presents(), before + 1);
    const uint64_t afterChange = presentsBeyondAsked();
    for (int i = 0; i < 5; ++i) engine.step();
    EXPECT_EQ(presentsBeyondAsked(), afterChange);

    // The window system asking for the picture again draws it again.
    std::vector<InputEvent> out;
    sdl->translate(window(SDL_WINDOWEVENT_EXPOSED), out);
    before = sdl->presents();
    const uint64_t askedBefore = sdl->redrawsAsked();
    engine.step();
    EXPECT_EQ(sdl->presents(), before + 1);
    EXPECT_EQ(sdl->redrawsAsked(), askedBefore + 1);
    EXPECT_EQ(sdl->drawList().batches().size(), batches);

    // Pictures on a still screen are kept, however long it stands.
    const size_t cached = sdl->cachedTextures();
    for (int i = 0; i < 700; ++i) engine.step();
    EXPECT_EQ(sdl->cachedTextures(), cached);
}

}  // namespace
