/*
 * Runs a slot machine whose result is fixed before the reels move. Spin takes a free try or a gem,
 * GenerateNewReels draws the icons and records the faces each reel will end on, and update only
 * animates towards them. StopReel is called from update as each reel arrives; the last one
 * triggers CheckResult, the message and pay, which credits the wallet and schedules close. The
 * reels, faceIcons and the spinning flag are shared along this path, and start must have validated
 * the scene data first, because the later steps index and divide without checking again.
 */
#include "stores/vegas_slots.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/currency_controller.hpp"
#include "state/ui_controller.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {

constexpr eng::Color Blue{0.2f, 0.45f, 1.0f, 1};
constexpr eng::Color Green{0.1f, 0.8f, 0.2f, 1};
constexpr eng::Color Yellow{1.0f, 0.85f, 0.1f, 1};
constexpr eng::Color Red{0.9f, 0.15f, 0.1f, 1};
// The highest frequency value accepted by contentValid; a higher value means a rarer icon.
constexpr int LowestFrequency = static_cast<int>(IconInfo::Frequency::Rare);

// bet x 1.5 as a decimal number: "75", "37.5".
std::string decimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

eng::Prefs& prefs() { return eng::engine().prefs(); }

}  // namespace

void IconInfo::describe(eng::FieldList<IconInfo>& f) {
    f.field("Name", &IconInfo::Name);
    f.field("sprite", &IconInfo::sprite);
    f.field("icontype", &IconInfo::icontype);
    f.field("frequency", &IconInfo::frequency);
    f.field("xTwo", &IconInfo::xTwo);
    f.field("xThree", &IconInfo::xThree);
}

void AudioInfo::describe(eng::FieldList<AudioInfo>& f) {
    f.field("clipName", &AudioInfo::clipName);
    f.field("audioVolume", &AudioInfo::audioVolume);
    f.field("audioClip", &AudioInfo::audioClip);
}

void PayoutInfo::describe(eng::FieldList<PayoutInfo>& f) {
    f.field("amount", &PayoutInfo::amount);
    f.field("ID", &PayoutInfo::ID);
}

void SlotInfo::describe(eng::FieldList<SlotInfo>& f) {
    f.field("ID", &SlotInfo::ID);
    f.field("sp", &SlotInfo::sp);
    f.field("size", &SlotInfo::size);
}

void _ReelInfo::describe(eng::FieldList<_ReelInfo>& f) {
    f.field("reel", &_ReelInfo::reel);
    f.field("slotOrder", &_ReelInfo::slotOrder);
    f.field("spinning", &_ReelInfo::spinning);
    f.field("targetPosition", &_ReelInfo::targetPosition);
    f.field("InitialPosition", &_ReelInfo::InitialPosition);
}

// ---- prize table ----

_VegasSlots::Prize _VegasSlots::prizeFor(int count, int wonId, int bet) {
    auto coins = [](int amount) { return Prize{amount, 0, std::to_string(amount)}; };
    auto gems = [](int amount) { return Prize{0, amount, std::to_string(amount)}; };
    if (count == 1) {
        switch (wonId) {
            case 3: return gems(1);
            case 4: return gems(2);
            case 5: return gems(3);
            default: return coins(bet / 2);
        }
    }
    if (count >= 2) {
        switch (wonId) {
            case 0: {
                // The text keeps the half coin that the payment drops.
                const double amount = bet * 1.5;
                // At bet 25 the amount is 37.5: the wallet gets 37 and the text reads "37.5".
                return Prize{static_cast<int>(amount), 0, decimal(amount)};
            }
            case 1: return coins(bet * 2);
            case 2: return coins(bet * 3);
            case 3: return gems(5);
            case 4: return gems(10);
            case 5: return gems(15);
            default: return {};
        }
    }
    return {};
}

// ---- start and content ----

bool _VegasSlots::contentValid() const {
    const std::string where = "casino '" + object().path() + "': ";
    if (reels.empty()) {
        eng::logError(where, "no reels; the machine is switched off");
        return false;
    }
    if (iconInfo.empty()) {
        eng::logError(where, "an empty icon table; the machine is switched off");
        return false;
    }
    // Three slots are the minimum because the faces are read from the last three of each reel. A
    // difference of 0 or more keeps later reels at least as long as the first, so the last reel is
    // never the first to arrive.
    if (IconsPerReel < 3 || iconsPerReelDifference < 0) {
        eng::logError(where, "a reel needs at least 3 slots (IconsPerReel ", IconsPerReel,
                      ", iconsPerReelDifference ", iconsPerReelDifference, "); the machine is switched off");
        return false;
    }
    if (spinSpeed <= 0) {
        eng::logError(where, "spinSpeed ", spinSpeed, " never stops a reel; the machine is switched off");
        return false;
    }
    for (size_t i = 0; i < iconInfo.size(); ++i) {
        const int f = static_cast<int>(iconInfo[i].frequency);
        // RandomIcon divides by the frequency plus one, so -1 would divide by zero. Within the
        // range each icon's chance lies between 0.25 and 1, which lets its draw loop end.
        if (f < 0 || f > LowestFrequency) {
            eng::logError(where, "icon ", i, " has frequency ", f, " (0 to ", LowestFrequency,
                          "); the machine is switched off");
            return false;
        }
    }
    return true;
}

void _VegasSlots::start() {
    if (!contentValid()) {
        if (eng::Object* o = FreeTry.get()) o->setActive(false);
        if (eng::Object* o = OtherButtons.get()) o->setActive(false);
        // Spin tests enabled(), so this also blocks calls that reach the machine while its buttons
        // are hidden.
        setEnabled(false);
        return;
    }
    showPhase(prefs().getInt(TrialsKey, 0) < FreeTrials);
    // Must be read before GenerateNewReels, which replaces the scene's reel list with this many
    // fresh entries.
    no_of_reels = static_cast<int>(reels.size());
    GenerateNewReels();
}

void _VegasSlots::showPhase(bool free) {
    if (eng::Object* o = FreeTry.get()) o->setActive(free);
    if (eng::Object* o = OtherButtons.get()) o->setActive(!free);
}

eng::AudioSource& _VegasSlots::ownAudio() {
    if (eng::AudioSource* source = get<eng::AudioSource>()) return *source;
    eng::AudioSource* source = object().add<eng::AudioSource>();
    source->playOnAwake = false;
    return *source;
}

// Null covers both a short table and an entry without a clip, so callers can leave the sound out
// with a single test. In this code entry 0 is the running sound, 1 the reel stop and 2 the win.
const AudioInfo* _VegasSlots::audioEntry(size_t index) const {
    if (index >= audioInfo.size() || audioInfo[index].audioClip.empty()) return nullptr;
    return &audioInfo[index];
}

// ---- reels ----

int _VegasSlots::RandomIcon() {
    eng::Random& random = eng::engine().random;
    const int icons = static_cast<int>(iconInfo.size());
    for (;;) {
        const int pick = random.range(0, icons);
        const float chance = 1.0f / (static_cast<float>(iconInfo[static_cast<size_t>(pick)].frequency) + 1.0f);
        if (random.value() < chance) return pick;
    }
}

void _VegasSlots::GenerateNewReels() {
    // Saved before faceIcons is overwritten below, since the new reels open on these icons.
    if (iconsSet) prevFaceIcons = faceIcons;
    for (const _ReelInfo& old : reels)
        if (eng::Object* o = old.reel.get()) {
            // Out of the layout at once; gone at the end of the frame.
            o->setActive(false);
            eng::destroy(o);
        }
    reels.assign(static_cast<size_t>(no_of_reels), _ReelInfo{});
    faceIcons.assign(static_cast<size_t>(no_of_reels) * 3, 0);
    for (int r = 0; r < no_of_reels; ++r) {
        _ReelInfo& info = reels[static_cast<size_t>(r)];
        eng::Object* reel = eng::createObject("Reel " + std::to_string(r), &object());
        reel->setLocalScale({1, 1, 1});
        auto* frame = reel->add<eng::RectTransform>();
        frame->sizeDelta = {SlotSize, SlotSize};
        auto* sound = reel->add<eng::AudioSource>();
        sound->playOnAwake = false;
        info.reel = reel;

        // With the defaults the reels get 12, 16 and 20 slots. They share one speed, so the longer
        // ones stop later, from first to last.
        const int n = IconsPerReel + r * iconsPerReelDifference;
        for (int i = 0; i < n; ++i) {
            SlotInfo slot;
            if (iconsSet && i < 3) {
                // Bottom, middle and top of what this reel showed last.
                const size_t face = static_cast<size_t>(r * 3 + (2 - i));
                slot.ID = face < prevFaceIcons.size() ? prevFaceIcons[face] : RandomIcon();
            } else {
                slot.ID = RandomIcon();
            }
            eng::Object* picture = eng::createObject("Slot " + std::to_string(i), reel);
            picture->setLocalScale({1, 1, 1});
            auto* cell = picture->add<eng::RectTransform>();
            cell->sizeDelta = slot.size;
            cell->anchoredPosition = {0, static_cast<float>(i) * SlotSize};
            auto* image = picture->add<eng::Image>();
            image->setSprite(iconInfo[static_cast<size_t>(slot.ID)].sprite);
            image->preserveAspect = true;
            image->raycastTarget = false;
            slot.sp = picture;
            info.slotOrder.push_back(slot);
        }
        const float startHeight = -info.slotOrder.front().size.y;
        reel->setLocalPosition({info.InitialPosition.x, startHeight, 0});
        // The reel starts at -100, with slot 1 at height 0 in the middle row. With 12 slots the
        // target is 100 * (2 - 12) = -1000, which brings slot 10 to height 0: a run of 9 slots
        // that ends with the top three in the window.
        info.targetPosition = SlotSize * static_cast<float>(2 - n);

        // Top, middle and bottom, taken from the end of the column. The result is known from here
        // on, though middleIcon matches the screen only after the reel has stopped.
        faceIcons[static_cast<size_t>(r * 3)] = info.slotOrder[static_cast<size_t>(n - 1)].ID;
        faceIcons[static_cast<size_t>(r * 3 + 1)] = info.slotOrder[static_cast<size_t>(n - 2)].ID;
        faceIcons[static_cast<size_t>(r * 3 + 2)] = info.slotOrder[static_cast<size_t>(n - 3)].ID;
    }
    // Already set by the call in start, so even the first spin continues from the icons on show.
    iconsSet = true;
}

// ---- spinning ----

void _VegasSlots::Spin(int spinBet) {
    if (!enabled() || spinning) return;
    const int trials = prefs().getInt(TrialsKey, 0);
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    // Checked before anything changes, so a refused spin costs nothing and leaves the reels alone.
    // Past this point a paid spin is certain to have a wallet, which is why the paid branch uses
    // it without a test.
    if (trials >= FreeTrials && (!wallet || wallet->TotalGems() <= 0)) {
        if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->NoMoney_Popup(0, 1);
        else eng::logWarning("casino: no gems and no UI hub to say so");
        return;
    }
    if (trials < FreeTrials) {
        showPhase(true);
        prefs().setInt(TrialsKey, trials + 1);
        // On the third free spin the stored count goes from 2 to 3 and the paid buttons appear at
        // once, while that spin is still running.
        if (trials + 1 == FreeTrials) showPhase(false);
    } else {
        showPhase(false);
        wallet->TotalGems(wallet->TotalGems() - 1);
        if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->PlayGemsDedudtion();
        wallet->SaveDetails();
        WalletTexts::changed();
    }
    // Kept until the last reel stops, when the prize is worked out from it.
    bet = spinBet;
    if (eng::Text* line = GreenText.get()) {
        line->text = "... C'mon ...";
        line->color = Blue;
    }
    if (const AudioInfo* sound = audioEntry(0)) {
        eng::AudioSource& own = ownAudio();
        own.clip = sound->audioClip;
        own.volume = sound->audioVolume;
        own.Play();
    }
    // Comes before the flags below, because it replaces the reel entries with new ones that are
    // not spinning.
    GenerateNewReels();
    const AudioInfo* reelSound = audioInfo.size() > 1 ? &audioInfo[1] : nullptr;
    for (_ReelInfo& info : reels) {
        info.spinning = true;
        if (eng::Object* reel = info.reel.get(); reel && reelSound)
            if (auto* source = reel->get<eng::AudioSource>()) source->volume = reelSound->audioVolume;
    }
    spinning = true;
}

void _VegasSlots::update() {
    const float dt = eng::engine().time.deltaTime;
    if (spinning) {
        // The speed closes in on spinSpeed by a fraction of the gap: from rest at 1500 with frames
        // of 0.02 s it is 30, then 59.4. Capping the fraction at 1 keeps a long frame from
        // overshooting.
        curSpinSpeed += (spinSpeed - curSpinSpeed) * std::min(dt, 1.0f);
        for (int r = 0; r < static_cast<int>(reels.size()); ++r) {
            _ReelInfo& info = reels[static_cast<size_t>(r)];
            eng::Object* reel = info.reel.get();
            if (!info.spinning || !reel) continue;
            eng::Vec3 at = reel->localPosition();
            // Runs past the resting place by reboundAmount, for example to -1030 for a target of
            // -1000, so that there is something to spring back from.
            const float stopAt = info.targetPosition - reboundAmount;
            const float step = curSpinSpeed * dt;
            // The last step lands exactly on stopAt instead of passing it, which is what makes the
            // equality test below reliable.
            at.y = at.y - stopAt > step ? at.y - step : stopAt;
            reel->setLocalPosition(at);
            if (at.y == stopAt) StopReel(r);
        }
    }
    // Outside the spinning test because the last reel still has to rise after the spin is over.
    // Reels waiting at their start height are not below their target, so they stay put. A reel 30
    // below it rises 4.8 in a frame of 0.02 s at speed 8.
    for (_ReelInfo& info : reels) {
        eng::Object* reel = info.reel.get();
        if (info.spinning || !reel) continue;
        eng::Vec3 at = reel->localPosition();
        if (at.y >= info.targetPosition) continue;
        at.y += (info.targetPosition - at.y) * std::min(dt * static_cast<float>(reboundSpeed), 1.0f);
        reel->setLocalPosition(at);
    }
}

void _VegasSlots::StopReel(int r) {
    _ReelInfo& info = reels[static_cast<size_t>(r)];
    info.spinning = false;
    eng::AudioSource* reelSound = info.reel ? info.reel->get<eng::AudioSource>() : nullptr;
    if (const AudioInfo* stop = audioEntry(1); stop && reelSound) reelSound->PlayOneShot(stop->audioClip);
    // Earlier reels only make their sound. The last one settles the spin, as it has the longest
    // way to go, or is handled last in the loop when the reels are equally long.
    if (r != static_cast<int>(reels.size()) - 1) return;

    ownAudio().Stop();
    // Fills won, halfwon, count and WonId, so it has to run before the message and the payment
    // that read them.
    CheckResult();
    if (eng::Text* line = GreenText.get()) {
        if (won) {
            line->text = "... BINGO ...";
            line->color = Green;
            if (const AudioInfo* win = audioEntry(2); win && reelSound) reelSound->PlayOneShot(win->audioClip, win->audioVolume);
        } else if (halfwon) {
            line->text = "... Almost Hit ...";
            line->color = Yellow;
        } else {
            line->text = "... Try Again ...";
            line->color = Red;
        }
    }
    // The next spin then speeds up from rest again.
    curSpinSpeed = 0;
    spinning = false;
    pay(prizeFor(count, WonId, bet));
}

// With three reels, two equal icons make 1 pair and three make 3. If several pairs match, the last
// one found sets WonId. Without a match WonId keeps its old value, which does no harm because a
// count of 0 pays nothing.
void _VegasSlots::CheckResult() {
    count = 0;
    for (int j = 0; j < no_of_reels; ++j)
        for (int k = j + 1; k < no_of_reels; ++k)
            if (middleIcon(j) == middleIcon(k)) {
                ++count;
                WonId = middleIcon(j);
            }
    won = count >= 2;
    halfwon = count == 1;
}

void _VegasSlots::pay(const Prize& prize) {
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (!prize.text.empty()) {
        // A prize holds either coins or gems, so zero gems means coins; this one choice selects
        // the wallet counter, the text and the effect.
        const bool coins = prize.gems == 0;
        if (wallet) {
            if (coins) wallet->TotalCurrency(wallet->TotalCurrency() + prize.coins);
            else wallet->TotalGems(wallet->TotalGems() + prize.gems);
        } else {
            eng::logError("casino: no wallet in the scene; the prize of ", prize.text, " is lost");
        }
        eng::Text* text = coins ? cointext.get() : DiamndText.get();
        if (text) text->text = prize.text;
        if (eng::Object* o = coinsParticle.get()) o->setActive(coins);
        if (eng::Object* o = Gemparticle.get()) o->setActive(!coins);
        // Scales the parent rather than the text itself, starting at full size each time because
        // the previous prize shrank it to 0.
        if (eng::Object* holder = text ? text->object().parent() : nullptr) {
            holder->setLocalScale({PrizeTextScale, PrizeTextScale, PrizeTextScale});
            eng::tween(holder).scaleTo(0.0f, PrizeTextShrink).ease(eng::Ease::Linear);
        }
    }
    // Done after a losing spin too; the counters are told only after the wallet has its new
    // amounts.
    WalletTexts::changed();
    if (wallet) wallet->SaveDetails();
    invoke("close", CloseAfter);
}

void _VegasSlots::close() {
    if (eng::Object* o = coinsParticle.get()) o->setActive(false);
    if (eng::Object* o = Gemparticle.get()) o->setActive(false);
}

// Registers the scene's settings and the two methods. Values worked out while running, such as
// faceIcons, bet and count, are left out.
void _VegasSlots::describe(eng::TypeBuilder<_VegasSlots>& t) {
    t.field("reels", &_VegasSlots::reels);
    t.field("iconInfo", &_VegasSlots::iconInfo);
    t.field("IconsPerReel", &_VegasSlots::IconsPerReel);
    t.field("iconsPerReelDifference", &_VegasSlots::iconsPerReelDifference);
    t.field("spinSpeed", &_VegasSlots::spinSpeed);
    t.field("reboundAmount", &_VegasSlots::reboundAmount);
    t.field("reboundSpeed", &_VegasSlots::reboundSpeed);
    t.field("audioInfo", &_VegasSlots::audioInfo);
    t.field("payouts", &_VegasSlots::payouts);
    t.field("GreenText", &_VegasSlots::GreenText);
    t.field("cointext", &_VegasSlots::cointext);
    t.field("DiamndText", &_VegasSlots::DiamndText);
    t.field("coinsParticle", &_VegasSlots::coinsParticle);
    t.field("Gemparticle", &_VegasSlots::Gemparticle);
    t.field("FreeTry", &_VegasSlots::FreeTry);
    t.field("OtherButtons", &_VegasSlots::OtherButtons);
    t.method("Spin", &_VegasSlots::Spin);
    t.method("close", &_VegasSlots::close);
}

}  // namespace fk
