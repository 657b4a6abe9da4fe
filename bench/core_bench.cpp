// Costs of the engine core: one frame with many idle behaviours, loading the
// sample scene, and writing a save document.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game_register.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/xml_document.hpp"

namespace {

// The smallest useful update: the counter gives the virtual call something to do, so the frame
// time is mostly the engine's cost of reaching each behaviour.
class Idle : public eng::Behaviour {
public:
    int frames = 0;
    void update() override { ++frames; }
};

eng::DriverOptions options() {
    // A static initialiser runs once per process, so the types are registered on the first call
    // only, however many benchmarks ask for options.
    static bool registered = [] {
        fk::registerGameTypes();
        eng::registry().add<Idle>("BenchIdle");
        return true;
    }();
    (void)registered;
    eng::DriverOptions o;
    o.contentDir = FK_CONTENT_DIR;
    o.assetRoots = {FK_GENERATED_DIR};
    return o;
}

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    eng::TestDriver driver(options());
    for (int i = 0; i < state.range(0); ++i) eng::createObject("idle")->add<Idle>();
    // Two frames run before timing, so that one-time work for the new objects stays out of the
    // result.
    driver.step(2);
    for (auto _ : state) driver.step();
    // Items are behaviour updates: 1000 objects over 500 iterations count as 500000, which makes
    // the reported rate one per behaviour rather than per frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoadSampleScene(benchmark::State& state) {
    eng::setLogQuiet(true);
    eng::TestDriver driver(options());
    for (auto _ : state) {
        // The timing covers both the load request and the frame stepped after it.
        auto load = driver.engine().scenes().load("EngineSample");
        driver.step();
        benchmark::DoNotOptimize(load->done);
    }
}
BENCHMARK(BM_LoadSampleScene)->Unit(benchmark::kMicrosecond);

void BM_WriteSaveDocument(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "fk-bench-save";
    std::filesystem::create_directories(dir);
    // The document is built once, outside the timing; the loop measures only the saving. Every
    // pass writes the same path, so all but the first meet an existing file.
    eng::XmlDocument doc("item");
    for (int i = 0; i < 50; ++i) {
        pugi::xml_node n = doc.root().append_child("Level");
        eng::XmlDocument::writeInt(n, "ID", i);
        eng::XmlDocument::writeInt(n, "Stars", i % 4);
        eng::XmlDocument::writeBool(n, "Unlocked", i < 10);
        eng::XmlDocument::writeFloat(n, "Best", 123.5f + i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(doc.save(dir / "bench.dat"));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteSaveDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A camera and `count` objects that never change, in the view: empty, or each
// with a picture.
std::string staticScene(int count, bool pictures) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    // The grid has 40 columns and 25 rows, all within the camera's 5 units above and below the
    // centre. Object 45 lands in column 5, row 1, at (-6, -4.14). From object 1000 on the cells
    // repeat, so 4000 objects stand four to a cell.
    for (int i = 0; i < count; ++i) {
        nlohmann::json o{{"name", "S" + std::to_string(i)},
                         {"position", {-8.0 + (i % 40) * 0.4, -4.5 + (i / 40 % 25) * 0.36, 0}}};
        // The outer braces make an array holding one component object; the inner pairs become its
        // keys.
        if (pictures) o["components"] = {{{"type", "SpriteRenderer"}, {"sprite", "coin"}, {"size", {0.3, 0.3}}}};
        objects.push_back(o);
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

// The headless frame (no draw list) of a scene of N static objects, empty or
// with pictures: flat in N when a static object costs nothing per frame.
void BM_FrameWithStaticObjects(benchmark::State& state) {
    fk::registerGameTypes();
    eng::setLogQuiet(true);
    eng::DriverOptions o;
    o.contentDir = FK_CONTENT_DIR;
    o.assetRoots = {FK_GENERATED_DIR};
    eng::TestDriver d(o);
    const int count = static_cast<int>(state.range(0));
    // The source must be added before loadScene asks for that name.
    d.engine().scenes().addSceneSource("BenchStatic", staticScene(count, state.range(1) != 0));
    if (!d.loadScene("BenchStatic")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // Ten frames let the work that follows a load finish before timing starts.
    d.step(10);
    for (auto _ : state) d.step();
    state.counters["objects"] = count;
}
// Runs eight cases, each object count with and without pictures. The zero count holds just the
// camera and gives the baseline to compare the others against.
BENCHMARK(BM_FrameWithStaticObjects)
    ->ArgsProduct({{0, 100, 1000, 4000}, {0, 1}})
    ->ArgNames({"objects", "pictures"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
