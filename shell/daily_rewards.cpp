/*
 * Runs a reward cycle that opens one day's reward every 24 hours, with its day cards and its
 * panel. DailyRewards works out the open day from the stored day and claim time; ClaimPrize
 * records a claim and pays it a moment later. The panel drives this: it watches the time left,
 * claims a due reward by itself and marks the cards again in UpdateUI. Events tell the panel when
 * the cycle is ready and when a prize is claimed, and readyToClaim holds claims back while the
 * tutorial is not done.
 */
#include "shell/daily_rewards.hpp"

#include <cmath>
#include <cstdio>

#include "platform/anim/particles.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/canvas.hpp"
#include "state/currency_controller.hpp"
#include "state/progress_ui.hpp"
#include "state/ui_controller.hpp"
#include "state/wallet_texts.hpp"
#include "shell/selection_manager.hpp"

namespace fk {

namespace {

constexpr const char* TutorialDoneKey = "SelectionTutorialDone";
constexpr const char* GlobeScene = "Selection";
constexpr float PayDelay = 1.0f;
// A tick is 100 nanoseconds, so a second has ten million of them and its fraction takes seven
// decimal digits.
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerDay = 24 * DailyRewards::TicksPerHour;

eng::Prefs& prefs() { return eng::engine().prefs(); }
bool tutorialDone() { return prefs().getInt(TutorialDoneKey, 0) == 1; }

// "{0}" and "{1}" in a looked-up text.
std::string fill(std::string text, const std::string& first, const std::string& second = {}) {
    // Each mark is replaced once, where it first occurs, and a text without the mark stays as it
    // is. "You got {0} {1}!" with "50" and "Coins" gives "You got 50 Coins!".
    for (auto [mark, value] : {std::pair<const char*, const std::string*>{"{0}", &first}, {"{1}", &second}}) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, 3, *value);
    }
    return text;
}

// The panel's fixed formats, written as they stand in every language.
constexpr const char* DayFormat = "Day {0}";
constexpr const char* GotAmountFormat = "You got {0} {1}!";
constexpr const char* GotFormat = "You got {0}!";
constexpr const char* ComeBackFormat = "Come back in {0} for your next reward";

}  // namespace

void Reward::describe(eng::FieldList<Reward>& f) {
    f.field("unit", &Reward::unit);
    f.field("reward", &Reward::reward);
    f.field("sprite", &Reward::sprite);
    f.field("sprite2", &Reward::sprite2);
    f.field("ad", &Reward::ad);
}

// The sign is dropped and hours wrap at 24. A span of 5025 seconds gives 5025 / 3600 = 1 hour, 83
// % 60 = 23 minutes and 45 seconds, shown as "01:23:45".
template <class T>
std::string DailyRewardsCore<T>::GetFormattedTime(int64_t spanTicks) {
    // The span's own hours, minutes and seconds, as a clock face shows them.
    const int64_t seconds = std::llabs(spanTicks) / TicksPerSecond;
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return out;
}

// The template's body stands in this source file, so this instantiation provides the code that
// other sources link against.
template class DailyRewardsCore<DailyRewards>;

// ---- the cycle ----

eng::DateTime DailyRewards::effectiveTime() const { return eng::DateTime::fromTicks(nowTicks + debugTime); }

std::string DailyRewards::formatRoundTrip(const eng::DateTime& t) {
    // The second modulo keeps the fraction from 0 to 9,999,999 even when the tick count is
    // negative.
    const int64_t fraction = ((t.ticks() % TicksPerSecond) + TicksPerSecond) % TicksPerSecond;
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, static_cast<long long>(fraction));
    return out;
}

// Reads what formatRoundTrip writes, and also accepts a missing or shorter fraction. On failure it
// returns false and leaves out untouched, so the caller keeps its earlier time.
bool DailyRewards::parseRoundTrip(const std::string& text, eng::DateTime& out) {
    int y, mo, d, h, mi, s;
    char tail[40] = {};
    // The tail takes at most 39 characters, which leaves room for the closing zero in its 40. Six
    // values read mean that nothing follows the seconds; a fraction or zone makes it seven.
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%39s", &y, &mo, &d, &h, &mi, &s, tail);
    if (read < 6) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return false;
    int64_t fraction = 0;
    const char* rest = tail;
    if (*rest == '.') {
        ++rest;
        int digits = 0;
        while (*rest >= '0' && *rest <= '9') {
            // Digits after the seventh are dropped without rounding. Shorter fractions are filled
            // up with zeros below: ".25" is read as 25 and multiplied by ten five times, giving
            // 2,500,000 ticks, a quarter of a second.
            if (digits < 7) fraction = fraction * 10 + (*rest - '0'), ++digits;
            ++rest;
        }
        if (digits == 0) return false;
        while (digits++ < 7) fraction *= 10;
    }
    // A time-zone offset or 'Z' may follow; the device's local time is what counts.
    if (*rest && *rest != 'Z' && *rest != '+' && *rest != '-') return false;
    eng::DateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    out = eng::DateTime::fromTicks(t.ticks() + fraction);
    return true;
}

// Sets availableReward to the day that can be claimed now, or to 0 for none, and lastReward to the
// last day claimed in the running cycle. It only reads the preferences and can be called again at
// any time, but nowTicks and debugTime must be set first.
void DailyRewards::CheckRewards() {
    const int days = static_cast<int>(rewards.size());
    lastReward = prefs().getInt(LastRewardKey, 0);
    // A stored day outside the cycle (the cycle got shorter, or the key was
    // edited) starts the cycle again.
    if (lastReward < 0 || lastReward > days) {
        eng::logWarning("daily rewards: stored day ", lastReward, " is outside the ", days, "-day cycle; it starts again");
        lastReward = 0;
    }
    const std::string stored = prefs().getString(LastRewardTimeKey, "");
    // Without a stored claim the first day is open. lastRewardTime is not changed on this path, so
    // a reset has to clear it separately.
    if (stored.empty()) {
        availableReward = 1;
        return;
    }
    if (!parseRoundTrip(stored, lastRewardTime)) {
        eng::logWarning("daily rewards: unreadable claim time '", stored, "'; counted as no claim");
        availableReward = 1;
        return;
    }
    const int64_t elapsed = (nowTicks + debugTime) - lastRewardTime.ticks();
    // Whole 24-hour spans count, not calendar dates. After claiming day 3 on Monday at 10:00,
    // nothing is open until Tuesday 10:00; then day 4 is open, and from Wednesday 10:00 the cycle
    // is back at day 1.
    const int64_t daysGone = (elapsed < 0 ? -elapsed : elapsed) / TicksPerDay;
    if (daysGone == 0) {
        availableReward = 0;
    } else if (daysGone == 1) {
        // The last day was claimed, so the cycle starts over and every card counts as unclaimed
        // again.
        if (lastReward == days) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
        }
    } else {
        availableReward = 1;
        lastReward = 0;
    }
}

// Records the claim at once and leaves the payment to giveReward, which runs PayDelay seconds
// later. The names given to invoke must match those registered in describe.
void DailyRewards::ClaimPrize() {
    if (availableReward > 0) {
        const int day = availableReward;
        // Kept for giveReward: by the time it runs, CheckRewards has already set availableReward
        // back to 0.
        claimedDay_ = day;
        onClaimPrize.raise(day);
        invoke("giveReward", PayDelay);
        prefs().setInt(LastRewardKey, day);
        invoke("load", PayDelay);
        prefs().setString(LastRewardTimeKey, formatRoundTrip(effectiveTime()));
        // Only whole hours of the debug shift are stored, and start multiplies them back into
        // ticks.
        prefs().setInt(DebugTimeKey, static_cast<int>(debugTime / TicksPerHour));
    } else {
        eng::logInfo("daily rewards: nothing to claim");
    }
    // Reads back the keys just written, which closes the claimed day and moves lastRewardTime to
    // this claim. When nothing was open, this call is what notices that a new day has come due.
    CheckRewards();
}

// Days count from 1 while the list counts from 0. A day outside the cycle gives a default Reward
// instead of reading past the list.
Reward DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return {};
    return rewards[static_cast<size_t>(day - 1)];
}

// Ticks left until 24 hours after the last claim; zero or less means that a reward is due. Twelve
// hours after a claim, half of TicksPerDay is left.
int64_t DailyRewards::GetTimeDifference() const {
    return lastRewardTime.ticks() + TicksPerDay - (nowTicks + debugTime);
}

// Clears only the stored keys. The fields in memory keep their values until the caller resets
// them, as OnResetClick does.
void DailyRewards::Reset() {
    prefs().remove(LastRewardKey);
    prefs().remove(LastRewardTimeKey);
    prefs().remove(DebugTimeKey);
}

void DailyRewards::giveReward() {
    const int amount = GetReward(claimedDay_).reward;
    // The amount is captured by value, so the callback needs nothing from this object.
    CurrencyController::pay([amount](CurrencyController& wallet) { wallet.UpdateCurrency(amount); });
    // Whichever screen shows the wallet now (the globe or a store screen) reloads it.
    WalletTexts::changed();
}

void DailyRewards::load() {
    if (progress_ui::activeSceneName() == GlobeScene) _SelectionManager::refreshWallet();
}

// The first singleton stays and a later one destroys itself. The duplicate is marked first, so its
// start and pause handlers do nothing should they still be called.
void DailyRewards::awake() {
    DailyRewards* first = instance();
    if (first && first != this && first->isSingleton) {
        duplicate_ = true;
        eng::destroy(&object());
        return;
    }
    _instance = this;
    if (isSingleton) object().keepAcrossLoads();
}

void DailyRewards::start() {
    if (duplicate_) return;
    // The clock and the debug shift must both be in place before CheckRewards compares them with
    // the claim time. The event comes last because its listeners read the result.
    readDeviceClock();
    debugTime = static_cast<int64_t>(prefs().getInt(DebugTimeKey, 0)) * TicksPerHour;
    CheckRewards();
    onInitialize.raise();
}

void DailyRewards::update() {
    if (isInitialized) advanceClock();
}

void DailyRewards::onApplicationPause(bool paused) {
    if (duplicate_) return;
    // Time spent in the background is picked up from the device clock before the open day is
    // worked out again.
    if (!paused) readDeviceClock();
    CheckRewards();
}

void DailyRewards::onDestroy() {
    // Only the registered object clears the pointer, so a duplicate going away leaves the live one
    // in place.
    if (_instance.get() == this) _instance = nullptr;
}

void DailyRewards::describe(eng::TypeBuilder<DailyRewards>& t) {
    t.field("isSingleton", &DailyRewards::isSingleton);
    t.field("rewards", &DailyRewards::rewards);
    t.field("keepOpen", &DailyRewards::keepOpen);
    t.method("giveReward", &DailyRewards::giveReward);
    t.method("load", &DailyRewards::load);
    t.method("ClaimPrize", &DailyRewards::ClaimPrize);
    t.method("CheckRewards", &DailyRewards::CheckRewards);
    t.method("Reset", &DailyRewards::Reset);
}

// ---- a day card ----

std::string DailyRewardUI::rewardText() const {
    // An amount below 1 marks a reward without a number, so its unit alone is the text. Otherwise
    // 50 of "Coins" reads "50 Coins", or just "50" when showRewardName is off.
    if (reward.reward < 1) return reward.unit;
    return showRewardName ? std::to_string(reward.reward) + " " + reward.unit : std::to_string(reward.reward);
}

void DailyRewardUI::Initialize() {
    progress_ui::setText(textDay, fill(DayFormat, std::to_string(day)));
    progress_ui::setText(textReward, rewardText());
    progress_ui::setSprite(imageReward, reward.sprite);
}

// Redraws the card from its state, which must be set first. A card open for claiming looks like a
// claimed one, with sprite2 and the tick, and additionally gets the particles and the count-up.
void DailyRewardUI::Refresh() {
    const bool reached = state != DailyRewardState::UNCLAIMED_UNAVAILABLE;
    progress_ui::setSprite(imageReward, reached ? reward.sprite2 : reward.sprite);
    progress_ui::setSprite(background, reached ? ClaimSprite : UnClaimSprite);
    if (eng::Text* t = textDay.get()) t->color = reached ? colorClaim : colorUnClaim;
    if (reached)
        if (eng::Text* t = textReward.get()) t->color = eng::Color::white();
    const bool available = state == DailyRewardState::UNCLAIMED_AVAILABLE;
    progress_ui::show(Particles, available);
    if (available)
        if (eng::Object* p = Particles.get())
            if (auto* system = p->get<eng::ParticleSystem>()) system->Play();
    progress_ui::show(tick, reached);
    progress_ui::show(lockImg, !reached);
    // Zero starts the count-up in update, and -1 switches it off.
    shownFor_ = available ? 0.f : -1.f;
    counted_ = 0;
    progress_ui::setText(textReward, rewardText());
}

void DailyRewardUI::update() {
    // An available card counts its amount up once it has been in view a moment.
    if (shownFor_ < 0 || !object().activeInHierarchy()) return;
    shownFor_ += eng::engine().time.deltaTime;
    if (shownFor_ < CountDelay) return;
    // The count rises by one a frame and stops at the amount or when CountLength is over,
    // whichever comes first. An amount of 3 shows 1, 2, 3 and then the full text; a large amount
    // jumps from the number reached to its full text.
    if (shownFor_ >= CountDelay + CountLength || counted_ >= reward.reward) {
        progress_ui::setText(textReward, rewardText());
        shownFor_ = -1;
        return;
    }
    progress_ui::setText(textReward, std::to_string(++counted_));
}

void DailyRewardUI::describe(eng::TypeBuilder<DailyRewardUI>& t) {
    t.field("showRewardName", &DailyRewardUI::showRewardName);
    t.field("textDay", &DailyRewardUI::textDay);
    t.field("textReward", &DailyRewardUI::textReward);
    t.field("imageReward", &DailyRewardUI::imageReward);
    t.field("background", &DailyRewardUI::background);
    t.field("colorClaim", &DailyRewardUI::colorClaim);
    t.field("colorUnClaim", &DailyRewardUI::colorUnClaim);
    t.field("ClaimSprite", &DailyRewardUI::ClaimSprite);
    t.field("UnClaimSprite", &DailyRewardUI::UnClaimSprite);
    t.field("Particles", &DailyRewardUI::Particles);
    t.field("tick", &DailyRewardUI::tick);
    t.field("lockImg", &DailyRewardUI::lockImg);
    t.field("tomorrow", &DailyRewardUI::tomorrow);
}

// ---- the panel ----

void DailyRewardsInterface::awake() {
    progress_ui::show(canvas, false);
    dailyRewards = object().get<DailyRewards>();
}

void DailyRewardsInterface::onEnable() {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards) rewards = object().get<DailyRewards>();
    // A nonzero claimListener_ means that the panel already listens; adding the handlers again
    // would handle each claim twice.
    if (!rewards || claimListener_) return;
    claimListener_ = rewards->onClaimPrize.add([this](int day) { OnClaimPrize(day); });
    initListener_ = rewards->onInitialize.add([this] { OnInitialize(); });
}

void DailyRewardsInterface::onDisable() {
    if (DailyRewards* rewards = dailyRewards.get()) {
        rewards->onClaimPrize.remove(claimListener_);
        rewards->onInitialize.remove(initListener_);
    }
    claimListener_ = initListener_ = 0;
}

// Runs from both start and OnInitialize, and cardsBuilt_ lets only the first call that finds the
// rewards do the work. The shorter of the reward list and the card list sets how many cards are
// filled.
void DailyRewardsInterface::buildCards() {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards || cardsBuilt_) return;
    cardsBuilt_ = true;
    dailyRewardsUI.clear();
    const int days = static_cast<int>(rewards->rewards.size());
    for (int i = 1; i <= days && i <= static_cast<int>(dailyRewardPrefab.size()); ++i) {
        DailyRewardUI* card = dailyRewardPrefab[static_cast<size_t>(i - 1)].get();
        // An empty slot is skipped, which moves the later cards forward in dailyRewardsUI.
        // OnClaimPrize finds a card by its position there, so the slots should be filled without
        // gaps.
        if (!card) continue;
        card->day = i;
        card->reward = rewards->GetReward(i);
        card->Initialize();
        dailyRewardsUI.emplace_back(card);
    }
}

void DailyRewardsInterface::start() {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards) return;
    buildCards();
    progress_ui::show(panelDebug, isDebug);
    // Replaces whatever the button called before with one method of this object. The method is
    // given by name, so it must be registered under the same name in describe.
    auto bind = [this](const eng::Ref<eng::Button>& b, const char* method) {
        if (eng::Button* button = b.get())
            button->onClick = {eng::MethodCall{eng::Ref<eng::Object>(&object()), method, {}}};
    };
    bind(buttonClose, "Close");
    bind(buttonCloseWindow, "CloseWindow");
    bind(buttonCloseReward, "CloseReward");
    if (isDebug) {
        bind(buttonAdvanceDay, "OnAdvanceDayClick");
        bind(buttonAdvanceHour, "OnAdvanceHourClick");
        bind(buttonReset, "OnResetClick");
        bind(buttonReloadScene, "OnReloadSceneClick");
    }
    UpdateUI();
}

// Works out the open day afresh, gives each card its state and sets readyToClaim. With day 3
// claimed and day 4 open, cards 1 to 3 are claimed, card 4 is available and the rest are locked.
void DailyRewardsInterface::UpdateUI() {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards) return;
    rewards->CheckRewards();
    bool anyAvailable = false;
    for (const auto& ref : dailyRewardsUI) {
        DailyRewardUI* card = ref.get();
        if (!card) continue;
        // This test has to come first: the open day is also greater than lastReward and would
        // otherwise be shown as locked.
        if (card->day == rewards->availableReward) {
            card->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            anyAvailable = true;
        } else if (card->day > rewards->lastReward) {
            card->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            card->state = DailyRewardState::CLAIMED;
        }
        card->Refresh();
    }
    if (anyAvailable) {
        if (tutorialDone()) {
            showPanel(true);
            readyToClaim = false;
        } else {
            // Not before the first level: nothing is claimed until the panel updates again.
            readyToClaim = true;
        }
    } else {
        readyToClaim = false;
    }
}

void DailyRewardsInterface::OnInitialize() {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards) return;
    // The cycle may start before the panel: the cards are set up first either way.
    buildCards();
    const bool wasAvailable = rewards->availableReward > 0;
    const bool keepOpen = rewards->keepOpen;
    UpdateUI();
    if (tutorialDone()) showPanel(keepOpen || wasAvailable);
    SnapToReward();
    // Comes last because a reward that is already due is claimed right here, which updates the
    // panel once more.
    countdownCheck();
}

void DailyRewardsInterface::update() {
    // The countdown shows whole seconds, so looking at every third frame is enough to keep it
    // current.
    if (eng::engine().time.frameCount % 3 == 0) countdownCheck();
}

// Claims a due reward or writes the time left. While readyToClaim is set it does neither.
void DailyRewardsInterface::countdownCheck() {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards || readyToClaim) return;
    const int64_t left = rewards->GetTimeDifference();
    if (left <= 0) {
        // If the 24 hours run out while the panel is live, availableReward may still be 0 here.
        // ClaimPrize then pays nothing, but its CheckRewards opens the day, UpdateUI marks the
        // card, and the next check makes the claim.
        rewards->ClaimPrize();
        pauseGame();
        if (tutorialDone()) showPanel(true);
        // UpdateUI has the last word on this flag: after a claim no card is available, so it is
        // cleared and the countdown starts running.
        readyToClaim = true;
        UpdateUI();
        SnapToReward();
        return;
    }
    progress_ui::setText(textTimeDue,
                         fill(ComeBackFormat, DailyRewards::GetFormattedTime(left)));
}

void DailyRewardsInterface::OnClaimPrize(int day) {
    DailyRewards* rewards = dailyRewards.get();
    if (!rewards) return;
    readyToClaim = false;
    const Reward reward = rewards->GetReward(day);
    progress_ui::setSprite(imageReward, reward.sprite);
    // The list counts from 0, so the claimed day's number is the position of the following card:
    // day 2 leads to position 2, the card of day 3.
    if (day <= 5 && static_cast<size_t>(day) < dailyRewardsUI.size())
        if (DailyRewardUI* next = dailyRewardsUI[static_cast<size_t>(day)].get()) progress_ui::show(next->tomorrow, true);
    if (reward.reward < 1)
        progress_ui::setText(textReward, fill(GotFormat, reward.unit));
    else
        progress_ui::setText(textReward, fill(GotAmountFormat, std::to_string(reward.reward), reward.unit));
}

void DailyRewardsInterface::SnapToReward() {
    DailyRewards* rewards = dailyRewards.get();
    eng::ScrollRect* list = scrollRect.get();
    if (!rewards || !list || !list->content) return;
    // Active canvases are laid out first so that the list has its current size when the position
    // is set.
    if (tutorialDone())
        for (eng::Canvas* c : eng::findAll<eng::Canvas>())
            if (c->isActiveAndEnabled()) c->layout();
    const size_t cards = list->content->object().childCount();
    if (cards == 0) return;
    // Position lastReward is the card after the last claimed one, held within the list. With 3 of
    // 7 days claimed the share is 3/7, about 0.43, and the position about 0.57; with all 7 claimed
    // it stays on the last card.
    const size_t at = std::min(static_cast<size_t>(std::max(rewards->lastReward, 0)), cards - 1);
    // The cards run from the top down and a vertical position of 1 is the top,
    // so the card's share of the list is counted from the top.
    const float share = static_cast<float>(at) / static_cast<float>(cards);
    list->setNormalizedPosition(eng::Vec2{list->normalizedPosition().x, 1.0f - share});
}

// Hiding releases only the hub that pauseGame remembered, so a pause set elsewhere is left alone.
// Close goes further and clears the current hub's pause as well.
void DailyRewardsInterface::showPanel(bool shown) {
    progress_ui::show(canvas, shown);
    if (shown) return;
    // However the panel goes, the pause it set goes with it.
    if (UIcontroller* hub = pausedHub_.get()) hub->GamePause = false;
    pausedHub_ = nullptr;
}

void DailyRewardsInterface::pauseGame() {
    UIcontroller* hub = UIcontroller::_uiController.get();
    if (!hub) return;
    hub->GamePause = true;
    pausedHub_ = hub;
}

void DailyRewardsInterface::Close() {
    showPanel(false);
    // Closing the panel always lets the game go on.
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->GamePause = false;
}

void DailyRewardsInterface::CloseWindow() { showPanel(false); }

// With keepOpen set the panel stays up; without it, or without a DailyRewards, the panel is
// hidden.
void DailyRewardsInterface::CloseReward() {
    DailyRewards* rewards = dailyRewards.get();
    showPanel(rewards && rewards->keepOpen);
}

void DailyRewardsInterface::OnAdvanceDayClick() {
    // The shift is added to the device time, so a full day makes the next reward due without
    // waiting.
    if (DailyRewards* rewards = dailyRewards.get()) rewards->debugTime += TicksPerDay;
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHourClick() {
    // Each press adds 20 minutes, so three presses make up the one full hour that ClaimPrize can
    // store.
    if (DailyRewards* rewards = dailyRewards.get()) rewards->debugTime += 20 * 60 * TicksPerSecond;
    UpdateUI();
}

void DailyRewardsInterface::OnResetClick() {
    if (DailyRewards* rewards = dailyRewards.get()) {
        rewards->Reset();
        rewards->debugTime = 0;
        // With the stored time gone, CheckRewards no longer sets this field. Left alone,
        // GetTimeDifference would go on counting from the old claim.
        rewards->lastRewardTime = {};
    }
    UpdateUI();
}

void DailyRewardsInterface::OnReloadSceneClick() { eng::engine().scenes().reload(); }

void DailyRewardsInterface::describe(eng::TypeBuilder<DailyRewardsInterface>& t) {
    t.field("canvas", &DailyRewardsInterface::canvas);
    t.field("dailyRewardPrefab", &DailyRewardsInterface::dailyRewardPrefab);
    t.field("textReward", &DailyRewardsInterface::textReward);
    t.field("imageReward", &DailyRewardsInterface::imageReward);
    t.field("textTimeDue", &DailyRewardsInterface::textTimeDue);
    t.field("scrollRect", &DailyRewardsInterface::scrollRect);
    t.field("buttonCloseReward", &DailyRewardsInterface::buttonCloseReward);
    t.field("buttonClose", &DailyRewardsInterface::buttonClose);
    t.field("buttonCloseWindow", &DailyRewardsInterface::buttonCloseWindow);
    t.field("isDebug", &DailyRewardsInterface::isDebug);
    t.field("panelDebug", &DailyRewardsInterface::panelDebug);
    t.field("buttonAdvanceDay", &DailyRewardsInterface::buttonAdvanceDay);
    t.field("buttonAdvanceHour", &DailyRewardsInterface::buttonAdvanceHour);
    t.field("buttonReset", &DailyRewardsInterface::buttonReset);
    t.field("buttonReloadScene", &DailyRewardsInterface::buttonReloadScene);
    t.method("UpdateUI", &DailyRewardsInterface::UpdateUI);
    t.method("Close", &DailyRewardsInterface::Close);
    t.method("CloseWindow", &DailyRewardsInterface::CloseWindow);
    t.method("CloseReward", &DailyRewardsInterface::CloseReward);
    t.method("OnAdvanceDayClick", &DailyRewardsInterface::OnAdvanceDayClick);
    t.method("OnAdvanceHourClick", &DailyRewardsInterface::OnAdvanceHourClick);
    t.method("OnResetClick", &DailyRewardsInterface::OnResetClick);
    t.method("OnReloadSceneClick", &DailyRewardsInterface::OnReloadSceneClick);
}

// ---- the optional listener ----

void IntegrationDailyRewards::onEnable() {
    DailyRewards* rewards = DailyRewards::instance();
    if (!rewards) return;
    // Remembers which object it listens to, so that onDisable removes the listener from that one
    // even if the instance has changed since.
    listened_ = rewards;
    listener_ = rewards->onClaimPrize.add([this](int day) { OnClaimPrizeDailyRewards(day); });
}

void IntegrationDailyRewards::onDisable() {
    if (DailyRewards* rewards = listened_.get()) rewards->onClaimPrize.remove(listener_);
    listened_ = nullptr;
    listener_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    DailyRewards* rewards = listened_.get();
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    // Without a wallet nothing is added and the shown amount is not refreshed.
    if (!rewards || !wallet) return;
    wallet->totalcurrency += rewards->GetReward(day).reward;
    _SelectionManager::refreshWallet();
}

void IntegrationDailyRewards::describe(eng::TypeBuilder<IntegrationDailyRewards>&) {}

}  // namespace fk
