/*
 * Plays the part of an ad network: a request is recorded, answered after a scripted delay and kept
 * as a loaded slot, which show uses up. Answers and endings go through later, which sends them by
 * the worker to the game thread, and from there through emit to the listener. Two counters guard
 * against late answers: a generation per slot or banner view, and the id of the show on screen.
 * The two networks at the end supply the slot keys, the ending events and what happens after
 * set-up and after a show.
 */
#include "platform/ads/local_ad_network.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace eng {

namespace {

constexpr double InterstitialSeconds = 5;
constexpr double RewardedSeconds = 10;

bool isBanner(AdFormat format) { return format == AdFormat::Banner || format == AdFormat::MediumRectangle; }

}  // namespace

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::MediumRectangle:
            return "MediumRectangle";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const char* adEventName(AdEvent::Kind kind) {
    switch (kind) {
        case AdEvent::Kind::Loaded:
            return "Loaded";
        case AdEvent::Kind::FailedToLoad:
            return "FailedToLoad";
        case AdEvent::Kind::Opened:
            return "Opened";
        case AdEvent::Kind::Closed:
            return "Closed";
        case AdEvent::Kind::Rewarded:
            return "Rewarded";
        case AdEvent::Kind::Finished:
            return "Finished";
        case AdEvent::Kind::Skipped:
            return "Skipped";
        case AdEvent::Kind::Failed:
            return "Failed";
    }
    return "?";
}

// ---- the common part ----

LocalAdNetwork::LocalAdNetwork(std::string name, Engine& engine)
    : name_(std::move(name)), screen_(name_ + "Ads"), worker_(engine) {}

// Members go in reverse order of declaration, and that order matters. The worker is joined first,
// so nothing new is posted; then alive_ goes, so work already posted does nothing; the screen goes
// after both.
LocalAdNetwork::~LocalAdNetwork() = default;

// May be called again: the newer id and mode replace the old ones, and afterInitialize runs each
// time.
void LocalAdNetwork::initialize(const std::string& appId, bool testMode) {
    if (appId.empty()) logInfo("ad network ", name_, ": set up without an application id");
    appId_ = appId;
    testMode_ = testMode;
    ++initializeCount_;
    initialized_ = true;
    // Comes after initialized_ is set, because the video network loads its placements from here
    // and load ignores requests before set-up.
    afterInitialize();
}

AdFill LocalAdNetwork::fillFor(AdFormat format) const {
    auto it = fills_.find(format);
    return it == fills_.end() ? AdFill{} : it->second;
}

AdViewing LocalAdNetwork::viewingFor(AdFormat format) const {
    auto it = viewings_.find(format);
    return it == viewings_.end() ? AdViewing{} : it->second;
}

// A length set for the format wins; otherwise a rewarded ad runs 10 seconds and any other format
// 5.
double LocalAdNetwork::countdownFor(AdFormat format) const {
    auto it = countdowns_.find(format);
    if (it != countdowns_.end()) return it->second;
    return format == AdFormat::Rewarded ? RewardedSeconds : InterstitialSeconds;
}

void LocalAdNetwork::later(double delay, std::function<void()> work) {
    std::weak_ptr<bool> alive = alive_;
    worker_.schedule(delay, [alive, work = std::move(work)] {
        // Tested when the work runs, not when it is scheduled, since the network may be destroyed
        // during the delay.
        if (!alive.expired()) work();
    });
}

void LocalAdNetwork::emit(const std::vector<AdEvent>& events) {
    // A local copy, because a listener may destroy this network and the next test must not read a
    // member.
    std::weak_ptr<bool> alive = alive_;
    for (const AdEvent& e : events) {
        if (alive.expired()) return;  // a listener let the network go
        notify(e);
    }
}

void LocalAdNetwork::load(AdFormat format, const std::string& placement, const AdRequest& request) {
    if (!initialized_) {
        logWarning("ad network ", name_, ": ", adFormatName(format), " request before set-up ignored");
        return;
    }
    if (isBanner(format)) {
        logWarning("ad network ", name_, ": banners load through their banner view");
        return;
    }
    std::string key = slotOf(format, placement);
    Slot& slot = slots_[key];
    // The slot's own format counts from here on: asking the video network for an interstitial at
    // "rewardedVideo" records, fills and reports a rewarded ad.
    slot.format = formatOf(format, key);
    slot.loaded = false;  // a new request replaces the ad it had
    uint64_t generation = ++slot.generation;
    std::string shown = placementOf(key, placement);
    requests_.push_back({name_, slot.format, shown, request});
    // The script is copied now, so a scriptFill made while this request waits affects only later
    // ones.
    AdFill fill = fillFor(slot.format);
    later(fill.delay, [this, key, generation, fill, shown] {
        Slot& s = slots_[key];
        // Only the newest request of a slot answers. After two loads in a row the generation is 2,
        // so the first answer, carrying 1, is dropped without an event.
        if (s.generation != generation) return;
        s.loaded = fill.fills;
        AdEvent e;
        e.kind = fill.fills ? AdEvent::Kind::Loaded : AdEvent::Kind::FailedToLoad;
        e.format = s.format;
        e.placement = shown;
        if (!fill.fills) e.message = fill.error;
        emit({e});
    });
}

bool LocalAdNetwork::ready(AdFormat format, const std::string& placement) const {
    if (!initialized_) return false;
    auto it = slots_.find(slotOf(format, placement));
    return it != slots_.end() && it->second.loaded;
}

bool LocalAdNetwork::show(AdFormat format, const std::string& placement) {
    // Banner formats end here too, as load never fills a slot for them.
    if (!ready(format, placement)) return false;
    if (showing()) {
        logWarning("ad network ", name_, ": an ad is already on screen");
        // The ad asked for stays loaded and can be shown once the current one has ended.
        return false;
    }
    std::string key = slotOf(format, placement);
    Slot& slot = slots_[key];
    slot.loaded = false;  // an ad shows once
    AdFormat shownFormat = slot.format;
    std::string shown = placementOf(key, placement);
    // Ids start at 1, which leaves 0 in currentShow_ to mean that nothing is on screen.
    uint64_t id = ++lastShow_;
    currentShow_ = id;

    AdViewing viewing = viewingFor(shownFormat);
    if (viewing.viewer != AdViewer::Fail) {
        AdEvent opened;
        opened.kind = AdEvent::Kind::Opened;
        opened.format = shownFormat;
        opened.placement = shown;
        opened.showId = id;
        // Sent by way of the worker so that the listener hears nothing before show has returned.
        // It is scheduled ahead of any ending, and equal delays keep their order, so Opened comes
        // first.
        later(0, [this, opened] { emit({opened}); });
    }
    if (viewing.viewer == AdViewer::Watch) {
        screen_.openPanel(countdownFor(shownFormat), true, [this, id, shownFormat, shown](bool completed) {
            endShow(id, shownFormat, shown, completed ? AdViewer::Finish : AdViewer::Skip, false);
        });
    } else {
        // A scripted viewer gets a panel without a countdown, whose close button can still end the
        // ad early as a skip. A failing show opens no panel and sends no Opened, only its ending.
        if (viewing.viewer != AdViewer::Fail)
            screen_.openPanel(0, false, [this, id, shownFormat, shown](bool) {
                endShow(id, shownFormat, shown, AdViewer::Skip, false);
            });
        later(viewing.delay,
              [this, id, shownFormat, shown, how = viewing.viewer] { endShow(id, shownFormat, shown, how, true); });
    }
    // Runs while the ad is still on screen, so the video network's refill can be ready before the
    // viewing ends.
    afterShow(shownFormat, shown);
    return true;
}

// A viewing ends once, by whichever comes first: the panel or the script.
void LocalAdNetwork::endShow(uint64_t showId, AdFormat format, const std::string& placement, AdViewer how,
                             bool onWorkerTurn) {
    // Drops the ending that comes second. If the player closes show 1 by hand, its scripted ending
    // later finds 0 here, or 2 when another ad has started, and must not end that one.
    if (showId != currentShow_) return;
    // Cleared before any event goes out, so a listener can start the next ad from the ending of
    // this one.
    currentShow_ = 0;
    // Drops the panel's callback without running it, so a scripted ending does not come back here
    // as a skip.
    screen_.closePanel();
    std::vector<AdEvent> events;
    for (AdEvent::Kind kind : endingOf(format, how)) {
        AdEvent e;
        e.kind = kind;
        e.format = format;
        e.placement = placement;
        e.showId = showId;
        if (kind == AdEvent::Kind::Failed) e.message = "the ad could not be shown";
        events.push_back(e);
    }
    // The panel ends on the game thread; its events still come back by way of the worker.
    if (onWorkerTurn)
        emit(events);
    else
        later(0, [this, events] { emit(events); });
}

// ---- banners ----

void LocalAdNetwork::createBanner(AdFormat format, const std::string& adUnit, BannerPosition position) {
    if (!bannersSupported() || !isBanner(format)) {
        logWarning("ad network ", name_, ": no ", adFormatName(format), " banner view");
        return;
    }
    BannerView& view = banners_[format];
    // Creating a view again starts it unloaded and hidden. The generation carries on from the old
    // view instead of restarting, so an answer still under way for that view cannot match the new
    // one.
    view = BannerView{adUnit, position, false, false, view.generation + 1};
    refreshBanner(format);
}

bool LocalAdNetwork::hasBanner(AdFormat format) const { return banners_.count(format) != 0; }

void LocalAdNetwork::loadBanner(AdFormat format, const AdRequest& request) {
    auto it = banners_.find(format);
    if (it == banners_.end()) {
        logWarning("ad network ", name_, ": ", adFormatName(format), " loaded before it was created");
        return;
    }
    if (!initialized_) {
        logWarning("ad network ", name_, ": ", adFormatName(format), " request before set-up ignored");
        return;
    }
    BannerView& view = it->second;
    // Unlike a full-screen slot, the view keeps its loaded flag while it waits, so a banner on
    // screen stays there until the answer comes.
    uint64_t generation = ++view.generation;
    requests_.push_back({name_, format, view.adUnit, request});
    AdFill fill = fillFor(format);
    later(fill.delay, [this, format, generation, fill] {
        auto found = banners_.find(format);
        if (found == banners_.end() || found->second.generation != generation) return;
        // A banner that cannot refill keeps nothing on screen.
        found->second.loaded = fill.fills;
        // Done before the event, so a listener that asks bannerShown or looks at the screen finds
        // the new state.
        refreshBanner(format);
        AdEvent e;
        e.kind = fill.fills ? AdEvent::Kind::Loaded : AdEvent::Kind::FailedToLoad;
        e.format = format;
        e.placement = found->second.adUnit;
        if (!fill.fills) e.message = fill.error;
        emit({e});
    });
}

void LocalAdNetwork::showBanner(AdFormat format) {
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    // Only records the wish; a view shown before it has loaded is drawn when its answer arrives.
    it->second.shown = true;
    refreshBanner(format);
}

void LocalAdNetwork::hideBanner(AdFormat format) {
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    it->second.shown = false;
    refreshBanner(format);
}

bool LocalAdNetwork::bannerShown(AdFormat format) const {
    auto it = banners_.find(format);
    return it != banners_.end() && it->second.shown && it->second.loaded;
}

// Turns the two flags into what is on screen; whatever changes either of them must call this
// afterwards.
void LocalAdNetwork::refreshBanner(AdFormat format) {
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    screen_.setBanner(format, it->second.position, bannerShown(format));
}

// ---- the display network ----

LocalDisplayNetwork::LocalDisplayNetwork(std::string name) : LocalDisplayNetwork(std::move(name), engine()) {}
LocalDisplayNetwork::LocalDisplayNetwork(std::string name, Engine& engine) : LocalAdNetwork(std::move(name), engine) {}

// Format and ad unit together make the key, so one unit asked for as interstitial and as rewarded
// has two separate slots. An empty placement gives a key of its own, such as "Interstitial:".
std::string LocalDisplayNetwork::slotOf(AdFormat format, const std::string& placement) const {
    return std::string(adFormatName(format)) + ":" + placement;
}

std::vector<AdEvent::Kind> LocalDisplayNetwork::endingOf(AdFormat format, AdViewer how) const {
    using K = AdEvent::Kind;
    if (how == AdViewer::Fail) return {K::Failed};
    // The reward comes before Closed. A rewarded ad that is skipped, or any interstitial, sends
    // Closed alone.
    if (format == AdFormat::Rewarded && (how == AdViewer::Finish || how == AdViewer::Watch))
        return {K::Rewarded, K::Closed};
    return {K::Closed};
}

// ---- the video network ----

LocalVideoNetwork::LocalVideoNetwork(std::string name) : LocalVideoNetwork(std::move(name), engine()) {}
LocalVideoNetwork::LocalVideoNetwork(std::string name, Engine& engine)
    : LocalAdNetwork(std::move(name), engine),
      placements_{{DefaultPlacement, AdFormat::Interstitial}, {RewardedPlacement, AdFormat::Rewarded}} {}

// The format plays no part: a placement is one slot whatever it is asked for as, and an empty name
// means "video".
std::string LocalVideoNetwork::slotOf(AdFormat, const std::string& placement) const {
    return placement.empty() ? std::string(DefaultPlacement) : placement;
}

AdFormat LocalVideoNetwork::formatOf(AdFormat asked, const std::string& slot) const {
    for (const auto& p : placements_)
        if (p.name == slot) return p.format;
    // A name outside the list keeps the format it was asked with.
    return asked;
}

// One event ends a viewing here. A rewarded placement watched to the end also sends Finished, with
// neither Rewarded nor Closed, so a reward has to be given on Finished.
std::vector<AdEvent::Kind> LocalVideoNetwork::endingOf(AdFormat, AdViewer how) const {
    using K = AdEvent::Kind;
    if (how == AdViewer::Fail) return {K::Failed};
    if (how == AdViewer::Skip) return {K::Skipped};
    return {K::Finished};
}

// Its placements fill by themselves, as soon as it is set up and after each show.
void LocalVideoNetwork::afterInitialize() {
    // Setting up again requests both placements anew, and an ad already loaded is lost until the
    // new answer.
    for (const auto& p : placements_) load(p.format, p.name, {});
}

// Asks once per show. When that request fails nothing here tries again, and the placement stays
// empty until the next load or set-up.
void LocalVideoNetwork::afterShow(AdFormat format, const std::string& placement) { load(format, placement, {}); }

}  // namespace eng
