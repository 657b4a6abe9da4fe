// Costs of the engine core: one frame with many idle behaviours, loading the
// sample scene, and writing a save document.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game_register.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/xml_document.hpp"

namespace {

class Idle : public eng::Behaviour {
public:
    int frames = 0;
    void update() override { ++frames; }
};

eng::DriverOptions options() {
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
    driver.step(2);
    for (auto _ : state) driver.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoadSampleScene(benchmark::State& state) {
    eng::setLogQuiet(true);
    eng::TestDriver driver(options());
    for (auto _ : state) {
        auto load = driver.engine().scenes().load("EngineSample");
        driver.step();
        benchmark::DoNotOptimize(load->done);
    }
}
BENCHMARK(BM_LoadSampleScene)->Unit(benchmark::kMicrosecond);

void BM_WriteSaveDocument(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "fk-bench-save";
    std::filesystem::create_directories(dir);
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
