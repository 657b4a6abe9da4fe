// The ad service, kept for the whole run (a later copy removes itself): sets
// up the two ad networks with the player's consent, keeps the designers' table
// of placement slots, rotates each slot through its networks, falls back to
// the slot's fail-over network when the chosen one has nothing ready, shows
// and hides the two banners, and hands a watched rewarded video to the shop's
// reward dispatcher.
//
// The ad identifiers are settings of the build, never content, so scenes
// cannot set them: every one is empty unless the file "AdSettings.json" in the
// save folder names it when Initialize runs, e.g.
//   { "PrimaryAppId": "...", "PrimaryInterstitialId": "...", "PrimaryBannerId": "...",
//     "PrimaryBigBannerId": "...", "PrimaryRewardedVideoId": "...", "VideoNetworkGameId": "..." }
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/ad_network.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"

namespace fk {

// Which network an entry of a slot means. Values the game does not drive
// (2 and 4 for interstitials, 3 and 4 for rewarded videos) show nothing.
enum class InterstitialAdNetwork : int { None = 0, Primary = 1, VideoNetwork = 3 };
enum class RewardedAdNetwork : int { None = 0, Primary = 1, VideoNetwork = 2 };
enum class BannerAdNetwork : int { None = 0, Primary = 1 };
enum class BigBannerAdNetwork : int { None = 0, Primary = 1 };

// A label for the designers; slots are chosen by their position in the table.
enum class AdScene : int { Mainmenu = 0, Loading1, Loading2, Pause, Complete, Fail, Rewarded, AppExit, SelectionScene };

// One placement slot.
struct AdPlaceholder {
    AdScene adScene = AdScene::Mainmenu;
    std::vector<InterstitialAdNetwork> interstitialAds;
    InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
    int interstitialAdCallIndex = 0;
    std::vector<RewardedAdNetwork> rewardedAds;
    RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
    int rewardedAdCallIndex = 0;
    BannerAdNetwork bannerAd = BannerAdNetwork::None;
    BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;

    static void describe(eng::FieldList<AdPlaceholder>& f);
};

class AdsManager : public eng::Behaviour {
public:
    static constexpr const char* SettingsFile = "AdSettings.json";
    static constexpr const char* RewardedPlacement = "rewardedVideo";

    static inline eng::Ref<AdsManager> Instance;
    static inline bool userConsent = false;

    std::vector<AdPlaceholder> adPlaceholdersList;
    bool adfail = false;
    // Identifiers, from the settings file.
    std::string PrimaryAppId;
    std::string PrimaryInterstitialId;
    std::string PrimaryBannerId;
    std::string PrimaryBigBannerId;
    std::string PrimaryRewardedVideoId;
    std::string VideoNetworkGameId;

    // Once per run, with the stored consent answer; nothing shows before it.
    void Initialize(bool usercon);
    bool initialized() const { return initialized_; }

    void ShowInterstitial(int sceneIndex);
    // True when a video was started.
    bool ShowRewardedVideo(int sceneIndex);
    void ShowBanner(int sceneIndex);
    void ShowBigBanner(int sceneIndex);
    void HideBanner();
    void HideBigBanner();
    void BannerCallByEnumIndex(int adIndex);
    void BigBannerCallByEnumIndex(int adIndex);

    // The networks: the local ones unless others were put in first.
    void useNetworks(std::unique_ptr<eng::AdNetwork> primary, std::unique_ptr<eng::AdNetwork> video);
    eng::AdNetwork& primaryNetwork();
    eng::AdNetwork& videoNetwork();

    // The extra every request carries, chosen by the consent answer.
    static eng::AdRequest consentRequest();

    void awake() override;

    static void describe(eng::TypeBuilder<AdsManager>& t);

private:
    void readSettings();
    void ensureNetworks();
    void onPrimaryEvent(const eng::AdEvent& e);
    void onVideoEvent(const eng::AdEvent& e);
    const AdPlaceholder* slot(int sceneIndex) const;
    AdPlaceholder* slot(int sceneIndex);

    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void InterstitialCallByEnumIndex(InterstitialAdNetwork network, int sceneIndex);
    void ShowPrimaryInterstitial(int sceneIndex);
    void ShowVideoNetworkInterstitial(int sceneIndex);
    bool RewardedCallByEnumIndex(RewardedAdNetwork network, int sceneIndex);
    bool ShowPrimaryRewarded(int sceneIndex);
    bool ShowVideoNetworkRewarded(int sceneIndex);
    void failed();
    eng::Routine waitToCallFail();
    void AdCallbackhanler(const eng::AdEvent& result);
    // A rewarded video was watched to the end: the only way to a reward.
    void RewardedAdCompletedCallback(uint64_t showId, uint64_t& lastPaid);

    std::unique_ptr<eng::AdNetwork> primary_;
    std::unique_ptr<eng::AdNetwork> video_;
    bool initialized_ = false;
    uint64_t lastPaidPrimary_ = 0;
    uint64_t lastPaidVideo_ = 0;
};

}  // namespace fk

namespace eng {

// The network codes read by name ("Primary") or by number, as designers have them.
template <class E, size_t N> struct AdCodeCodec {
    static const char* kind() { return "a network name or code"; }
    static void load(E& v, const Json& j, LoadContext& ctx, const std::pair<const char*, E> (&names)[N]) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if (j.is_string())
            for (const auto& [name, value] : names)
                if (j.get<std::string>() == name) {
                    v = value;
                    return;
                }
        ctx.error("expected a network name or code, got " + j.dump());
    }
    static Json save(const E& v, const std::pair<const char*, E> (&names)[N]) {
        for (const auto& [name, value] : names)
            if (value == v) return name;
        return static_cast<int>(v);
    }
};

#define FK_AD_CODE(E, ...)                                                                         \
    template <> struct FieldCodec<E> {                                                             \
        static constexpr std::pair<const char*, E> names[] = {__VA_ARGS__};                        \
        using Codec = AdCodeCodec<E, std::size(names)>;                                            \
        static const char* kind() { return Codec::kind(); }                                        \
        static void load(E& v, const Json& j, LoadContext& ctx) { Codec::load(v, j, ctx, names); } \
        static Json save(const E& v) { return Codec::save(v, names); }                             \
        static void copy(const E& s, E& d, const CopyContext&) { d = s; }                          \
    }

FK_AD_CODE(fk::InterstitialAdNetwork, {"None", fk::InterstitialAdNetwork::None},
           {"Primary", fk::InterstitialAdNetwork::Primary}, {"VideoNetwork", fk::InterstitialAdNetwork::VideoNetwork});
FK_AD_CODE(fk::RewardedAdNetwork, {"None", fk::RewardedAdNetwork::None}, {"Primary", fk::RewardedAdNetwork::Primary},
           {"VideoNetwork", fk::RewardedAdNetwork::VideoNetwork});
FK_AD_CODE(fk::BannerAdNetwork, {"None", fk::BannerAdNetwork::None}, {"Primary", fk::BannerAdNetwork::Primary});
FK_AD_CODE(fk::BigBannerAdNetwork, {"None", fk::BigBannerAdNetwork::None},
           {"Primary", fk::BigBannerAdNetwork::Primary});
FK_AD_CODE(fk::AdScene, {"Mainmenu", fk::AdScene::Mainmenu}, {"Loading1", fk::AdScene::Loading1},
           {"Loading2", fk::AdScene::Loading2}, {"Pause", fk::AdScene::Pause}, {"Complete", fk::AdScene::Complete},
           {"Fail", fk::AdScene::Fail}, {"Rewarded", fk::AdScene::Rewarded}, {"AppExit", fk::AdScene::AppExit},
           {"SelectionScene", fk::AdScene::SelectionScene});

#undef FK_AD_CODE

}  // namespace eng
