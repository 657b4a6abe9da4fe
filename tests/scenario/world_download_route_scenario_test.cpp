// The shared world route's download step on the globe: each world delivered as
// a content package is downloaded from the build's package folder (the default
// content address) before its card's Play, and its loader then holds it.
#include <gtest/gtest.h>

#include "shell/assets_loading_script.hpp"
#include "support/engine_test.hpp"
#include "world_run.hpp"

namespace scenario_tests {
namespace {

TEST(WorldRouteDownload, EachPackageWorldIsDownloadedOnTheGlobe) {
    for (const char* city : {"City2", "City4", "City3"}) {
        SCOPED_TRACE(city);
        fk::AssetLoadingScriptSports::assetBundlesports.reset();
        fk::AssetsLoadingScriptBakery::assetBundlebakery.reset();
        fk::AssetsLoadingScriptSteak::assetBundleSteak.reset();
        WorldRoute route;
        route.city = city;
        WorldRun run(route, testing_support::gameContent());
        ASSERT_TRUE(run.d().loadScene("Selection"));
        run.d().step(2);
        ASSERT_TRUE(run.download()) << run.error;
        const std::string c = city;
        const std::string key = c == "City2" ? "SportsWorldPack" : c == "City4" ? "BakeryWorldPack" : "GourmetWorldPack";
        EXPECT_EQ(run.prefs().getInt(key), 1);
        const bool held = c == "City2"   ? fk::AssetLoadingScriptSports::assetBundlesports != nullptr
                          : c == "City4" ? fk::AssetsLoadingScriptBakery::assetBundlebakery != nullptr
                                         : fk::AssetsLoadingScriptSteak::assetBundleSteak != nullptr;
        EXPECT_TRUE(held);
        // A second pass finds it loaded and does not tap again.
        ASSERT_TRUE(run.download()) << run.error;
    }
    fk::AssetLoadingScriptSports::assetBundlesports.reset();
    fk::AssetsLoadingScriptBakery::assetBundlebakery.reset();
    fk::AssetsLoadingScriptSteak::assetBundleSteak.reset();
}

}  // namespace
}  // namespace scenario_tests
