// An ad network as the game drives it: set up once with an application id,
// asked for ads with request extras, asked whether an ad is ready, told to
// show it, and, for banners, to create, load, show and hide a banner view.
// Whatever the network has to say comes back as events to one listener, always
// on the game thread and never inside the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace eng {

enum class AdFormat { Interstitial, Rewarded, Banner, MediumRectangle };
const char* adFormatName(AdFormat format);

enum class BannerPosition { Top, BottomRight };

// The extras of one request (consent, colours), sent with it as they are.
struct AdRequest {
    std::map<std::string, std::string> extras;
    bool operator==(const AdRequest&) const = default;
};

struct AdEvent {
    enum class Kind {
        Loaded,        // an ad of the placement is ready
        FailedToLoad,  // the request came back empty (message says why)
        Opened,        // a full-screen ad is on screen
        Closed,        // the player closed it
        Rewarded,      // the player earned the reward of a rewarded ad
        Finished,      // a video was watched to its end
        Skipped,       // a video was closed before its end
        Failed,        // a show went wrong (message says why)
    };
    Kind kind = Kind::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string placement;  // the ad unit or placement the event is about
    uint64_t showId = 0;    // the show it belongs to; 0 for loads
    std::string message;
};
const char* adEventName(AdEvent::Kind kind);

using AdListener = std::function<void(const AdEvent&)>;

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual const std::string& name() const = 0;

    virtual void initialize(const std::string& appId, bool testMode) = 0;
    virtual bool initialized() const = 0;

    // Full-screen ads. An empty placement is the network's default one. A load
    // answers with Loaded or FailedToLoad; a show returns false when nothing is
    // ready (and then sends nothing).
    virtual void load(AdFormat format, const std::string& placement, const AdRequest& request) = 0;
    virtual bool ready(AdFormat format, const std::string& placement) const = 0;
    virtual bool show(AdFormat format, const std::string& placement) = 0;

    // Banner views (Banner, MediumRectangle): one of each, created at a place.
    // A shown banner appears once it has loaded.
    virtual void createBanner(AdFormat format, const std::string& adUnit, BannerPosition position) = 0;
    virtual bool hasBanner(AdFormat format) const = 0;
    virtual void loadBanner(AdFormat format, const AdRequest& request) = 0;
    virtual void showBanner(AdFormat format) = 0;
    virtual void hideBanner(AdFormat format) = 0;

    void setListener(AdListener listener) { listener_ = std::move(listener); }

protected:
    void notify(const AdEvent& event) const {
        if (listener_) listener_(event);
    }

private:
    AdListener listener_;
};

}  // namespace eng
