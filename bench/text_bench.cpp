// Costs of the text engine: laying out and rasterising a text the cache has
// not seen (a changing score, a new order), and the cached look-up that every
// other frame pays.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/text_engine.hpp"

namespace {

const eng::TextStyle& style() {
    static eng::TextStyle s = [] {
        eng::loadFontTable(FK_CONTENT_DIR);
        eng::TextStyle st;
        st.size = 28;
        return st;
    }();
    return s;
}

void BM_RenderNewText(benchmark::State& state) {
    const std::string texts[] = {"Coins: ", "مرحبا بالعالم ", "今天的厨房 "};
    const std::string& base = texts[state.range(0)];
    long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(eng::renderText(base + std::to_string(n++), style(), {400, 80}));
}
BENCHMARK(BM_RenderNewText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RenderSixtyCachedTexts(benchmark::State& state) {
    for (int i = 0; i < 60; ++i) eng::renderText("Order " + std::to_string(i), style(), {400, 80});
    for (auto _ : state)
        for (int i = 0; i < 60; ++i) benchmark::DoNotOptimize(eng::renderText("Order " + std::to_string(i), style(), {400, 80}));
}
BENCHMARK(BM_RenderSixtyCachedTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
