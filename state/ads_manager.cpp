/*
 * Chooses and shows ads from a table of slots, and turns finished rewarded videos into payments.
 * Initialize must run first: it reads the identifiers, sets up both networks and requests the
 * first ads, and the show calls do nothing until then. A show call picks the slot's next network;
 * if that one is not ready, the slot's fail-over network gets one try, with adfail stopping any
 * further hop. Events come back through the two listeners, and both payment routes meet in
 * RewardedAdCompletedCallback, which drops repeats.
 */
#include "state/ads_manager.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ads/local_ad_network.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/inapp_store_controller.hpp"
#include "state/my_utils.hpp"

namespace fk {

namespace {

using eng::AdEvent;
using eng::AdFormat;

// Placement and message are added only when they hold text, so an event without them gives a line
// of just network, format and kind.
std::string describeEvent(const std::string& network, const AdEvent& e) {
    std::string line = network + " " + eng::adFormatName(e.format) + " " + eng::adEventName(e.kind);
    if (!e.placement.empty()) line += " (" + e.placement + ")";
    if (!e.message.empty()) line += ": " + e.message;
    return line;
}

// The position in a list of n that a rotation index stands for.
int rotation(int index, size_t n) {
    int count = static_cast<int>(n);
    // C++ keeps the sign of the left operand in %, so a negative index needs the second step: with
    // 3 entries, -1 gives -1, then 2, then 2, while 5 gives 2. The list must not be empty, or this
    // divides by zero; both callers check that first.
    return ((index % count) + count) % count;
}

}  // namespace

// The two call indexes are loaded with the slot, so a table may start a rotation anywhere, even
// outside the list; rotation brings such a value into range.
void AdPlaceholder::describe(eng::FieldList<AdPlaceholder>& f) {
    f.field("adScene", &AdPlaceholder::adScene);
    f.field("interstitialAds", &AdPlaceholder::interstitialAds);
    f.field("interstitialFailAd", &AdPlaceholder::interstitialFailAd);
    f.field("interstitialAdCallIndex", &AdPlaceholder::interstitialAdCallIndex);
    f.field("rewardedAds", &AdPlaceholder::rewardedAds);
    f.field("rewardedFailAd", &AdPlaceholder::rewardedFailAd);
    f.field("rewardedAdCallIndex", &AdPlaceholder::rewardedAdCallIndex);
    f.field("bannerAd", &AdPlaceholder::bannerAd);
    f.field("bigBannerAd", &AdPlaceholder::bigBannerAd);
}

// ---- life ----

void AdsManager::awake() {
    // The first manager holds the networks, the rotation positions and the last paid ids, so a
    // later copy must leave before it replaces Instance.
    if (Instance && Instance.get() != this) {
        eng::destroy(&object());
        return;
    }
    Instance = this;
    object().keepAcrossLoads();
}

// Takes ownership of both networks, and both must be non-null because listeners are attached at
// once. The listeners capture this manager. Call it before Initialize: networks put in afterwards
// would not get the set-up calls made there.
void AdsManager::useNetworks(std::unique_ptr<eng::AdNetwork> primary, std::unique_ptr<eng::AdNetwork> video) {
    primary_ = std::move(primary);
    video_ = std::move(video);
    primary_->setListener([this](const AdEvent& e) { onPrimaryEvent(e); });
    video_->setListener([this](const AdEvent& e) { onVideoEvent(e); });
}

void AdsManager::ensureNetworks() {
    // The networks are treated as a pair: if either is missing, both are replaced by local ones.
    if (!primary_ || !video_)
        useNetworks(std::make_unique<eng::LocalDisplayNetwork>(), std::make_unique<eng::LocalVideoNetwork>());
}

eng::AdNetwork& AdsManager::primaryNetwork() {
    ensureNetworks();
    return *primary_;
}

eng::AdNetwork& AdsManager::videoNetwork() {
    ensureNetworks();
    return *video_;
}

eng::AdRequest AdsManager::consentRequest() {
    // The answer is read anew for each request, so a changed userConsent affects the next load but
    // not ads already requested. A request carries one extra or the other, not both.
    eng::AdRequest request;
    if (userConsent)
        request.extras["color_bg"] = "9B30FF";
    else
        request.extras["npa"] = "1";
    return request;
}

void AdsManager::readSettings() {
    std::string path = MyUtils::pathForDocumentsFile(SettingsFile);
    std::ifstream in(path);
    if (!in) return;  // no settings: the identifiers stay as they are
    // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
    // object and so ends in the warning below.
    eng::Json doc = eng::Json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        eng::logWarning(path, ": not a JSON object; ad identifiers left as they are");
        return;
    }
    // A missing key keeps the present identifier silently, while a key of the wrong type keeps it
    // with a warning. One bad entry therefore does not stop the others from being read.
    auto take = [&doc, &path](const char* key, std::string& into) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (it->is_string())
            into = it->get<std::string>();
        else
            eng::logWarning(path, ": ", key, " is not a text");
    };
    take("PrimaryAppId", PrimaryAppId);
    take("PrimaryInterstitialId", PrimaryInterstitialId);
    take("PrimaryBannerId", PrimaryBannerId);
    take("PrimaryBigBannerId", PrimaryBigBannerId);
    take("PrimaryRewardedVideoId", PrimaryRewardedVideoId);
    take("VideoNetworkGameId", VideoNetworkGameId);
}

void AdsManager::Initialize(bool usercon) {
    // The order matters: consent shapes the requests, the identifiers are passed to the initialize
    // calls, and the networks must exist before they are used. Loads and banners follow once both
    // networks have been initialized.
    userConsent = usercon;
    readSettings();
    ensureNetworks();
    initialized_ = true;
    if (!video_->initialized()) video_->initialize(VideoNetworkGameId, false);
    primary_->initialize(PrimaryAppId, false);
    RequestInterstitial();
    primary_->createBanner(AdFormat::Banner, PrimaryBannerId, eng::BannerPosition::Top);
    primary_->createBanner(AdFormat::MediumRectangle, PrimaryBigBannerId, eng::BannerPosition::BottomRight);
    RequestRewardBasedVideo();
}

void AdsManager::RequestInterstitial() {
    primary_->load(AdFormat::Interstitial, PrimaryInterstitialId, consentRequest());
}

void AdsManager::RequestRewardBasedVideo() {
    primary_->load(AdFormat::Rewarded, PrimaryRewardedVideoId, consentRequest());
}

// Gives null, with a warning, for an index outside the table, so each caller has to test the
// result. A table of 5 slots accepts 0 to 4.
const AdPlaceholder* AdsManager::slot(int sceneIndex) const {
    if (sceneIndex < 0 || static_cast<size_t>(sceneIndex) >= adPlaceholdersList.size()) {
        eng::logWarning("ad slot ", sceneIndex, " is not in the slot table of ", adPlaceholdersList.size());
        return nullptr;
    }
    return &adPlaceholdersList[static_cast<size_t>(sceneIndex)];
}

AdPlaceholder* AdsManager::slot(int sceneIndex) {
    // Reuses the const lookup; casting const away is valid because this overload runs on a
    // non-const manager.
    return const_cast<AdPlaceholder*>(static_cast<const AdsManager*>(this)->slot(sceneIndex));
}

// ---- the fail timer ----

void AdsManager::failed() {
    // One flag serves both networks and both ad formats. While it is set, a network that has
    // nothing ready gives up at once. A successful show clears it early; otherwise the routine
    // does so after half a second.
    adfail = true;
    startRoutine(waitToCallFail());
}

eng::Routine AdsManager::waitToCallFail() {
    co_await eng::seconds(0.5);
    adfail = false;
}

// ---- interstitials ----

void AdsManager::ShowInterstitial(int sceneIndex) {
    // Before Initialize the network pointers may still be null, and the functions below use them
    // unchecked.
    if (!initialized_) return;
    AdPlaceholder* p = slot(sceneIndex);
    if (!p || p->interstitialAds.empty()) return;
    // With the list Primary, VideoNetwork and index 0, this call uses Primary and stores 1; the
    // next uses VideoNetwork and stores 0.
    int at = rotation(p->interstitialAdCallIndex, p->interstitialAds.size());
    InterstitialCallByEnumIndex(p->interstitialAds[static_cast<size_t>(at)], sceneIndex);
    // Moves on whether or not an ad showed, so calls cycle through the list.
    p->interstitialAdCallIndex = at + 1 == static_cast<int>(p->interstitialAds.size()) ? 0 : at + 1;
}

void AdsManager::InterstitialCallByEnumIndex(InterstitialAdNetwork network, int sceneIndex) {
    switch (network) {
        case InterstitialAdNetwork::Primary:
            ShowPrimaryInterstitial(sceneIndex);
            break;
        case InterstitialAdNetwork::VideoNetwork:
            ShowVideoNetworkInterstitial(sceneIndex);
            break;
        // None and codes without a case here end quietly, so a slot without a fail-over simply
        // shows nothing.
        default:
            break;
    }
}

void AdsManager::ShowPrimaryInterstitial(int sceneIndex) {
    if (primary_->ready(AdFormat::Interstitial, PrimaryInterstitialId)) {
        // A ready ad that fails to start is not passed to the fail-over network; adfail then keeps
        // its value.
        if (primary_->show(AdFormat::Interstitial, PrimaryInterstitialId)) adfail = false;
        return;
    }
    if (adfail) return;
    // This must come before the fail-over call. If both networks are empty, Primary sets the flag
    // and calls VideoNetwork, which finds it set and returns; without it the two could call each
    // other endlessly.
    failed();
    // Asks for a new ad for a later call. Misses while adfail is set return above, so they do not
    // add further requests.
    RequestInterstitial();
    // With adfail set this tries once and never falls over again.
    if (const AdPlaceholder* p = slot(sceneIndex)) InterstitialCallByEnumIndex(p->interstitialFailAd, sceneIndex);
}

void AdsManager::ShowVideoNetworkInterstitial(int sceneIndex) {
    if (video_->ready(AdFormat::Interstitial, "")) {
        if (video_->show(AdFormat::Interstitial, "")) adfail = false;
        return;
    }
    if (adfail) return;
    failed();
    // A miss here retries the network's set-up if it is not up yet, where the primary network
    // would request a new ad.
    if (!video_->initialized()) video_->initialize(VideoNetworkGameId, false);
    if (const AdPlaceholder* p = slot(sceneIndex)) InterstitialCallByEnumIndex(p->interstitialFailAd, sceneIndex);
}

// ---- rewarded videos ----

bool AdsManager::ShowRewardedVideo(int sceneIndex) {
    if (!initialized_) return false;
    AdPlaceholder* p = slot(sceneIndex);
    if (!p || p->rewardedAds.empty()) return false;
    int at = rotation(p->rewardedAdCallIndex, p->rewardedAds.size());
    // The result covers the fail-over too: it is true if either network started a video. The index
    // moves on even after false.
    bool started = RewardedCallByEnumIndex(p->rewardedAds[static_cast<size_t>(at)], sceneIndex);
    p->rewardedAdCallIndex = at + 1 == static_cast<int>(p->rewardedAds.size()) ? 0 : at + 1;
    return started;
}

bool AdsManager::RewardedCallByEnumIndex(RewardedAdNetwork network, int sceneIndex) {
    switch (network) {
        case RewardedAdNetwork::Primary:
            return ShowPrimaryRewarded(sceneIndex);
        case RewardedAdNetwork::VideoNetwork:
            return ShowVideoNetworkRewarded(sceneIndex);
        default:
            return false;
    }
}

bool AdsManager::ShowPrimaryRewarded(int sceneIndex) {
    if (primary_->ready(AdFormat::Rewarded, PrimaryRewardedVideoId)) {
        if (!primary_->show(AdFormat::Rewarded, PrimaryRewardedVideoId)) return false;
        adfail = false;
        return true;
    }
    // During the half second after a miss, an empty network answers false without a new request or
    // fail-over.
    if (adfail) return false;
    failed();
    RequestRewardBasedVideo();
    const AdPlaceholder* p = slot(sceneIndex);
    // A missing slot gives false; otherwise the fail-over's own answer is passed up to the caller.
    return p && RewardedCallByEnumIndex(p->rewardedFailAd, sceneIndex);
}

bool AdsManager::ShowVideoNetworkRewarded(int sceneIndex) {
    if (video_->ready(AdFormat::Rewarded, RewardedPlacement)) {
        if (!video_->show(AdFormat::Rewarded, RewardedPlacement)) return false;
        adfail = false;
        return true;
    }
    if (adfail) return false;
    failed();
    if (!video_->initialized()) video_->initialize(VideoNetworkGameId, false);
    const AdPlaceholder* p = slot(sceneIndex);
    return p && RewardedCallByEnumIndex(p->rewardedFailAd, sceneIndex);
}

// ---- network events (always on the game thread) ----

void AdsManager::onPrimaryEvent(const AdEvent& e) {
    eng::logInfo("ads: ", describeEvent(primary_->name(), e));
    // Here the Rewarded event itself is what pays. Each network has its own last paid id, so equal
    // show ids from the two are not taken for one video.
    if (e.kind == AdEvent::Kind::Rewarded) RewardedAdCompletedCallback(e.showId, lastPaidPrimary_);
}

void AdsManager::onVideoEvent(const AdEvent& e) {
    eng::logInfo("ads: ", describeEvent(video_->name(), e));
    bool result =
        e.kind == AdEvent::Kind::Finished || e.kind == AdEvent::Kind::Skipped || e.kind == AdEvent::Kind::Failed;
    // The placement test keeps results from other placements of this network away from the reward
    // path.
    if (result && e.placement == RewardedPlacement) AdCallbackhanler(e);
}

void AdsManager::AdCallbackhanler(const AdEvent& result) {
    // Skipped and failed videos pay nothing and tell the dispatcher nothing.
    if (result.kind == AdEvent::Kind::Finished) RewardedAdCompletedCallback(result.showId, lastPaidVideo_);
}

void AdsManager::RewardedAdCompletedCallback(uint64_t showId, uint64_t& lastPaid) {
    // An id of 0 cannot identify a show, so it is not treated as a repeat. Otherwise an id equal
    // to the last one is dropped: events 7, 7, 8 make two payments.
    if (showId != 0 && showId == lastPaid) return;  // one payment per video
    // Recorded before the dispatcher is called, so a repeat of the same event during that call is
    // already recognised.
    lastPaid = showId;
    if (InappStoreController* store = InappStoreController::_instance.get())
        store->AdCallbackhanler_time();
    else
        eng::logWarning("a rewarded video ended with no reward dispatcher in the scene");
}

// ---- banners ----

void AdsManager::ShowBanner(int sceneIndex) {
    if (!initialized_) return;
    const AdPlaceholder* p = slot(sceneIndex);
    // A slot without a banner leaves one already on screen alone; taking it down is HideBanner's
    // task.
    if (p && p->bannerAd == BannerAdNetwork::Primary) BannerCallByEnumIndex(static_cast<int>(p->bannerAd));
}

void AdsManager::ShowBigBanner(int sceneIndex) {
    if (!initialized_) return;
    const AdPlaceholder* p = slot(sceneIndex);
    if (p && p->bigBannerAd == BigBannerAdNetwork::Primary) BigBannerCallByEnumIndex(static_cast<int>(p->bigBannerAd));
}

// A fresh banner with a new request each time.
void AdsManager::BannerCallByEnumIndex(int adIndex) {
    // This can be called directly, not just through ShowBanner, so it repeats the checks before
    // using the network.
    if (!initialized_ || adIndex != static_cast<int>(BannerAdNetwork::Primary)) return;
    primary_->loadBanner(AdFormat::Banner, consentRequest());
    primary_->showBanner(AdFormat::Banner);
}

void AdsManager::BigBannerCallByEnumIndex(int adIndex) {
    if (!initialized_ || adIndex != static_cast<int>(BigBannerAdNetwork::Primary)) return;
    primary_->loadBanner(AdFormat::MediumRectangle, consentRequest());
    primary_->showBanner(AdFormat::MediumRectangle);
}

void AdsManager::HideBanner() {
    // initialized_ is tested first because the network may not exist before Initialize.
    if (initialized_ && primary_->hasBanner(AdFormat::Banner)) primary_->hideBanner(AdFormat::Banner);
}

void AdsManager::HideBigBanner() {
    if (initialized_ && primary_->hasBanner(AdFormat::MediumRectangle)) primary_->hideBanner(AdFormat::MediumRectangle);
}

void AdsManager::describe(eng::TypeBuilder<AdsManager>& t) {
    t.field("adPlaceholdersList", &AdsManager::adPlaceholdersList);
}

}  // namespace fk
