// Cost of drawing a frame: 300 world sprites over several sorting layers, alone
// and with 60 texts on top, built headless and drawn by the SDL backend (under
// Xvfb on machines without a display; skipped when no window opens).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "game_register.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/text/text_engine.hpp"

namespace {

constexpr int kSprites = 300, kTexts = 60;

const char* const kPictures[] = {"burger", "fries", "pizza", "hotdog", "taco", "sushi", "cake", "coffee",
                                 "cola", "doughnut", "coin", "star", "chef", "plate", "tomato", "cheese"};

// A camera and count sprites on a grid across the view, on three layers.
std::string spriteScene(int count) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    const char* layers[] = {"Background", "Default", "Food"};
    for (int i = 0; i < count; ++i) {
        float x = -8.5f + static_cast<float>(i % 20) * 0.9f, y = -4.5f + static_cast<float>(i / 20) * 0.65f;
        std::string picture = kPictures[i % 16];
        objects.push_back({{"name", "S" + std::to_string(i)},
                           {"position", {x, y, 0}},
                           {"rotation", (i * 37) % 360},
                           {"components",
                            {{{"type", "SpriteRenderer"},
                              {"sprite", picture},
                              {"size", {0.9, 0.9}},
                              {"flipX", i % 3 == 0},
                              {"sortingLayer", layers[i % 3]},
                              {"sortingOrder", (i * 7) % 11}}}}});
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

// 60 labels drawn the way a UI text draws: laid out once (a text is laid out
// again only when it changes), then one batch per text, a quad per glyph.
class TextLabels final : public eng::DrawSource {
public:
    int drawLayer() const override { return 100; }
    void draw(eng::Engine&, eng::DrawList& out) override {
        if (images_.empty()) {
            eng::TextStyle style;
            style.size = 24;
            for (int i = 0; i < kTexts; ++i) {
                std::string text = i % 10 == 9 ? "مرحبا " + std::to_string(i) : "Table " + std::to_string(i) + ": 2 burgers";
                images_.push_back(eng::renderText(text, style, {240, 40}));
            }
        }
        for (int i = 0; i < kTexts; ++i) {
            const eng::TextImage& img = images_[static_cast<size_t>(i)];
            eng::Vec2 at{static_cast<float>(20 + (i % 5) * 250), static_cast<float>(20 + (i / 5) * 55)};
            eng::DrawBatch b;
            b.texture.bitmap = img.atlas;
            b.label = "label";
            float aw = static_cast<float>(img.atlas->width), ah = static_cast<float>(img.atlas->height);
            for (const eng::PlacedGlyph& g : img.glyphs) {
                int base = static_cast<int>(b.vertices.size());
                float x0 = at.x + g.box.x, y0 = at.y + g.box.y, u0 = g.atlas.x / aw, v0 = g.atlas.y / ah;
                float x1 = x0 + g.box.w, y1 = y0 + g.box.h, u1 = (g.atlas.x + g.atlas.w) / aw, v1 = (g.atlas.y + g.atlas.h) / ah;
                eng::Color c{1, 1, 1, 1};
                b.vertices.push_back({{x0, y0}, {u0, v0}, c});
                b.vertices.push_back({{x1, y0}, {u1, v0}, c});
                b.vertices.push_back({{x1, y1}, {u1, v1}, c});
                b.vertices.push_back({{x0, y1}, {u0, v1}, c});
                for (int k : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + k);
            }
            out.add(std::move(b));
        }
    }

private:
    std::vector<eng::TextImage> images_;
};

// An engine on the real content running the sprite scene on the given backend.
class World {
public:
    World(eng::Backend& backend, int sprites) {
        static bool registered = [] {
            fk::registerGameTypes();
            eng::loadFontTable(FK_CONTENT_DIR);
            return true;
        }();
        (void)registered;
        eng::setLogQuiet(true);
        std::random_device rd;
        saveDir_ = std::filesystem::temp_directory_path() / ("fk-bench-draw-" + std::to_string(rd()));
        eng::EngineConfig cfg;
        cfg.contentDir = FK_CONTENT_DIR;
        cfg.assetRoots = {FK_GENERATED_DIR};
        cfg.saveDir = saveDir_;
        engine_ = std::make_unique<eng::Engine>(backend, cfg);
        engine_->scenes().addSceneSource("BenchSprites", spriteScene(sprites));
        auto load = engine_->scenes().load("BenchSprites");
        for (int i = 0; i < 10 && !load->done; ++i) engine_->step();
        engine_->step();
        ok_ = load->done && !load->failed;
    }
    ~World() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
    bool ok() const { return ok_; }
    eng::Engine& engine() { return *engine_; }

private:
    std::filesystem::path saveDir_;
    std::unique_ptr<eng::Engine> engine_;
    bool ok_ = false;
};

// Registers the labels for one benchmark when asked to.
struct WithTexts {
    TextLabels labels;
    bool on;
    explicit WithTexts(bool texts) : on(texts) {
        if (on) eng::registerDrawSource(&labels);
    }
    ~WithTexts() {
        if (on) eng::unregisterDrawSource(&labels);
    }
};

void buildHeadless(benchmark::State& state, bool texts) {
    eng::HeadlessBackend backend({1280, 720});
    World world(backend, kSprites);
    if (!world.ok()) {
        state.SkipWithError("the sprite scene did not load");
        return;
    }
    WithTexts labels(texts);
    eng::DrawList list;
    for (auto _ : state) {
        eng::buildDrawList(world.engine(), list);
        benchmark::DoNotOptimize(list.batches().data());
    }
    state.counters["batches"] = static_cast<double>(list.batches().size());
}

// A window and the sprite scene on it (the window declared first, so that it
// outlives the engine); false, and the benchmark skipped, when either fails.
bool openWindow(benchmark::State& state, const eng::SdlOptions& o, int sprites, std::unique_ptr<eng::SdlBackend>& sdl,
                std::unique_ptr<World>& world) {
    std::string why;
    sdl = eng::SdlBackend::open(o, why);
    if (!sdl) {
        state.SkipWithError(("no display for an SDL window (run under xvfb-run): " + why).c_str());
        return false;
    }
    world = std::make_unique<World>(*sdl, sprites);
    if (!world->ok()) {
        state.SkipWithError("the sprite scene did not load");
        return false;
    }
    return true;
}

void frameSdl(benchmark::State& state, int sprites, bool texts) {
    eng::SdlOptions o;
    o.vsync = false;  // the cost of the frame, not the wait for the screen
    std::unique_ptr<eng::SdlBackend> sdl;
    std::unique_ptr<World> window;
    if (!openWindow(state, o, sprites, sdl, window)) return;
    World& world = *window;
    WithTexts labels(texts);
    world.engine().step();  // pictures and text atlases uploaded before timing
    for (auto _ : state) {
        sdl->redrawNextFrame();  // the cost of drawing it, though the picture stands still
        world.engine().step();
    }
    state.counters["batches"] = static_cast<double>(sdl->drawList().batches().size());
    state.counters["draws"] = sdl->drawCalls();
    state.SetLabel(sdl->rendererName());
}

// A still screen in a real-time window (vsync on, no fixed frame time): the
// frame's logic runs and nothing is drawn again. The CPU time over the real
// time is the share of a core that the idle screen takes.
void BM_IdleFrame_Sdl(benchmark::State& state) {
    std::unique_ptr<eng::SdlBackend> sdl;
    std::unique_ptr<World> window;
    if (!openWindow(state, eng::SdlOptions{}, kSprites, sdl, window)) return;
    World& world = *window;
    world.engine().step();
    const uint64_t presented = sdl->presents();
    for (auto _ : state) world.engine().step();
    state.counters["presents"] = static_cast<double>(sdl->presents() - presented);
}

void BM_BuildDrawList300Sprites_Headless(benchmark::State& state) { buildHeadless(state, false); }
void BM_BuildDrawList300Sprites60Texts_Headless(benchmark::State& state) { buildHeadless(state, true); }
// The window's own share: clearing, presenting, the engine's frame.
void BM_EmptyFrame_Sdl(benchmark::State& state) { frameSdl(state, 0, false); }
void BM_Frame300Sprites_Sdl(benchmark::State& state) { frameSdl(state, kSprites, false); }
void BM_Frame300Sprites60Texts_Sdl(benchmark::State& state) { frameSdl(state, kSprites, true); }

BENCHMARK(BM_BuildDrawList300Sprites_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDrawList300Sprites60Texts_Headless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame_Sdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame300Sprites_Sdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame300Sprites60Texts_Sdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFrame_Sdl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
