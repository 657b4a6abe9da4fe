/*
 * Links a decor object's bubble to its upgrade countdown. A tap selects the item in the store and
 * fills the bubble from the item's level and its timer's state; update() then refreshes the
 * countdown while that item stays selected. The timer keeps its flags in the preferences, reads
 * its wait from the item's current level and reports completion to the store through UpdateDone().
 * The store's currentItem is the shared state that decides which object writes to its bubble and
 * keeps its tick blinking.
 */
#include "stores/interior_item.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/particles.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/my_constants.hpp"
#include "stores/interior_store_manager.hpp"
#include "stores/upgrade_markers.hpp"

namespace fk {

namespace {

// An item without an entry was never upgraded and counts as level 0.
int decorLevel(int id) {
    auto it = MyConstants::InteriorIngredientCount.find(id);
    return it == MyConstants::InteriorIngredientCount.end() ? 0 : it->second;
}

}  // namespace

// `going` is asked once per cycle, so the blink can run on for about a second after it turns
// false. The tick is tested after each wait because it may be destroyed meanwhile.
eng::Routine blinkTick(eng::Ref<eng::Object> tick, std::function<bool()> going) {
    while (tick && going()) {
        eng::tween(tick.get()).fadeTo(0, 0.5f).unscaled();
        co_await eng::seconds(0.5);
        if (!tick) co_return;
        eng::tween(tick.get()).fadeTo(1, 0.5f).unscaled();
        co_await eng::seconds(0.5);
    }
    if (tick) eng::tween(tick.get()).fadeTo(1, 0.5f).unscaled();
}

int KitchenInteriorItemDetail::level() const { return decorLevel(Id); }

void KitchenInteriorItemDetail::SetLayOut() {
    auto* image = object().get<eng::Image>();
    if (!image) return;
    // Keeps a level outside the known range from picking a wrong picture.
    const int at = std::clamp(level(), 0, InteriorStoreManager::MaxLevel);
    // With too few pictures the present one stays, but the tint is still set.
    if (static_cast<size_t>(at) < UpdateImgs.size()) {
        image->setSprite(UpdateImgs[static_cast<size_t>(at)]);
        image->SetNativeSize();
    }
    eng::Color c = eng::Color::white();
    if (at == 0) c.a = 0.5f;
    image->setTint(c);
}

void KitchenInteriorItemDetail::start() {
    if (auto* button = object().get<eng::Button>()) button->setEnabled(true);
    SetLayOut();
}

void KitchenInteriorItemDetail::OnClick() {
    const int at = level();
    const int tutorialStep = eng::engine().prefs().getInt(InteriorStoreManager::TutorialKey, 0);
    // A fully upgraded item (level 3) opens nothing. Until the stored tutorial step is 1, only
    // item 6 reacts.
    if (at > 2 || (tutorialStep != 1 && Id != 6)) return;
    if (tutorialStep == 0 && !check) {
        if (tutorial) tutorial->sendMessage("UpdateCount");
        check = true;
    }
    stopRoutine(blink_);
    blink_ = {};
    started = false;
    InteriorStoreManager* store = _interiorStoreManager.get();
    // Ids start at 1, list positions at 0.
    if (store) store->currentItem = Id - 1;
    for (auto& tick : ticks)
        if (tick) tick->setActive(false);
    if (yellowbar) yellowbar->fillAmount = 0;
    // An earlier tap turned its item fully opaque; siblings still at level 0 go back to half
    // transparent.
    if (eng::Object* parent = object().parent())
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (auto* other = parent->child(i)->get<KitchenInteriorItemDetail>(); other && other != this && other->level() == 0)
                if (auto* image = other->object().get<eng::Image>()) image->setTint({1, 1, 1, 0.5f});
    if (auto* image = object().get<eng::Image>()) image->setTint(eng::Color::white());
    const bool running = timer && timer->running();
    if (UpdateBtn) UpdateBtn->setActive(!running);
    if (Timerbtn) Timerbtn->setActive(running);
    // The tick at index `at` stands for the level being worked on: at level 1, ticks[0] shows
    // steadily and ticks[1] blinks.
    if (running && static_cast<size_t>(at) < ticks.size() && ticks[static_cast<size_t>(at)]) {
        eng::Ref<eng::Object> tick = ticks[static_cast<size_t>(at)];
        tick->setActive(true);
        started = true;
        eng::Ref<KitchenInteriorItemDetail> self(this);
        // The references are passed as parameters, not captured: the coroutine keeps copies of its
        // parameters, while the captures of this temporary lambda would be gone after the first
        // suspension.
        blink_ = startRoutine([](eng::Ref<KitchenInteriorItemDetail> item, eng::Ref<eng::Object> t) -> eng::Routine {
            co_await blinkTick(t, [item] {
                // Ends when the countdown finishes or another item is selected.
                return item && item->timer && item->timer->running() && item->_interiorStoreManager &&
                       item->_interiorStoreManager->currentItem == item->Id - 1;
            });
            if (item) item->started = false;
        }(self, tick));
    }
    if (running && speedupText) {
        // One gem plus one per half hour left, rounded: 3600 s gives 3, 900 s gives 1.5 and so 2.
        // The label is worked out at the tap and does not follow the countdown.
        const float price = std::max(timer->remainingTime, 0.f) / 1800.f + 1.f;
        // tutorialStep was read before "UpdateCount" was sent, so the tap that advances the
        // tutorial still shows the free price.
        speedupText->text = tutorialStep == 0 ? "0 gems" : "-" + std::to_string(static_cast<int>(std::lround(price))) + " gems";
    }
    for (int i = 0; i < at && static_cast<size_t>(i) < ticks.size(); ++i)
        if (ticks[static_cast<size_t>(i)]) ticks[static_cast<size_t>(i)]->setActive(true);
    // An Id of 0 wraps to a huge index here and fails the bounds check.
    if (store && UpdateBtn && static_cast<size_t>(Id - 1) < store->Items.size()) {
        const InteriorItem& record = store->Items[static_cast<size_t>(Id - 1)];
        auto price = [&](size_t child, const std::vector<int>& values) {
            eng::Object* o = UpdateBtn->child(child);
            eng::Text* text = o ? o->get<eng::Text>() : nullptr;
            // Entry n is the price of going from level n to n + 1.
            if (text && static_cast<size_t>(at) < values.size()) text->text = std::to_string(values[static_cast<size_t>(at)]);
        };
        price(2, record.upgradeCost);
        price(3, record.RequiredGems);
    }
    if (detail) {
        detail->setActive(true);
        // Two values are enough for a position; z is 0 unless a third is given.
        if (detailPos.size() >= 2) detail->setLocalPosition({detailPos[0], detailPos[1], detailPos.size() > 2 ? detailPos[2] : 0});
    }
}

void KitchenInteriorItemDetail::onBecameVisible() {
    if (!isDirty) return;
    // Cleared first, so the unseen count is lowered once per finished upgrade.
    isDirty = false;
    if (InteriorStoreManager* store = _interiorStoreManager.get()) {
        store->OnSeenDisrtyITem();
        // Saved after the count was lowered, so the file holds the new count.
        store->Savetask();
    }
    if (object().childCount() > 0)
        if (auto* effect = object().child(0)->get<eng::ParticleSystem>()) effect->Play();
}

void KitchenInteriorItemDetail::update() {
    // On screen: shown at a size and inside the decor view's window.
    const bool now = uiObjectInView(object());
    // Only the change from out of view to in view counts, not each frame on screen.
    if (now && !inView_) onBecameVisible();
    inView_ = now;
    // A countdown of an unselected item leaves the text and the bar alone.
    if (!timer || !timer->running() || !_interiorStoreManager || _interiorStoreManager->currentItem != Id - 1) return;
    if (timerText) timerText->text = timer->r;
    if (yellowbar) yellowbar->fillAmount = timer->progress();
}

void KitchenInteriorItemDetail::describe(eng::TypeBuilder<KitchenInteriorItemDetail>& t) {
    t.field("Id", &KitchenInteriorItemDetail::Id);
    t.field("Name", &KitchenInteriorItemDetail::Name);
    t.field("UpdateImgs", &KitchenInteriorItemDetail::UpdateImgs);
    t.field("timer", &KitchenInteriorItemDetail::timer);
    t.field("_interiorStoreManager", &KitchenInteriorItemDetail::_interiorStoreManager);
    t.field("detailPos", &KitchenInteriorItemDetail::detailPos);
    t.field("ticks", &KitchenInteriorItemDetail::ticks);
    t.field("UpdateBtn", &KitchenInteriorItemDetail::UpdateBtn);
    t.field("Timerbtn", &KitchenInteriorItemDetail::Timerbtn);
    t.field("detail", &KitchenInteriorItemDetail::detail);
    t.field("timerText", &KitchenInteriorItemDetail::timerText);
    t.field("speedupText", &KitchenInteriorItemDetail::speedupText);
    t.field("yellowbar", &KitchenInteriorItemDetail::yellowbar);
    t.field("tutorial", &KitchenInteriorItemDetail::tutorial);
    t.method("SetLayOut", &KitchenInteriorItemDetail::SetLayOut);
    t.method("OnClick", &KitchenInteriorItemDetail::OnClick);
}

// Without a store the level is taken as 0. A level past the end of the list gives no wait at all.
float InteriorTimer::waitForLevel() const {
    int level = 0;
    if (_interiorManager) level = _interiorManager->levelOf(CurrentItem);
    if (level < 0 || static_cast<size_t>(level) >= upgradetime.size()) return 0;
    return upgradetime[static_cast<size_t>(level)];
}

void InteriorTimer::start() {
    // A countdown resumes from its stored start; the base's first-run start does not apply.
    msToWait = waitForLevel();
    eng::Prefs& prefs = eng::engine().prefs();
    if (prefs.has(KEY)) loadStart();
    amountClaimed = false;
    // The stored flag, not the start time, tells whether an upgrade was under way when the game
    // stopped.
    if (prefs.getInt(runningKey(), 0) == 1) {
        isTimerRunning = true;
        amountClaimed = true;
        readyToClaim = false;
        sped_ = prefs.getInt(spedKey(), 0) == 1;  // paid for before the last stop
        if (sped_) msToWait = 0;
    }
}

// The sped flag is cleared with each new countdown, or a former speed-up would finish this one at
// once.
void InteriorTimer::ChestClick() {
    Timer::ChestClick();
    eng::Prefs& prefs = eng::engine().prefs();
    prefs.setInt(runningKey(), 1);
    prefs.setInt(spedKey(), 0);
    sped_ = false;
    msToWait = waitForLevel();
}

void InteriorTimer::SpeedUp() {
    // Nothing to shorten unless an upgrade is counting down.
    if (!amountClaimed) return;
    sped_ = true;
    msToWait = 0;
    eng::Prefs& prefs = eng::engine().prefs();
    prefs.setInt(spedKey(), 1);
    prefs.flush();  // the gems are already spent
}

float InteriorTimer::progress() const {
    if (!amountClaimed || msToWait <= 0) return 1;
    // The wait is in milliseconds and remainingTime in seconds: a wait of 60000 with 15 s left
    // gives 0.75.
    return std::clamp((msToWait - remainingTime * 1000.f) / msToWait, 0.f, 1.f);
}

void InteriorTimer::update() {
    if (!amountClaimed) return;
    // The level may have been read after this timer started.
    msToWait = sped_ ? 0 : waitForLevel();
    // The stored flags are cleared so that the next start does not resume a finished upgrade.
    if (IsTimerReady()) {
        eng::Prefs& prefs = eng::engine().prefs();
        prefs.setInt(runningKey(), 0);
        prefs.setInt(spedKey(), 0);
        sped_ = false;
        if (_interiorManager) _interiorManager->UpdateDone(CurrentItem);
        // Read again because UpdateDone() may have changed the item's level, and with it the next
        // wait.
        msToWait = waitForLevel();
        return;
    }
    updateRemaining();
}

void InteriorTimer::describe(eng::TypeBuilder<InteriorTimer>& t) {
    t.field("CurrentItem", &InteriorTimer::CurrentItem);
    t.field("upgradetime", &InteriorTimer::upgradetime);
    t.field("_interiorManager", &InteriorTimer::_interiorManager);
}

}  // namespace fk
