// Two ad networks of our own that stand where the phone ad SDKs would. They
// answer from a worker thread, hand every answer to the game thread, show a
// full-screen ad as our own panel and banners as panels in their places, and
// keep a record of every request with its extras.
//
//   LocalDisplayNetwork: interstitials and rewarded ads loaded per ad unit on
//     request, a top banner and a medium rectangle; a rewarded ad sends
//     Rewarded when it has been watched, then Closed.
//   LocalVideoNetwork: placements that load by themselves once the network is
//     set up and again after every show ("video", the default, for
//     interstitials and "rewardedVideo"); a show ends with Finished, Skipped
//     or Failed.
//
// By default every request fills after half a second and the panel decides
// how a viewing ends: its countdown running out finishes the ad, the close
// button before that skips it. Tests script both per format.
//
// Game thread only, except for the worker inside. A network must be destroyed
// before the engine it was made for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_network.hpp"
#include "platform/ads/ad_screen.hpp"
#include "platform/ads/ad_worker.hpp"

namespace eng {

class Engine;

// How a request is answered.
struct AdFill {
    bool fills = true;   // comes back with an ad (else FailedToLoad)
    double delay = 0.5;  // real seconds until the answer
    std::string error = "no fill";
};

// What the viewer of a full-screen ad does.
enum class AdViewer {
    Watch,   // the panel decides: the countdown runs out, or the close button cuts it short
    Finish,  // watches it to the end
    Skip,    // closes it early
    Fail,    // the show goes wrong
};

struct AdViewing {
    AdViewer viewer = AdViewer::Watch;
    double delay = 0;  // real seconds until a scripted viewer is done
};

struct AdRequestRecord {
    std::string network;
    AdFormat format = AdFormat::Interstitial;
    std::string placement;  // ad unit or placement
    AdRequest request;
};

class LocalAdNetwork : public AdNetwork {
public:
    ~LocalAdNetwork() override;

    const std::string& name() const override { return name_; }
    void initialize(const std::string& appId, bool testMode) override;
    bool initialized() const override { return initialized_; }
    void load(AdFormat format, const std::string& placement, const AdRequest& request) override;
    bool ready(AdFormat format, const std::string& placement) const override;
    bool show(AdFormat format, const std::string& placement) override;
    void createBanner(AdFormat format, const std::string& adUnit, BannerPosition position) override;
    bool hasBanner(AdFormat format) const override;
    void loadBanner(AdFormat format, const AdRequest& request) override;
    void showBanner(AdFormat format) override;
    void hideBanner(AdFormat format) override;

    // Scripting.
    void scriptFill(AdFormat format, AdFill fill) { fills_[format] = std::move(fill); }
    void scriptViewing(AdFormat format, AdViewing viewing) { viewings_[format] = viewing; }
    void setCountdownSeconds(AdFormat format, double seconds) { countdowns_[format] = seconds; }

    // What happened.
    const std::vector<AdRequestRecord>& requests() const { return requests_; }
    const std::string& appId() const { return appId_; }
    bool testMode() const { return testMode_; }
    int initializeCount() const { return initializeCount_; }
    bool showing() const { return currentShow_ != 0; }  // a full-screen ad is up
    bool bannerShown(AdFormat format) const;            // loaded and shown: drawn now
    AdScreen& screen() { return screen_; }
    std::thread::id workerThread() const { return worker_.threadId(); }

protected:
    LocalAdNetwork(std::string name, Engine& engine);

    // The key a format and placement are kept under.
    virtual std::string slotOf(AdFormat format, const std::string& placement) const = 0;
    // The format of what a slot holds (the asked one unless the network knows better).
    virtual AdFormat formatOf(AdFormat asked, const std::string& slot) const { return asked; }
    // The placement that events of a slot name.
    virtual std::string placementOf(const std::string& slot, const std::string& asked) const { return asked; }
    // The events that end a viewing.
    virtual std::vector<AdEvent::Kind> endingOf(AdFormat format, AdViewer how) const = 0;
    virtual bool bannersSupported() const = 0;
    virtual void afterInitialize() {}
    virtual void afterShow(AdFormat format, const std::string& placement) {}

private:
    struct Slot {
        AdFormat format = AdFormat::Interstitial;
        bool loaded = false;
        uint64_t generation = 0;  // a newer request makes older answers moot
    };
    struct BannerView {
        std::string adUnit;
        BannerPosition position = BannerPosition::Top;
        bool loaded = false;
        bool shown = false;
        uint64_t generation = 0;
    };

    AdFill fillFor(AdFormat format) const;
    AdViewing viewingFor(AdFormat format) const;
    double countdownFor(AdFormat format) const;
    // Runs work on the game thread after the delay, by way of the worker; dropped once this network is gone.
    void later(double delay, std::function<void()> work);
    void emit(const std::vector<AdEvent>& events);
    void endShow(uint64_t showId, AdFormat format, const std::string& placement, AdViewer how, bool onWorkerTurn);
    void refreshBanner(AdFormat format);

    std::string name_;
    std::string appId_;
    bool testMode_ = false;
    bool initialized_ = false;
    int initializeCount_ = 0;
    std::map<std::string, Slot> slots_;
    std::map<AdFormat, BannerView> banners_;
    std::map<AdFormat, AdFill> fills_;
    std::map<AdFormat, AdViewing> viewings_;
    std::map<AdFormat, double> countdowns_;
    std::vector<AdRequestRecord> requests_;
    uint64_t lastShow_ = 0;
    uint64_t currentShow_ = 0;
    AdScreen screen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    AdWorker worker_;
};

class LocalDisplayNetwork final : public LocalAdNetwork {
public:
    explicit LocalDisplayNetwork(std::string name = "Display");
    LocalDisplayNetwork(std::string name, Engine& engine);

protected:
    std::string slotOf(AdFormat format, const std::string& placement) const override;
    std::vector<AdEvent::Kind> endingOf(AdFormat format, AdViewer how) const override;
    bool bannersSupported() const override { return true; }
};

class LocalVideoNetwork final : public LocalAdNetwork {
public:
    static constexpr const char* DefaultPlacement = "video";
    static constexpr const char* RewardedPlacement = "rewardedVideo";

    explicit LocalVideoNetwork(std::string name = "Video");
    LocalVideoNetwork(std::string name, Engine& engine);

protected:
    std::string slotOf(AdFormat format, const std::string& placement) const override;
    AdFormat formatOf(AdFormat asked, const std::string& slot) const override;
    std::string placementOf(const std::string& slot, const std::string& asked) const override { return slot; }
    std::vector<AdEvent::Kind> endingOf(AdFormat format, AdViewer how) const override;
    bool bannersSupported() const override { return false; }
    void afterInitialize() override;
    void afterShow(AdFormat format, const std::string& placement) override;

private:
    struct Placement {
        std::string name;
        AdFormat format;
    };
    std::vector<Placement> placements_;
};

}  // namespace eng
