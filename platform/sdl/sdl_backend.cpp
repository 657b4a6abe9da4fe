/*
 * Runs the window, input and drawing through SDL on two threads. The game thread keeps the window,
 * the events and the log; a render thread makes and uses the renderer, the texture cache and the
 * atlas pages. Work crosses over through a one-job slot guarded by renderMutex_, and errors come
 * back as text. For each frame render() builds list_, compares it with shown_ and, if they differ,
 * waits for the render thread, swaps the lists and hands over the drawing. The game thread must
 * leave shown_, background_ and the cache unchanged while a job runs.
 */
#include "platform/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/draw/world_view.hpp"

namespace eng {

namespace {

// The same mask starts and stops the subsystems. SDL counts these calls, so the two must stay
// matched.
constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// Text and other generated bitmaps change often; pictures come back with scenes.
constexpr uint64_t kBitmapFrames = 30, kPictureFrames = 600, kEvictEvery = 60;
// Atlas pages: how many, and the largest picture (with its border) placed on one.
constexpr size_t kAtlasPages = 4;
constexpr int kAtlasLargest = 514;

// Clamping comes first because converting an out-of-range float to a byte is undefined. The added
// half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
uint8_t channel(float c) { return static_cast<uint8_t>(std::clamp(c, 0.f, 1.f) * 255 + 0.5f); }

// Rounds outward so that a partly covered pixel stays inside the clip: x 1.2 with width 2.5 spans
// 1.2 to 3.7, which becomes x 1 and width 3.
SDL_Rect pixelRect(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// ---- Capture ----

Capture::Pixel Capture::at(int x, int y) const {
    // Outside the picture the answer is a default Pixel, which also covers an empty capture, where
    // width and height are 0.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Capture::savePng(const std::filesystem::path& file) const {
    if (empty()) return false;
    // The surface borrows the pixels instead of copying them, so rgba must outlive it; freeing the
    // surface leaves them alone. SDL asks for a non-const pointer, hence the cast.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logError("screenshot: ", SDL_GetError());
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // A failure here is not reported on its own: the save below then fails too and logs the
        // path.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) logError("screenshot: cannot write ", file.string(), ": ", IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// ---- window and renderer ----

std::unique_ptr<SdlBackend> SdlBackend::open(const SdlOptions& options, std::string& error) {
    // Returning before the backend object exists matters: its destructor gives the subsystems
    // back, and here they were not started.
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("SDL could not start video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->options_ = options;
    // Made for OpenGL from the start: the renderer would otherwise make the
    // window again, on the render thread.
    const uint32_t flags = SDL_WINDOW_RESIZABLE;
    b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags | SDL_WINDOW_OPENGL);
    // Second try without the OpenGL flag, for systems where such a window cannot be made.
    if (!b->window_)
        b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
    if (!b->window_) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        return nullptr;  // the destructor gives the subsystems back
    }
    // The thread must run before the next step, which hands it the making of the renderer. From
    // here on the destructor has a thread to stop, even if the renderer fails.
    b->renderThread_ = std::thread([raw = b.get()] { raw->renderLoop(); });
    bool made = false;
    // Waiting for this job is what allows it to write to the local `made` and to the caller's
    // `error` by reference.
    b->onRenderThread([&] { made = b->createRenderer(error); }, true);
    if (!made) return nullptr;
    int w = 0, h = 0;
    // Asking the renderer from this thread is fine at this point because the job above has ended
    // and no other has been handed over.
    SDL_GetRendererOutputSize(b->renderer_, &w, &h);
    b->outputSize_ = {static_cast<float>(w), static_cast<float>(h)};
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(b->window_, &mode) == 0 && mode.refresh_rate > 0)
        b->frameInterval_ = 1.0 / mode.refresh_rate;
    IMG_Init(IMG_INIT_PNG);
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string video = driver ? driver : "?";
    // Without a display SDL falls back to drawing off screen: fine for tests, puzzling for a player.
    if (video == "offscreen" || video == "dummy") logWarning("no display: the window is drawn off screen (", video, ")");
    logInfo("window ", options.width, "x", options.height, " on ", video, " with the ", b->rendererName(), " renderer");
    return b;
}

// Runs as a waited job, so the game thread stands still while this writes the log and `error`.
// Software drawing is the fallback when no accelerated renderer can be made; failure means that
// both were refused.
bool SdlBackend::createRenderer(std::string& error) {
    uint32_t flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) {
        logWarning("no accelerated renderer (", SDL_GetError(), "); drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("SDL could not make a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        rendererName_ = info.name;
        // Atlas pages are square, so the smaller of the two texture limits bounds their side. A
        // limit of 0 means the renderer states none, and pageSize_ then keeps its value.
        if (info.max_texture_width > 0) pageSize_ = std::min({pageSize_, info.max_texture_width, info.max_texture_height});
    }
    return true;
}

SdlBackend::~SdlBackend() {
    // No thread was started if the window could not be opened, and then there are no textures or
    // renderer to free either.
    if (renderThread_.joinable()) {
        onRenderThread(
            [this] {
                // Entries placed on an atlas page share that page's texture, so they are skipped
                // here and the page frees it once. Textures go before the renderer, which would
                // otherwise take them with it and leave these pointers dangling.
                for (auto& [key, t] : textures_)
                    if (t.texture && t.page < 0) SDL_DestroyTexture(t.texture);
                for (auto& p : pages_)
                    if (p.texture) SDL_DestroyTexture(p.texture);
                if (renderer_) SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            },
            true);
        {
            std::lock_guard lock(renderMutex_);
            // Set under the lock so that the render thread cannot miss it between testing its
            // condition and going to sleep. The window must outlive the renderer, so it is
            // destroyed after the join.
            renderStop_ = true;
        }
        renderWake_.notify_all();
        renderThread_.join();
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

// ---- the render thread ----

void SdlBackend::renderLoop() {
    // The lock is held except while sleeping and while a job runs. Jobs run unlocked because
    // renderError() takes the same mutex and pollEvents() must be able to see that the thread is
    // busy.
    std::unique_lock lock(renderMutex_);
    for (;;) {
        renderWake_.wait(lock, [&] { return renderStop_ || job_; });
        // A job still in the slot is run even when a stop has been asked for; the loop ends once
        // the slot is empty.
        if (!job_) return;  // stopping, nothing left to do
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        lock.unlock();
        job();
        // Destroys what the job captured before the thread reports itself idle, so nothing of it
        // is left when a waiting caller goes on.
        job = nullptr;
        lock.lock();
        renderBusy_ = false;
        renderIdle_.notify_all();
    }
}

// Hands one job over, first waiting for the previous one, so the slot is not overwritten. With
// `wait` false the call returns while the job may still be running, so such a job must not capture
// locals by reference. A job must not call this itself: renderBusy_ stays true until the job
// returns, and the wait would not end.
void SdlBackend::onRenderThread(std::function<void()> job, bool wait) const {
    std::vector<std::string> errors;
    {
        std::unique_lock lock(renderMutex_);
        renderIdle_.wait(lock, [&] { return !renderBusy_; });
        // Errors left by the previous job are taken now and logged after the lock is released, so
        // logging does not hold up the render thread.
        errors.swap(renderErrors_);
        job_ = std::move(job);
        renderBusy_ = true;
        renderWake_.notify_all();
        if (wait) {
            renderIdle_.wait(lock, [&] { return !renderBusy_; });
            errors.insert(errors.end(), renderErrors_.begin(), renderErrors_.end());
            renderErrors_.clear();
        }
    }
    for (const std::string& e : errors) logError(e);
}

// After this returns the render thread stays idle until the game thread hands over another job, so
// the game thread may read or change what jobs use.
void SdlBackend::waitForRenderThread() const {
    std::vector<std::string> errors;
    {
        std::unique_lock lock(renderMutex_);
        renderIdle_.wait(lock, [&] { return !renderBusy_; });
        errors.swap(renderErrors_);
    }
    for (const std::string& e : errors) logError(e);
}

// Called from inside jobs. SDL keeps its error text per thread, so the message has to be put
// together on the render thread and carried over as a string.
void SdlBackend::renderError(std::string text) {
    // The log belongs to the game thread: it writes these the next time it finds this thread idle.
    std::lock_guard lock(renderMutex_);
    renderErrors_.push_back(std::move(text));
}

size_t SdlBackend::cachedTextures() const {
    // Jobs add and remove cache entries, so the size may be read only when none is running.
    waitForRenderThread();
    return textures_.size();
}

int SdlBackend::drawCalls() const {
    waitForRenderThread();
    return drawCalls_;
}

Vec2 SdlBackend::screenSize() const { return outputSize_; }

Vec2 SdlBackend::toScreen(int x, int y) const {
    // Window points and output pixels differ on high-density screens.
    int ww = 0, wh = 0;
    // A window 800 points wide with an output of 1600 pixels gives a scale of 2, so x 100 becomes
    // 200. A window size of 0 falls back to a scale of 1 instead of dividing by it.
    SDL_GetWindowSize(window_, &ww, &wh);
    Vec2 out = screenSize();
    float sx = ww > 0 ? out.x / static_cast<float>(ww) : 1, sy = wh > 0 ? out.y / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// ---- events and time ----

void SdlBackend::setFocused(bool focused, std::vector<InputEvent>& out) {
    // Minimising also takes the focus: the game hears one pause, not two.
    if (focused == focused_) return;
    focused_ = focused;
    out.push_back({focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, {}});
}

void SdlBackend::pollEvents(std::vector<InputEvent>& out) {
    // Pumping the window system's events also tells the renderer of a new size
    // or a hidden window: it happens only while the render thread is not
    // drawing. A frame that finds it drawing takes the events queued already,
    // and the next frame waits for it, so that input is never held back long.
    bool pump = true;
    std::vector<std::string> errors;
    {
        std::unique_lock lock(renderMutex_);
        // pumpSkipped_ remembers that the last poll went without pumping. Two in a row are not
        // allowed, so this one waits for the drawing to end.
        if (renderBusy_ && pumpSkipped_) renderIdle_.wait(lock, [&] { return !renderBusy_; });
        pump = !renderBusy_;  // only this thread hands work over: it stays idle
        if (pump) errors.swap(renderErrors_);
    }
    for (const std::string& e : errors) logError(e);
    pumpSkipped_ = !pump;
    if (pump) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        // The size is read here, while the render thread is idle, and kept in outputSize_;
        // screenSize() then answers from that copy without touching the renderer.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        outputSize_ = {static_cast<float>(w), static_cast<float>(h)};
    }
    // SDL_PeepEvents takes events from the queue without pumping, which SDL_PollEvent would do
    // even while the render thread draws.
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) translate(e, out);
}

void SdlBackend::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_QUIT: out.push_back({InputEvent::Kind::Quit, {}}); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) out.push_back({InputEvent::Kind::PointerDown, toScreen(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) out.push_back({InputEvent::Kind::PointerUp, toScreen(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION: out.push_back({InputEvent::Kind::PointerMove, toScreen(e.motion.x, e.motion.y)}); break;
        case SDL_MOUSEWHEEL: {
            // The wheel's position is taken from the current mouse state, while its x and y carry
            // the amount scrolled. A flipped direction is turned back by the sign, so a flipped -1
            // reads as 1.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            InputEvent wheel{InputEvent::Kind::Wheel, toScreen(x, y)};
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            wheel.wheel = {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)};
            out.push_back(wheel);
            break;
        }
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    // Holding the key down sends repeats; skipping them gives one Back for each
                    // press.
                    if (!e.key.repeat) out.push_back({InputEvent::Kind::Back, {}});
                    break;
                // Backspace and Enter do not come as text input, so they are sent as the
                // characters "\b" and "\n". Repeats are let through, so holding Backspace goes on
                // deleting.
                case SDLK_BACKSPACE: out.push_back({InputEvent::Kind::Text, {}, "\b"}); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: out.push_back({InputEvent::Kind::Text, {}, "\n"}); break;
                default:
                    // SDL's codes for a to z are consecutive, so the distance from SDLK_a gives
                    // the letter: SDLK_c is 2 further and becomes 'c'. If text input is on, the
                    // same press can also arrive as a Text event.
                    if (!e.key.repeat && e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z) {
                        InputEvent key{InputEvent::Kind::Key, {}};
                        key.key = static_cast<char>('a' + (e.key.keysym.sym - SDLK_a));
                        out.push_back(key);
                    }
                    break;
            }
            break;
        case SDL_TEXTINPUT: out.push_back({InputEvent::Kind::Text, {}, e.text.text}); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setFocused(false, out); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    // The window may have lost its picture while away, and render() would skip a
                    // frame equal to the last one. This flag forces it to draw.
                    redrawNeeded_ = true;
                    setFocused(true, out);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: redrawNeeded_ = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        // A reset can lose what was drawn, so the next frame is drawn even if its list is
        // unchanged.
        case SDL_RENDER_DEVICE_RESET: redrawNeeded_ = true; break;
        default: break;
    }
}

double SdlBackend::frameSeconds() {
    // With a fixed step the clock is not read and lastCounter_ stays as it was; render() relies on
    // that counter to tell how much of a frame is spent.
    if (options_.fixedFrameSeconds > 0) return options_.fixedFrameSeconds;
    uint64_t now = SDL_GetPerformanceCounter();
    // The first call has no earlier reading to subtract and reports a sixtieth of a second.
    double dt = lastCounter_ ? static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()) : 1.0 / 60;
    lastCounter_ = now;
    return dt;
}

// ---- drawing ----

const SdlBackend::CachedTexture* SdlBackend::texture(const TextureRef& ref) {
    // Bitmap keys fit in a short string; picture paths are looked up without a copy.
    const std::string bitmapKey = ref.bitmap ? ref.key() : std::string();
    const std::string& key = ref.bitmap ? bitmapKey : ref.file;
    // Runs on the render thread. A hit costs one lookup; a miss loads or uploads at once, within
    // the frame that first draws the picture.
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        CachedTexture t;
        t.bitmap = static_cast<bool>(ref.bitmap);
        if (ref.bitmap) {
            const Bitmap& bm = *ref.bitmap;
            // The byte count is checked before the upload because the copy reads width * height *
            // 4 bytes. A bitmap that falls short keeps a null texture and is reported below.
            if (bm.width > 0 && bm.height > 0 && bm.rgba.size() >= static_cast<size_t>(bm.width) * bm.height * 4)
                upload(t, bm.width, bm.height, bm.rgba.data(), bm.width * 4);
            if (!t.texture)
                renderError("cannot upload a " + std::to_string(bm.width) + "x" + std::to_string(bm.height) +
                            " bitmap: " + SDL_GetError());
        } else if (SDL_Surface* loaded = IMG_Load(ref.file.c_str())) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            if (rgba) {
                SDL_LockSurface(rgba);
                // The converted surface may pad its rows, so its own pitch is passed on instead of
                // width * 4.
                upload(t, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
                SDL_UnlockSurface(rgba);
                SDL_FreeSurface(rgba);
            }
            if (!t.texture) renderError("cannot upload picture " + ref.file + ": " + SDL_GetError());
        } else {
            renderError("cannot load picture " + ref.file + ": " + IMG_GetError());
        }
        // The entry is stored even when loading failed, with a null texture. A missing picture is
        // therefore reported once and not tried again every frame, until eviction drops the entry.
        it = textures_.emplace(key, t).first;
    }
    it->second.lastUsed = drawnFrame_;
    // The page carries a stamp of its own, which keeps placeInAtlas() from reusing it while this
    // frame still draws from it.
    if (it->second.page >= 0) pages_[static_cast<size_t>(it->second.page)].lastUsed = drawnFrame_;
    return &it->second;
}

void SdlBackend::upload(CachedTexture& t, int w, int h, const uint8_t* rgba, int pitch) {
    if (placeInAtlas(t, w, h, rgba, pitch)) return;
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t.texture) return;
    SDL_UpdateTexture(t.texture, nullptr, rgba, pitch);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
}

// Fills pages in shelves: pictures stand side by side in a row as high as its tallest one, and the
// next row starts below. A 100x50 picture takes 102x52 at (0, 0); a 30x20 one then takes 32x22 at
// (102, 0), and the next shelf would start at y 52. Returns false when the caller has to make a
// separate texture.
bool SdlBackend::placeInAtlas(CachedTexture& t, int w, int h, const uint8_t* rgba, int pitch) {
    // A border of repeated edge pixels keeps filtering from bleeding in the neighbours.
    const int pw = w + 2, ph = h + 2;
    // A 512x512 picture becomes 514x514 with its border and still qualifies; one 513 wide does
    // not.
    if (pw > kAtlasLargest || ph > kAtlasLargest || pw > pageSize_ || ph > pageSize_) return false;
    // Finds a position without changing the page; the cursor and shelf are moved further down,
    // once a page has been chosen.
    auto fits = [&](AtlasPage& p, int& x, int& y) {
        if (p.cursorX + pw > pageSize_) {  // next shelf
            if (p.shelfY + p.shelfHeight + ph > pageSize_) return false;
            x = 0;
            y = p.shelfY + p.shelfHeight;
            return true;
        }
        // The current shelf is the lowest one, so it can still grow: on a shelf 22 high, a picture
        // 52 high raises it to 52, provided that this stays on the page.
        if (p.shelfY + std::max(p.shelfHeight, ph) > pageSize_) return false;
        x = p.cursorX;
        y = p.shelfY;
        return true;
    };
    int page = -1, x = 0, y = 0;
    for (size_t i = 0; i < pages_.size() && page < 0; ++i)
        if (pages_[i].texture && fits(pages_[i], x, y)) page = static_cast<int>(i);
    if (page < 0 && pages_.size() < kAtlasPages) {
        AtlasPage p;
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageSize_, pageSize_);
        if (!p.texture) return false;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        pages_.push_back(p);
        page = static_cast<int>(pages_.size()) - 1;
        x = y = 0;
    }
    if (page < 0) {
        // All pages full: start over on the one used longest ago, unless this frame drew from it.
        int oldest = 0;
        for (size_t i = 1; i < pages_.size(); ++i)
            if (pages_[i].lastUsed < pages_[static_cast<size_t>(oldest)].lastUsed) oldest = static_cast<int>(i);
        // If even the oldest page was used in this frame, triangles already gathered may point
        // into it, and overwriting it would change what they show.
        if (pages_[static_cast<size_t>(oldest)].lastUsed >= drawnFrame_) return false;
        resetPage(oldest);
        page = oldest;
        x = y = 0;
    }
    AtlasPage& p = pages_[static_cast<size_t>(page)];
    // A start at x 0 with a new y means that `fits` moved to the next shelf. Its height begins at
    // 0 and is raised just below.
    if (x == 0 && y != p.shelfY) {
        p.shelfY = y;
        p.shelfHeight = 0;
    }
    p.cursorX = x + pw;
    p.shelfHeight = std::max(p.shelfHeight, ph);
    // Counts the cache entries on the page, so that evictUnused() can tell when the last one is
    // gone.
    ++p.live;

    std::vector<uint8_t> padded(static_cast<size_t>(pw) * ph * 4);
    for (int py = 0; py < ph; ++py) {
        // Clamping repeats the edge pixels into the border: for a width of 3, the five output
        // columns read source columns 0, 0, 1, 2, 2. Rows work the same way.
        const uint8_t* row = rgba + static_cast<size_t>(std::clamp(py - 1, 0, h - 1)) * pitch;
        uint8_t* out = &padded[static_cast<size_t>(py) * pw * 4];
        for (int px = 0; px < pw; ++px) std::memcpy(out + px * 4, row + std::clamp(px - 1, 0, w - 1) * 4, 4);
    }
    SDL_Rect dst{x, y, pw, ph};
    SDL_UpdateTexture(p.texture, &dst, padded.data(), pw * 4);
    t.texture = p.texture;
    t.page = page;
    float size = static_cast<float>(pageSize_);
    // The coordinates skip the border. On a page 1024 wide, a picture 100 wide placed at x 0 gets
    // u0 = 1/1024 and du = 100/1024.
    t.u0 = static_cast<float>(x + 1) / size;
    t.v0 = static_cast<float>(y + 1) / size;
    t.du = static_cast<float>(w) / size;
    t.dv = static_cast<float>(h) / size;
    return true;
}

// Forgets the pictures on a page but keeps its texture, which later uploads overwrite. A dropped
// picture is loaded again when it is next drawn. Entries must go together with the shelf
// positions, or they would show whatever is placed there next.
void SdlBackend::resetPage(int page) {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.page == page ? textures_.erase(it) : std::next(it);
    AtlasPage& p = pages_[static_cast<size_t>(page)];
    p.cursorX = p.shelfY = p.shelfHeight = p.live = 0;
}

void SdlBackend::drawFrame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, channel(background_.r), channel(background_.g), channel(background_.b), 255);
    SDL_RenderClear(renderer_);
    drawCalls_ = 0;

    // Neighbouring batches with the same texture and clip go to SDL as one call.
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    SDL_Texture* runTexture = nullptr;
    bool runClipped = false;
    SDL_Rect runClip{};
    // Sends the gathered triangles with the texture and clip of the run, so it has to be called
    // before either of those changes.
    auto flush = [&] {
        if (indices.empty()) return;
        SDL_RenderSetClipRect(renderer_, runClipped ? &runClip : nullptr);
        ++drawCalls_;
        SDL_RenderGeometry(renderer_, runTexture, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
        verts.clear();
        indices.clear();
    };
    for (const DrawBatch& b : shown_.batches()) {
        if (b.vertices.empty() || b.indices.empty()) continue;
        SDL_Texture* tex = nullptr;
        const CachedTexture* where = nullptr;
        if (!b.texture.empty()) {
            where = texture(b.texture);
            tex = where->texture;
            if (!tex) continue;  // a missing picture draws nothing rather than a blank box
        }
        SDL_Rect clip{};
        if (b.clipped) {
            clip = pixelRect(b.clip);
            if (clip.w <= 0 || clip.h <= 0) continue;
        }
        // For unclipped batches the rectangles are not compared, as they have no meaning there.
        bool sameClip = b.clipped == runClipped && (!b.clipped || (clip.x == runClip.x && clip.y == runClip.y &&
                                                                  clip.w == runClip.w && clip.h == runClip.h));
        if (tex != runTexture || !sameClip) {
            flush();
            runTexture = tex;
            runClipped = b.clipped;
            runClip = clip;
        }
        // Indices count from the start of their own batch and are shifted to the joined list:
        // after a batch of 4 vertices, index 2 of the next one becomes 6.
        int base = static_cast<int>(verts.size());
        for (const Vertex& v : b.vertices) {
            SDL_Vertex sv;
            sv.position = {v.pos.x, v.pos.y};
            sv.color = {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)};
            // Maps the picture's own 0 to 1 range onto its part of the page: with u0 0.25 and du
            // 0.5, a u of 0.5 lands at 0.5.
            sv.tex_coord = where ? SDL_FPoint{where->u0 + v.uv.x * where->du, where->v0 + v.uv.y * where->dv} : SDL_FPoint{0, 0};
            verts.push_back(sv);
        }
        for (int i : b.indices)
            if (i >= 0 && i < static_cast<int>(b.vertices.size())) indices.push_back(base + i);
    }
    // The last run has no following batch to send it off.
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Runs at the end of a job, when the frame no longer needs its textures. The sweep is made on
// every 60th frame: at frame 60 a bitmap last used at frame 30 is kept (30 + 30 >= 60), while one
// last used at 29 is dropped.
void SdlBackend::evictUnused() {
    if (drawnFrame_ % kEvictEvery != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        CachedTexture& t = it->second;
        uint64_t keep = t.bitmap ? kBitmapFrames : kPictureFrames;
        if (t.lastUsed + keep >= drawnFrame_) {
            ++it;
            continue;
        }
        // A single picture's space cannot be reused while its neighbours remain, so dropping it
        // just lowers the page's count.
        if (t.page >= 0) {
            // Atlas space comes back when the whole page is free.
            if (--pages_[static_cast<size_t>(t.page)].live == 0) {
                AtlasPage& p = pages_[static_cast<size_t>(t.page)];
                p.cursorX = p.shelfY = p.shelfHeight = 0;
            }
        } else if (t.texture) {
            SDL_DestroyTexture(t.texture);
        }
        it = textures_.erase(it);
    }
}

namespace {

// Bitmaps match by object or by id and their pixels are not compared, so new content needs a new
// id to be noticed. A bitmap and a file do not match.
bool sameTexture(const TextureRef& a, const TextureRef& b) {
    if (a.bitmap || b.bitmap) return a.bitmap == b.bitmap || (a.bitmap && b.bitmap && a.bitmap->id == b.bitmap->id);
    return a.file == b.file;
}

bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Vertex &x = a[i], &y = b[i];
        if (x.pos.x != y.pos.x || x.pos.y != y.pos.y || x.uv.x != y.uv.x || x.uv.y != y.uv.y || x.color.r != y.color.r ||
            x.color.g != y.color.g || x.color.b != y.color.b || x.color.a != y.color.a)
            return false;
    }
    return true;
}

// The same picture on screen: the same triangles, textures and clips in the same order.
bool samePicture(const DrawList& a, const DrawList& b) {
    const auto &x = a.batches(), &y = b.batches();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        const DrawBatch &p = x[i], &q = y[i];
        if (p.clipped != q.clipped || (p.clipped && !sameRect(p.clip, q.clip)) || !sameTexture(p.texture, q.texture) ||
            p.indices != q.indices || !sameVertices(p.vertices, q.vertices))
            return false;
    }
    return true;
}

}  // namespace

// Called once a frame on the game thread. The new list is built while the render thread may still
// be drawing the previous one, which is why there are two lists.
void SdlBackend::render(Engine& engine) {
    ++frame_;
    buildDrawList(engine, list_);
    Color background = cameraBackground();
    const Vec2 size = screenSize();
    // The render thread only reads shown_ while it draws: comparing with it is safe.
    const bool unchanged = !redrawNeeded_ && size.x == shownSize_.x && size.y == shownSize_.y &&
                           background.r == background_.r && background.g == background_.g &&
                           background.b == background_.b && samePicture(list_, shown_);
    if (unchanged) {
        // Nothing new to show: the window keeps its picture, and a real-time
        // window sleeps out the frame rather than spin without the present's wait.
        ++framesKept_;
        // Kept frames do not draw, so the regular clearing of the cache needs a job of its own
        // here.
        if (frame_ % kEvictEvery == 0) {
            onRenderThread(
                [this, frame = frame_] {
                    drawnFrame_ = frame;
                    // What stays on screen stays in use; anything else may go.
                    for (const DrawBatch& b : shown_.batches())
                        if (!b.texture.empty()) texture(b.texture);
                    evictUnused();
                },
                false);
        }
        if (options_.vsync && options_.fixedFrameSeconds <= 0 && lastCounter_) {
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            // lastCounter_ was set by frameSeconds(), so this is the time used since then. At 60
            // Hz with 4 ms spent, 12.7 ms are left and the delay is cut to 12 ms; a remainder of 1
            // ms or less is not slept.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / frequency;
            const double left = frameInterval_ - spent;
            if (left > 0.001) SDL_Delay(static_cast<uint32_t>(left * 1000));
        }
        return;
    }
    // The last picture must be drawn before its list is reused.
    waitForRenderThread();
    background_ = background;
    // Swapping keeps the storage of both lists for reuse. It must come after the wait above, as
    // must the change of background_, since a running job reads both.
    std::swap(list_, shown_);
    shownSize_ = size;
    if (redrawNeeded_) ++redrawsAsked_;
    redrawNeeded_ = false;
    // Not waited for, so the game goes on while this frame is drawn. The frame number is copied
    // into the job because frame_ moves on with the next call.
    onRenderThread(
        [this, frame = frame_] {
            drawnFrame_ = frame;
            drawFrame();
            SDL_RenderPresent(renderer_);
            evictUnused();
        },
        false);
    ++presents_;
}

// Draws shown_, the last list handed over, once more and reads it back before any present, since
// the contents of the back buffer are not dependable after one. The job is waited for because it
// writes into the locals here.
Capture SdlBackend::capture() {
    Capture c;
    Vec2 size = screenSize();
    c.width = static_cast<int>(size.x);
    c.height = static_cast<int>(size.y);
    c.rgba.resize(static_cast<size_t>(c.width) * c.height * 4);
    bool read = false;
    onRenderThread(
        [&] {
            drawFrame();
            read = !c.rgba.empty() &&
                   SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, c.rgba.data(), c.width * 4) == 0;
            if (!read) renderError(std::string("cannot read the window's pixels: ") + SDL_GetError());
        },
        true);
    // A failed read gives an empty capture, which savePng() refuses, so screenshot() then returns
    // false.
    if (!read) return {};
    for (size_t i = 3; i < c.rgba.size(); i += 4) c.rgba[i] = 255;  // the window is opaque
    return c;
}

bool SdlBackend::screenshot(const std::filesystem::path& png) {
    Capture c = capture();
    return c.savePng(png);
}

}  // namespace eng
