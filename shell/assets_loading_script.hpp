// The world loaders on the globe: each fetches its world's content package
// from the content server (APPCONSTANTS.SERVER_URL) through the package cache,
// after comparing the manifest's content hash with the one stored last time and
// the server's version of the world with the one this build expects, and
// shows the progress as a fill bar and a percentage. A loaded package stays
// mounted in the class's static field, so the world's scenes load by name
// after the globe screen is gone, until the next load routine of the class
// starts. Offline, a world downloaded before loads from the cache.
//
// The stored hash is written only once a download has succeeded, so a failed
// download never makes the cached older copy unplayable offline. A package
// whose bytes do not match the manifest's hash, or whose scenes fail the
// content check, is never loaded.
//
// AssetsLoadingScript is the generic loader; AssetsLoadingScriptBakery and
// AssetLoadingScriptSports differ in their start rule; AssetsLoadingScriptSteak
// has its own card layout and retries a failed load a few times.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/content_package.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

using LoadedWorld = std::unique_ptr<eng::MountedPackage>;

class AssetsLoadingScript : public eng::Behaviour {
public:
    static inline LoadedWorld assetBundle;

    std::string KEY;
    std::string LocalVersionNo;
    int GamePlayId = 0;
    eng::Ref<eng::Text> ShowText;
    eng::Ref<eng::Image> FillBar;
    eng::Ref<eng::Text> progressTxt;
    eng::Ref<eng::Button> downloadBtn;
    eng::Ref<eng::Image> downloadImg;
    eng::Ref<eng::Object> downloadProgressPanel;
    eng::Ref<eng::Object> play;
    eng::Ref<eng::Object> arrow;
    std::vector<std::string> Instructions;
    float incrementvalue = 0;

    void start() override;
    void DownloadAsset(const std::string& gp);
    void CheckStatus(const std::string& gp);
    void LoadDLCButton(const std::string& gp);
    virtual void EnableDownloadButton();
    virtual void DisableDownloadButton();
    void StartLoading();
    void barset();
    virtual void NewCategoryUnlockCalling() {}

    // The percentage shown for a progress of 0 to 1, truncated toward zero ("99%" for 0.999).
    static std::string percentText(float progress);
    // The preference keys of this loader.
    std::string hashKey() const;
    int downloadedFlag() const;

    static void describe(eng::TypeBuilder<AssetsLoadingScript>& t);

protected:
    enum class Variant { Generic, Plain, Steak };
    virtual Variant variant() const { return Variant::Generic; }
    virtual LoadedWorld& bundleField() { return assetBundle; }
    // After a successful load (Steak: the delayed hide).
    virtual void loaded(bool fromDownload) {}
    // After a failed one (Steak: the retry).
    virtual void failed(const std::string& gp) {}
    virtual void startRule();

    void setStatus(const std::string& text);
    void loadFailed(const std::string& gp, const std::string& why);
    void loadSucceeded(LoadedWorld world, bool fromDownload);
    eng::Routine LoadDLCFromCache(std::string gp);

private:
    eng::Routine waitforchange();
};

class AssetsLoadingScriptBakery : public AssetsLoadingScript {
public:
    static inline LoadedWorld assetBundlebakery;

protected:
    Variant variant() const override { return Variant::Plain; }
    LoadedWorld& bundleField() override { return assetBundlebakery; }
    void startRule() override;
};

class AssetLoadingScriptSports : public AssetsLoadingScript {
public:
    static inline LoadedWorld assetBundlesports;

protected:
    Variant variant() const override { return Variant::Plain; }
    LoadedWorld& bundleField() override { return assetBundlesports; }
    void startRule() override;
};

class AssetsLoadingScriptSteak : public AssetsLoadingScript {
public:
    static inline LoadedWorld assetBundleSteak;
    // Failed loads in a row that are retried; after that the loader stays failed.
    static constexpr int Retries = 3;
    static constexpr float RetrySeconds = 2;
    static constexpr float HideSeconds = 5;

    eng::Ref<eng::Object> chefPop;
    eng::Ref<eng::Object> DonutLoadingFull;
    eng::Ref<eng::Object> BurgerLoadingFull;
    eng::Ref<eng::Object> BreakfastLoadingFull;
    eng::Ref<eng::Object> SteakLoadingFull;
    eng::Ref<eng::Object> cardsNeededBG;
    eng::Ref<eng::Button> underConstructionBtn;

    void EnableDownloadButton() override;
    void DisableDownloadButton() override;
    void NewCategoryUnlockCalling() override;

    static void describe(eng::TypeBuilder<AssetsLoadingScriptSteak>& t);

protected:
    Variant variant() const override { return Variant::Steak; }
    LoadedWorld& bundleField() override { return assetBundleSteak; }
    void startRule() override;
    void loaded(bool fromDownload) override;
    void failed(const std::string& gp) override;

private:
    eng::Routine DisableInternetPanel(std::string gp);
    eng::Routine hideCovers();
    int retriesInARow_ = 0;
};

}  // namespace fk
