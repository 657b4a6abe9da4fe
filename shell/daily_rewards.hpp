// The daily login reward: coins for coming back on consecutive days, on a
// cycle of day cards (seven in the game). 24 hours (device clock) after the
// last claim the next day is claimed by itself, the game logic pauses, the
// panel opens and the day's coins reach the wallet a second later; missing a
// day starts the cycle again at day 1.
//
// One object kept for the whole run carries DailyRewards (the cycle and its
// stored keys) and DailyRewardsInterface (the panel); each day card carries a
// DailyRewardUI. A later copy of the object removes itself. Nothing is opened
// or claimed while the globe's first-run tutorial is not done.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace fk {

class UIcontroller;

// Listeners by the number they were given when they joined.
template <class... Args>
class RewardEvent {
public:
    int add(std::function<void(Args...)> f) {
        listeners_.emplace(next_, std::move(f));
        return next_++;
    }
    void remove(int id) { listeners_.erase(id); }
    void raise(Args... args) {
        // A copy: a listener may leave while it is told.
        auto copy = listeners_;
        for (auto& [id, f] : copy) f(args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::map<int, std::function<void(Args...)>> listeners_;
    int next_ = 1;
};

// One day of the cycle (designer data, in day order).
struct Reward {
    std::string unit;  // what is paid, as shown
    int reward = 0;    // coins
    eng::Sprite sprite;   // before the day is reached
    eng::Sprite sprite2;  // once the day is available or claimed
    float ad = 0;         // not used
    static void describe(eng::FieldList<Reward>& f);
};

// The feature's clock: the device's local time when it starts and when the app
// comes back from the background, advanced by each frame's real duration.
template <class T>
class DailyRewardsCore : public eng::Behaviour {
public:
    bool isSingleton = true;  // the object stays across scene changes
    eng::DateTime now;
    bool isInitialized = false;

    static T* instance() {
        if (!_instance) _instance = eng::findFirst<T>();
        return _instance.get();
    }

    // "HH:MM:SS" of a span's hours, minutes and seconds.
    static std::string GetFormattedTime(int64_t spanTicks);

protected:
    static inline eng::Ref<T> _instance;
    // `now` in ticks, kept whole: the date form holds only milliseconds.
    int64_t nowTicks = 0;
    void readDeviceClock() {
        now = eng::engine().deviceClock().now();
        nowTicks = now.ticks();
        isInitialized = true;
    }
    void advanceClock() {
        nowTicks += static_cast<int64_t>(static_cast<double>(eng::engine().time.unscaledDeltaTime) * 1e7);
        now = eng::DateTime::fromTicks(nowTicks);
    }
};

class DailyRewards : public DailyRewardsCore<DailyRewards> {
public:
    static constexpr const char* LastRewardTimeKey = "LastRewardTime";
    static constexpr const char* LastRewardKey = "LastReward";
    static constexpr const char* DebugTimeKey = "DebugTime";
    static constexpr int64_t TicksPerHour = 36'000'000'000;

    std::vector<Reward> rewards;
    eng::DateTime lastRewardTime;
    int availableReward = 0;  // the day that can be claimed now, 0 for none
    int lastReward = 0;       // the last day claimed, 0 at the start of a cycle
    bool keepOpen = true;     // the panel comes back after the reward message closes
    int64_t debugTime = 0;    // ticks added to the clock (0 in normal play)
    RewardEvent<int> onClaimPrize;  // with the claimed day
    RewardEvent<> onInitialize;

    void CheckRewards();
    void ClaimPrize();
    // The reward of `day` (1-based); an empty one outside the cycle.
    Reward GetReward(int day) const;
    // Ticks until the next claim is due (negative once it is).
    int64_t GetTimeDifference() const;
    void Reset();
    // The day claimed last, paid and shown one second after the claim.
    void giveReward();
    void load();

    eng::DateTime effectiveTime() const;
    // "LastRewardTime" in the round-trip form, and back (offset and 'Z' ignored).
    static std::string formatRoundTrip(const eng::DateTime& t);
    static bool parseRoundTrip(const std::string& text, eng::DateTime& out);

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    static void describe(eng::TypeBuilder<DailyRewards>& t);

private:
    bool duplicate_ = false;
    int claimedDay_ = 0;
};

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

// One day card of the panel.
class DailyRewardUI : public eng::Behaviour {
public:
    static constexpr float CountDelay = 1.0f;
    static constexpr float CountLength = 1.0f;

    bool showRewardName = false;
    int day = 0;
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
    eng::Ref<eng::Text> textDay;
    eng::Ref<eng::Text> textReward;
    eng::Ref<eng::Image> imageReward;
    eng::Ref<eng::Image> background;
    eng::Color colorClaim = eng::Color::white();
    eng::Color colorUnClaim = eng::Color::white();
    eng::Sprite ClaimSprite;
    eng::Sprite UnClaimSprite;
    eng::Ref<eng::Object> Particles;
    eng::Ref<eng::Object> tick;
    eng::Ref<eng::Object> lockImg;
    eng::Ref<eng::Object> tomorrow;

    void Initialize();
    void Refresh();
    // The amount as the card shows it: the unit alone below 1, else the amount,
    // with the unit when showRewardName is set.
    std::string rewardText() const;

    void update() override;
    static void describe(eng::TypeBuilder<DailyRewardUI>& t);

private:
    float shownFor_ = -1;  // seconds this available card has been visible
    int counted_ = 0;
};

class DailyRewardsInterface : public eng::Behaviour {
public:
    eng::Ref<eng::Object> canvas;  // the panel
    std::vector<eng::Ref<DailyRewardUI>> dailyRewardPrefab;
    eng::Ref<eng::Text> textReward;
    eng::Ref<eng::Image> imageReward;
    eng::Ref<eng::Text> textTimeDue;
    eng::Ref<eng::ScrollRect> scrollRect;
    eng::Ref<eng::Button> buttonCloseReward;
    eng::Ref<eng::Button> buttonClose;
    eng::Ref<eng::Button> buttonCloseWindow;
    bool isDebug = false;
    eng::Ref<eng::Object> panelDebug;
    eng::Ref<eng::Button> buttonAdvanceDay;
    eng::Ref<eng::Button> buttonAdvanceHour;
    eng::Ref<eng::Button> buttonReset;
    eng::Ref<eng::Button> buttonReloadScene;

    eng::Ref<DailyRewards> dailyRewards;
    std::vector<eng::Ref<DailyRewardUI>> dailyRewardsUI;
    bool readyToClaim = false;

    void UpdateUI();
    void SnapToReward();
    void OnClaimPrize(int day);
    void OnInitialize();

    // Buttons.
    void Close();        // hides the panel
    void CloseWindow();  // hides the panel
    void CloseReward();  // the panel stays up only when keepOpen is set
    // Development shortcuts (shown only with isDebug).
    void OnAdvanceDayClick();
    void OnAdvanceHourClick();
    void OnResetClick();
    void OnReloadSceneClick();

    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(eng::TypeBuilder<DailyRewardsInterface>& t);

private:
    void buildCards();
    void showPanel(bool shown);
    void pauseGame();
    bool cardsBuilt_ = false;
    void countdownCheck();
    int claimListener_ = 0;
    int initListener_ = 0;
    // The hub whose GamePause the panel set; cleared again when the panel hides.
    eng::Ref<UIcontroller> pausedHub_;
};

// Optional listener: pays a claimed day's coins once more, unsaved, on a claim.
// Placed in no scene of the game.
class IntegrationDailyRewards : public eng::Behaviour {
public:
    void OnClaimPrizeDailyRewards(int day);
    void onEnable() override;
    void onDisable() override;
    static void describe(eng::TypeBuilder<IntegrationDailyRewards>& t);

private:
    eng::Ref<DailyRewards> listened_;
    int listener_ = 0;
};

}  // namespace fk
