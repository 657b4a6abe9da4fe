// The desktop backend: an SDL2 window and renderer that draw the frame's draw
// list, mouse and keyboard as taps, drags, the back key and typed text, window
// focus and minimise as pause and resume, and screenshots of the window.
//
// The renderer lives on a thread of its own: the game thread builds a frame's
// draw list and hands it over, and the render thread draws and presents it
// while the game thread runs the next frame (the graphics driver's work, all
// of it on a software renderer, stays off the game thread). One picture is in
// flight at most: handing over the next one waits until the last is drawn.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/draw/draw_list.hpp"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

struct SdlOptions {
    int width = 1280, height = 720;  // 16:9 landscape; the window can be resized
    std::string title = "Four Kitchens";
    bool vsync = true;
    // > 0: every frame advances the clocks by this much, whatever the real time
    // (tests and screenshots that must not depend on the machine's speed).
    double fixedFrameSeconds = 0;
};

// Pixels read back from the window: RGBA, 8 bits each, rows top first.
struct Capture {
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
    Pixel at(int x, int y) const;  // a transparent pixel outside the picture
    bool savePng(const std::filesystem::path& file) const;
};

class SdlBackend final : public Backend {
public:
    // Opens the window; nullptr and the reason when SDL cannot (no display).
    static std::unique_ptr<SdlBackend> open(const SdlOptions& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void pollEvents(std::vector<InputEvent>& out) override;
    // What one SDL event becomes (pollEvents does this for each event in SDL's queue).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);
    double frameSeconds() override;
    Vec2 screenSize() const override;  // the renderer's output in pixels
    void render(Engine& engine) override;
    bool headless() const override { return false; }

    // The last frame handed over, drawn again and read back (once the render
    // thread has finished whatever it was drawing).
    Capture capture();
    bool screenshot(const std::filesystem::path& png);

    // The picture on screen: the last draw list presented.
    const DrawList& drawList() const { return shown_; }
    // Frames presented, and frames whose picture was the one already shown (not
    // drawn or presented again).
    uint64_t presents() const { return presents_; }
    uint64_t framesKept() const { return framesKept_; }
    // Of the presents, those made because the picture had to be shown again
    // (the window system lost it, or redrawNextFrame), changed or not.
    uint64_t redrawsAsked() const { return redrawsAsked_; }
    // Draws and presents the next frame even when its picture is unchanged.
    void redrawNextFrame() { redrawNeeded_ = true; }
    std::string rendererName() const { return rendererName_; }
    // These two wait for the render thread to finish the frame it is drawing.
    size_t cachedTextures() const;
    int drawCalls() const;  // in the last frame drawn

private:
    // Small pictures and bitmaps share atlas pages, so that neighbouring sprites
    // with different pictures still go to the renderer as one draw.
    struct AtlasPage {
        SDL_Texture* texture = nullptr;
        int cursorX = 0, shelfY = 0, shelfHeight = 0;
        int live = 0;  // cached entries placed on it
        uint64_t lastUsed = 0;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;  // the page's or its own; nullptr: failed to load (not retried)
        int page = -1;                   // atlas page, or -1 for a texture of its own
        float u0 = 0, v0 = 0, du = 1, dv = 1;  // where the picture is in the texture
        uint64_t lastUsed = 0;
        bool bitmap = false;
    };

    SdlBackend() = default;
    // Runs `job` on the render thread once it has finished the last one;
    // returns at once, or when `job` is done too when `wait`.
    void onRenderThread(std::function<void()> job, bool wait) const;
    void waitForRenderThread() const;
    void renderLoop();
    void renderError(std::string text);  // on the render thread
    bool createRenderer(std::string& error);  // on the render thread
    void drawFrame();
    const CachedTexture* texture(const TextureRef& ref);
    void upload(CachedTexture& t, int width, int height, const uint8_t* rgba, int pitch);
    bool placeInAtlas(CachedTexture& t, int width, int height, const uint8_t* rgba, int pitch);
    void resetPage(int page);
    void evictUnused();
    void setFocused(bool focused, std::vector<InputEvent>& out);
    Vec2 toScreen(int windowX, int windowY) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // used on the render thread only
    std::string rendererName_ = "?";
    Vec2 outputSize_;  // the renderer's output, read again after each event pump
    SdlOptions options_;
    DrawList list_;   // built this frame
    DrawList shown_;  // on screen
    Vec2 shownSize_{-1, -1};
    bool redrawNeeded_ = true;  // the window system lost or resized the picture
    uint64_t presents_ = 0, framesKept_ = 0, redrawsAsked_ = 0;
    double frameInterval_ = 1.0 / 60;
    Color background_ = Color::black();  // of shown_
    uint64_t frame_ = 0;
    uint64_t lastCounter_ = 0;
    bool focused_ = true;
    bool pumpSkipped_ = false;  // the last poll found the render thread drawing

    // The render thread's own: the textures, and the frame it draws (for
    // keeping textures in use); drawCalls_ is read once it is idle.
    std::unordered_map<std::string, CachedTexture> textures_;
    std::vector<AtlasPage> pages_;
    int pageSize_ = 2048;
    int drawCalls_ = 0;
    uint64_t drawnFrame_ = 0;

    // The hand-over: one job at a time.
    std::thread renderThread_;
    mutable std::mutex renderMutex_;
    mutable std::condition_variable renderWake_, renderIdle_;
    mutable std::function<void()> job_;
    mutable bool renderBusy_ = false;
    mutable std::vector<std::string> renderErrors_;  // to log on the game thread
    bool renderStop_ = false;
};

}  // namespace eng
