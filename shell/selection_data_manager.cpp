/*
 * Opens the card of the world the player taps, runs its reward chest and sells worlds that are not
 * yet bought. OnClick hides the previous world's pictures and lets fillCard choose the owned card
 * or the lock card from the world's status. fillCard also sets currentId, the slot that update,
 * OnClickClaim and UnlockClicked then work on, so a card has to be opened before those do anything
 * useful. A purchase touches two separate saves, the status list and the wallet; a small note file
 * links them, and start uses a leftover note to finish the job.
 */
#include "shell/selection_data_manager.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "shell/selection_manager.hpp"
#include "shell/selection_tutorial.hpp"
#include "shell/shell_events.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/save_document.hpp"
#include "state/selection_files_controller.hpp"
#include "state/sound_controller.hpp"
#include "state/ui_controller.hpp"
#include "state/world_data_managers.hpp"

namespace fk {

namespace {

// The local height of a completely full star bar: a share of 0.25 puts the bar at 20, a share of 1
// at 80.
constexpr float BarHeight = 80;
// Passed to SaveDocument both when the note is written and when it is loaded; change it in one
// place only, here.
constexpr const char* PurchaseOwner = "world purchase";

// An image the scene has not set is skipped, so a card with fewer bars still fills the rest.
void fill(const eng::Ref<eng::Image>& image, float amount) {
    if (eng::Image* i = image.get()) i->fillAmount = amount;
}

// A star bar stands as high as it is full.
void fillStarBar(const eng::Ref<eng::Image>& image, float amount) {
    // The x position is kept from the scene, while y follows the share and z is set to 0.
    eng::Image* i = image.get();
    if (!i) return;
    i->fillAmount = amount;
    eng::Object& o = i->object();
    o.setLocalPosition({o.localPosition().x, amount * BarHeight, 0});
}

void setObjectText(const eng::Ref<eng::Object>& o, const std::string& value) { progress_ui::setText(o, value); }

// The boxes hold one child per world slot, so the slot number serves as the child index. A missing
// box or child is passed over.
void showChildren(const eng::Ref<eng::Object>& box, int at, bool shown) {
    if (eng::Object* b = box.get())
        if (eng::Object* c = b->child(at)) c->setActive(shown);
}

// Writing, loading and removing the note all go through this path, so they cannot drift apart.
std::filesystem::path purchasePath() {
    return MyConstants::pathForDocumentsFile(SelectionDataManager::PurchaseFile);
}

// What the note holds: the slot bought, the wallet's balances before payment and the price. The
// balances are what lets a later visit tell a charged wallet from an uncharged one. A slot of -1
// means no usable note was read.
struct Purchase {
    int slot = -1;
    int coinsBefore = 0, gemsBefore = 0, coins = 0, gems = 0;
};

// The attribute names must match those finishInterruptedPurchase reads. A misspelt one would read
// as its default, -1 for the slot and 0 for the amounts. The result tells UnlockClicked whether it
// may go on to charge the wallet.
bool writePurchase(const Purchase& p) {
    eng::XmlDocument document = SaveDocument::create();
    pugi::xml_node e = document.root().append_child("Purchase");
    eng::XmlDocument::writeInt(e, "Slot", p.slot);
    eng::XmlDocument::writeInt(e, "CoinsBefore", p.coinsBefore);
    eng::XmlDocument::writeInt(e, "GemsBefore", p.gemsBefore);
    eng::XmlDocument::writeInt(e, "Coins", p.coins);
    eng::XmlDocument::writeInt(e, "Gems", p.gems);
    return SaveDocument::write(document, purchasePath(), PurchaseOwner);
}

// The error_code form keeps a failed removal from throwing; a note that is already gone is no
// error. If the note does stay, the next start goes through it again, and the balance check there
// decides whether anything is charged.
void clearPurchase() {
    std::error_code ec;
    std::filesystem::remove(purchasePath(), ec);
    if (ec) eng::logWarning("world purchase: the note ", purchasePath().string(), " stays: ", ec.message());
}

}  // namespace

// ---- the card's figures ----

float WorldCardFigures::share(float part, float whole) { return whole > 0 ? part / whole : 0.f; }

// Turns the record's counts into bar shares and percentage texts without touching the scene. share
// gives 0 for a total of zero or less but does not cap at 1, so a count above its total gives a
// share above 1.
WorldCardFigures WorldCardFigures::of(const DataController& r) {
    WorldCardFigures f;
    f.bar1 = share(static_cast<float>(r.Total1Star), Levels);
    f.bar2 = share(static_cast<float>(r.Total2Stars), Levels);
    f.bar3 = share(static_cast<float>(r.Total3Stars), Levels);
    const int starred = r.Total1Star + r.Total2Stars + r.Total3Stars;
    // The fourth bar is what the three star bars leave over: shares of 0.5, 0.25 and 0.125 leave
    // 0.125. The lower limit of 0 matters when the star counts add up to more than Levels, and the
    // same goes for remaining below.
    f.bar4 = std::max(0.f, 1.f - f.bar1 - f.bar2 - f.bar3);
    f.remaining = std::max(0, Levels - starred);
    // Whole-number arithmetic, so 23 of 46 reads 50 and 15 of 25 reads 60.
    f.taskbar = share(static_cast<float>(r.NoOfTaskCompleted), Tasks);
    f.taskPercentage = std::to_string(r.NoOfTaskCompleted * 100 / Tasks) + "%";
    f.storebar = share(static_cast<float>(r.totalUpdates), KitchenUpgrades);
    f.storeUpdates = std::to_string(r.totalUpdates * 100 / KitchenUpgrades) + "%";
    f.interiorbar = share(static_cast<float>(r.TotalInteriorUpgradeCount), InteriorUpgrades);
    f.interiorUpdates = std::to_string(r.TotalInteriorUpgradeCount * 100 / InteriorUpgrades) + "%";
    // Both totals come from the record rather than from a constant, so they can be zero; share
    // then gives an empty bar instead of dividing by zero.
    f.coinsBar = share(static_cast<float>(r.coinsUpgraded), static_cast<float>(r.totalCoinsUpgrade));
    f.timeBar = share(static_cast<float>(r.currentTimeDecreased), static_cast<float>(r.totalTimeDecrease));
    // The divisors from here on are the values at which each bar is full: 6 of 15 for the tip
    // amount gives 0.4, and a waiting time of 9 of 18 gives 0.5.
    f.extraClientBar = share(static_cast<float>(r.ExtraClient), 3);
    f.tipAmountBar = share(static_cast<float>(r.TipAmount), 15);
    f.waitingBar = share(r.waitingTime, 18);
    f.tipTimeBar = share(r.tiptime, 0.9f);
    return f;
}

// ---- the world buttons ----

void SelectionDataManager::SetWorld(const std::string& name) { MyConstants::CurrentWorld = name; }

// The name doubles as the lookup key for the localized text. Without a localization manager the
// key itself is shown, so the header is not left with the previous world's title.
void SelectionDataManager::SetHeader(const std::string& name) {
    eng::Text* title = headerText.get();
    if (!title) return;
    if (const LocalizationManager* texts = LocalizationManager::instance.get())
        title->text = texts->GetLocalizedValue(name, title, true);
    else
        title->text = name;
}

// Runs before the player can press anything on this screen, so an unfinished purchase is settled
// before a new one could overwrite its note.
void SelectionDataManager::start() { finishInterruptedPurchase(); }

// The button is looked up on the claimbtn object at each use; the result is null when the object
// is unset or carries no button, and callers check for that.
eng::Button* SelectionDataManager::claimButton() const {
    return claimbtn ? claimbtn->get<eng::Button>() : nullptr;
}

// The countdown and the claim caption take turns: exactly one of the two is switched on, and the
// button can be pressed only with the caption.
void SelectionDataManager::showChest(bool ready) {
    if (eng::Button* b = claimButton()) b->interactable = ready;
    if (timerText) timerText->object().setActive(!ready);
    if (claimtext) claimtext->object().setActive(ready);
}

// ---- opening a card ----

void SelectionDataManager::OnClick(int id) {
    shell::tapSound();
    // While the tutorial is unfinished, a tap on a world also counts as one of its steps, even if
    // the world turns out to have no card.
    if (shell::tutorialDone() == 0)
        if (eng::Object* t = tutorial.get())
            if (auto* steps = t->get<_SelectionTutorial>()) steps->UpdateCount();

    // The pictures of all slots are hidden first because fillCard only switches on those of the
    // new slot; otherwise two worlds would show at once. The child count of box1 drives all three
    // boxes.
    if (eng::Object* b = box1.get())
        for (int i = 0; i < static_cast<int>(b->childCount()); ++i) {
            showChildren(box1, i, false);
            showChildren(box2, i, false);
            showChildren(box3, i, false);
        }
    // fillCard refuses a slot without a record or status, and the player gets the coming-soon
    // popup instead.
    if (!fillCard(id)) {
        if (eng::Object* soon = CommingSoonPopup.get()) soon->setActive(true);
        return;
    }

    const DovaRureDataController* burger = DovaRureDataController::_dovaRureDataController.get();
    eng::Prefs& prefs = eng::engine().prefs();
    // The recommendation appears once: the stored preference keeps it from returning in later
    // sessions, and tutorialon does the same for this object. Both are set before the popup is
    // shown.
    if (burger && burger->levelCount >= CelebrityFromLevel && prefs.getInt(CelebrityKey, 0) == 0 && !tutorialon) {
        tutorialon = true;
        prefs.setInt(CelebrityKey, 1);
        progress_ui::show(celebrityRecomendation, true);
    }
}

// Returns false before changing anything if the slot is outside either list or has no record, so
// currentId keeps its earlier value. The two lists are checked separately because they may differ
// in length.
bool SelectionDataManager::fillCard(int id) {
    const SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    if (!worlds || id < 0 || id >= static_cast<int>(worlds->Gameplays.size()) ||
        id >= static_cast<int>(worlds->status.size()))
        return false;
    DataController* record = worlds->Gameplays[static_cast<size_t>(id)].get();
    if (!record) return false;

    // A record without a timer counts as not ready: the button stays disabled and the countdown
    // text is shown.
    Timer* chest = record->timer.get();
    const bool ready = chest && chest->IsTimerReady();
    showChest(ready);
    // Lets update take over the countdown; with a ready chest, showChest has already set
    // everything the card needs.
    if (!ready) startTimer = true;

    currentId = id;
    showChildren(box1, id, true);
    showChildren(box2, id, true);
    showChildren(box3, id, true);

    const std::string& status = worlds->status[static_cast<size_t>(id)];
    if (status == SelectionFilesController::Bought) {
        fillOwnedCard(*record);
        if (eng::Object* card = Popup.get()) {
            // Moved to the end of its siblings so that the card is drawn over the other panels.
            card->setAsLastSibling();
            card->setActive(true);
            siblingIndex = card->siblingIndex();
        }
    } else {
        // Every status other than Bought comes here; fillLockCard tells a locked world from one
        // that can be bought.
        fillLockCard(id, *record, status);
    }
    return true;
}

void SelectionDataManager::fillOwnedCard(const DataController& r) {
    const WorldCardFigures f = WorldCardFigures::of(r);
    // The chest offers half of the previous day's earnings, so 300 earned shows as 150.
    progress_ui::setText(PrevDayEarning, std::to_string(r.PreviousDayEarning / 2));
    progress_ui::setText(TotalCustomerServed, std::to_string(r.count1));
    progress_ui::setText(TotalBurgerServed, std::to_string(r.count2));
    progress_ui::setText(totalSausageServed, std::to_string(r.count3));
    progress_ui::setText(Total1star, std::to_string(r.Total1Star));
    progress_ui::setText(Total2stars, std::to_string(r.Total2Stars));
    progress_ui::setText(Total3stars, std::to_string(r.Total3Stars));
    progress_ui::setText(taskPercentage, f.taskPercentage);
    fill(taskbar, f.taskbar);
    fill(midBox1Bar1, f.coinsBar);
    fill(midboxbar2, f.timeBar);
    fill(midboxbar3, f.extraClientBar);
    fill(midboxbar4, f.tipAmountBar);
    fill(midboxbar5, f.waitingBar);
    fill(midboxbar6, f.tipTimeBar);
    fillStarBar(bar1, f.bar1);
    fillStarBar(bar2, f.bar2);
    fillStarBar(bar3, f.bar3);
    fillStarBar(bar4, f.bar4);
    fill(storebar, f.storebar);
    progress_ui::setText(storeUpdates, f.storeUpdates);
    fill(interiorbar, f.interiorbar);
    progress_ui::setText(interiorUpdates, f.interiorUpdates);
    if (eng::Text* dirty = DirtyItems.get()) {
        // The dirty-item badge is hidden at zero and shown from one item up.
        dirty->object().setActive(r.NoOfInteriorDirtyITems >= 1);
        dirty->text = std::to_string(r.NoOfInteriorDirtyITems);
    }
    progress_ui::setText(remaining, std::to_string(f.remaining));
}

void SelectionDataManager::fillLockCard(int id, const DataController& r, const std::string& status) {
    progress_ui::setText(upgradeCost, std::to_string(r.UpgradeCost));
    progress_ui::setText(RequiredGEms, std::to_string(r.RequiredGems));
    if (eng::Object* card = lockPopup.get()) {
        card->setActive(true);
        card->setAsLastSibling();
    }
    // All descriptions are hidden first, since the one from the previously opened world may still
    // be showing.
    for (const auto& d : discriptions) progress_ui::show(d, false);
    // A world without a description of its own still gets its card, just without that text.
    const bool inList = id >= 0 && id < static_cast<int>(discriptions.size());
    // A locked world shows the level it needs and no buy button; any other status hides the level
    // line and shows the price with the button.
    if (status == SelectionFilesController::Locked) {
        progress_ui::show(unclockat, true);
        if (inList) progress_ui::show(discriptions[static_cast<size_t>(id)], true);
        progress_ui::show(buybtn, false);
        if (eng::Object* line = unclockat.get())
            if (eng::Object* words = line->child(0)) {
                eng::Ref<eng::Object> ref(words);
                setObjectText(ref, "UNLOCKS AT XP LEVEL " + std::to_string(r.UnlockAt));
            }
    } else {
        setObjectText(GEMSREQ, std::to_string(r.RequiredGems));
        setObjectText(COINSREQ, std::to_string(r.UpgradeCost));
        progress_ui::show(unclockat, false);
        progress_ui::show(buybtn, true);
        if (inList) progress_ui::show(discriptions[static_cast<size_t>(id)], true);
    }
}

// ---- the chest ----

void SelectionDataManager::update() {
    // Nothing runs until a card has been opened or a chest claimed, and a slot with no entry in
    // the timer list is left alone.
    if (!startTimer || currentId < 0 || currentId >= static_cast<int>(timer.size())) return;
    Timer* shown = timer[static_cast<size_t>(currentId)].get();
    if (shown) {
        progress_ui::setText(timerText, shown->r);
        // remainingTime is multiplied by 1000 to match msToWait: with 10000 to wait and 2.5
        // remaining, the bar stands at 0.75. A wait of zero counts as full, which avoids the
        // division.
        if (eng::Image* bar = timeryellowbar.get())
            bar->fillAmount = shown->msToWait > 0
                                  ? static_cast<float>((shown->msToWait - shown->remainingTime * 1000.0) / shown->msToWait)
                                  : 1.f;
    }
    const SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    const DataController* record = worlds && currentId < static_cast<int>(worlds->Gameplays.size())
                                       ? worlds->Gameplays[static_cast<size_t>(currentId)].get()
                                       : nullptr;
    // Readiness comes from the record's own timer, while the text and bar above come from this
    // screen's timer list.
    const bool ready = record && record->timer && record->timer->readyToClaim;
    if (eng::Button* b = claimButton()) b->interactable = ready;
    if (claimtext) claimtext->object().setActive(ready);
    // Only hides the countdown; OnClickClaim and showChest are what bring it back.
    if (ready && timerText) timerText->object().setActive(false);
}

// The display changes at once, and disabling the button stops a second tap from claiming again.
// Only then does the record handle the chest, followed by the restart of this screen's cooldown
// timer, if the slot has one.
void SelectionDataManager::OnClickClaim() {
    if (timerText) timerText->object().setActive(true);
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayCoinCollect();
    progress_ui::setText(PrevDayEarning, "0");
    if (claimParticle) claimParticle->Play();
    startTimer = true;
    if (eng::Button* b = claimButton()) b->interactable = false;

    SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    if (!worlds || currentId < 0 || currentId >= static_cast<int>(worlds->Gameplays.size())) return;
    if (DataController* record = worlds->Gameplays[static_cast<size_t>(currentId)].get()) record->OnClickChest();
    if (currentId < static_cast<int>(timer.size()))
        if (Timer* cooldown = timer[static_cast<size_t>(currentId)].get()) cooldown->ChestClick();
}

// ---- buying a world ----

void SelectionDataManager::UnlockClicked() {
    SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    // All conditions are checked before the first change, so an early return leaves the wallet,
    // the status list and the note untouched.
    if (!worlds || !wallet || currentId < 0 || currentId >= static_cast<int>(worlds->Gameplays.size()) ||
        currentId >= static_cast<int>(worlds->status.size())) {
        eng::logWarning("world purchase: no status list or wallet on this screen; nothing bought");
        return;
    }
    const DataController* record = worlds->Gameplays[static_cast<size_t>(currentId)].get();
    if (!record) return;
    const int coins = record->UpgradeCost;
    const int gems = record->RequiredGems;
    // Both balances must cover the price, and an exact match is enough: 200 coins buy a world
    // costing 200. If either falls short, the popup names the full price.
    if (wallet->TotalCurrency() < coins || wallet->TotalGems() < gems) {
        if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->NoMoney_Popup(coins, gems);
        return;
    }

    // A note of the purchase is written first and removed once the status
    // list and the wallet are both saved, so that a crash between the two
    // writes is completed at the next visit: never bought unpaid, nor paid
    // and not bought.
    const Purchase note{currentId, wallet->TotalCurrency(), wallet->TotalGems(), coins, gems};
    // Without a note an interrupted purchase could not be completed later, so a failed write ends
    // the purchase before anything is charged.
    if (!writePurchase(note)) {
        eng::logError("world purchase: the purchase could not be noted; nothing bought");
        return;
    }
    // The gems straight from the wallet: the gem-spending achievement does not count them.
    wallet->TotalGems(wallet->TotalGems() - gems);
    wallet->TotalCurrency(wallet->TotalCurrency() - coins);
    worlds->status[static_cast<size_t>(currentId)] = SelectionFilesController::Bought;
    // The status list is saved ahead of the wallet. finishInterruptedPurchase relies on the note
    // in both cases: it marks the world if needed, then checks the wallet separately.
    worlds->SaveDetails();
    worlds->LoadDetails();
    wallet->SaveDetails();
    wallet->LoadDetails();
    clearPurchase();
    _SelectionManager::refreshWallet();
    progress_ui::show(lockPopup, false);
    // Opens the same slot again, now through the branch for bought worlds, so the owned card
    // replaces the lock card closed above.
    OnClick(currentId);
}

void SelectionDataManager::finishInterruptedPurchase() {
    const std::filesystem::path file = purchasePath();
    std::error_code ec;
    // The usual case: no note, nothing to finish. An error while looking also counts as no note.
    if (!std::filesystem::exists(file, ec)) return;
    SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    if (!worlds) return;  // left for a screen with the status list
    eng::XmlDocument::LoadResult loaded = SaveDocument::load(file, PurchaseOwner);
    // A file that did not load gives an empty node, so p keeps its slot of -1 and the check below
    // discards the note.
    pugi::xml_node e = loaded.status == eng::XmlDocument::LoadStatus::Loaded ? loaded.document.root().child("Purchase") : pugi::xml_node();
    Purchase p;
    if (e) {
        p.slot = e.attribute("Slot").as_int(-1);
        p.coinsBefore = e.attribute("CoinsBefore").as_int();
        p.gemsBefore = e.attribute("GemsBefore").as_int();
        p.coins = e.attribute("Coins").as_int();
        p.gems = e.attribute("Gems").as_int();
    }
    if (p.slot < 0 || p.slot >= static_cast<int>(worlds->status.size())) {
        eng::logError("world purchase: the note ", file.string(), " cannot be read; it is removed");
        clearPurchase();
        return;
    }
    eng::logWarning("world purchase: completing the purchase of world slot ", p.slot, " that was interrupted");
    // If the interruption came after the status list was saved, the world is already marked and
    // this step is skipped.
    if (worlds->status[static_cast<size_t>(p.slot)] != SelectionFilesController::Bought) {
        worlds->status[static_cast<size_t>(p.slot)] = SelectionFilesController::Bought;
        worlds->SaveDetails();
        worlds->LoadDetails();
    }
    // The wallet still holding the balance from before means it was not charged yet.
    CurrencyController::pay([&p](CurrencyController& wallet) {
        // Both balances must equal the noted ones. With 500 coins and 10 gems noted and a price of
        // 200 and 4, a wallet at 500 and 10 is charged down to 300 and 6, while one already at 300
        // and 6 is left alone.
        if (wallet.TotalCurrency() != p.coinsBefore || wallet.TotalGems() != p.gemsBefore) return;
        wallet.TotalGems(wallet.TotalGems() - p.gems);
        wallet.TotalCurrency(wallet.TotalCurrency() - p.coins);
        wallet.SaveDetails();
        wallet.LoadDetails();
    });
    // Removed last, so that another interruption during the steps above leaves the note for the
    // next start.
    clearPurchase();
    _SelectionManager::refreshWallet();
}

// ---- closing ----

void SelectionDataManager::OnClickCross() {
    // Closes the lock card; the tap sounds even if the scene has no such card. OnclickCross, spelt
    // with a small c, closes the owned card and sounds only when there is one.
    if (eng::Object* card = lockPopup.get()) card->setActive(false);
    shell::tapSound();
}

void SelectionDataManager::OnclickCross() {
    if (eng::Object* card = Popup.get()) {
        card->setActive(false);
        shell::tapSound();
        card->setSiblingIndex(siblingIndex);
    }
}

// Lists the members under their exact spelling, odd ones included. The working state, such as
// currentId, startTimer and tutorialon, is not listed.
void SelectionDataManager::describe(eng::TypeBuilder<SelectionDataManager>& t) {
    t.field("Popup", &SelectionDataManager::Popup);
    t.field("lockPopup", &SelectionDataManager::lockPopup);
    t.field("box1", &SelectionDataManager::box1);
    t.field("box2", &SelectionDataManager::box2);
    t.field("box3", &SelectionDataManager::box3);
    t.field("discriptions", &SelectionDataManager::discriptions);
    t.field("unclockat", &SelectionDataManager::unclockat);
    t.field("buybtn", &SelectionDataManager::buybtn);
    t.field("COINSREQ", &SelectionDataManager::COINSREQ);
    t.field("GEMSREQ", &SelectionDataManager::GEMSREQ);
    t.field("upgradeCost", &SelectionDataManager::upgradeCost);
    t.field("RequiredGEms", &SelectionDataManager::RequiredGEms);
    t.field("claimbtn", &SelectionDataManager::claimbtn);
    t.field("timerText", &SelectionDataManager::timerText);
    t.field("claimtext", &SelectionDataManager::claimtext);
    t.field("timeryellowbar", &SelectionDataManager::timeryellowbar);
    // A list with one timer per world slot, indexed by currentId; it is separate from the timer
    // each record holds.
    t.field("timer", &SelectionDataManager::timer);
    t.field("claimParticle", &SelectionDataManager::claimParticle);
    t.field("PrevDayEarning", &SelectionDataManager::PrevDayEarning);
    t.field("TotalCustomerServed", &SelectionDataManager::TotalCustomerServed);
    t.field("TotalBurgerServed", &SelectionDataManager::TotalBurgerServed);
    t.field("totalSausageServed", &SelectionDataManager::totalSausageServed);
    t.field("Total1star", &SelectionDataManager::Total1star);
    t.field("Total2stars", &SelectionDataManager::Total2stars);
    t.field("Total3stars", &SelectionDataManager::Total3stars);
    t.field("remaining", &SelectionDataManager::remaining);
    t.field("taskPercentage", &SelectionDataManager::taskPercentage);
    t.field("storeUpdates", &SelectionDataManager::storeUpdates);
    t.field("interiorUpdates", &SelectionDataManager::interiorUpdates);
    t.field("DirtyItems", &SelectionDataManager::DirtyItems);
    t.field("bar1", &SelectionDataManager::bar1);
    t.field("bar2", &SelectionDataManager::bar2);
    t.field("bar3", &SelectionDataManager::bar3);
    t.field("bar4", &SelectionDataManager::bar4);
    t.field("taskbar", &SelectionDataManager::taskbar);
    t.field("storebar", &SelectionDataManager::storebar);
    t.field("interiorbar", &SelectionDataManager::interiorbar);
    t.field("midBox1Bar1", &SelectionDataManager::midBox1Bar1);
    t.field("midboxbar2", &SelectionDataManager::midboxbar2);
    t.field("midboxbar3", &SelectionDataManager::midboxbar3);
    t.field("midboxbar4", &SelectionDataManager::midboxbar4);
    t.field("midboxbar5", &SelectionDataManager::midboxbar5);
    t.field("midboxbar6", &SelectionDataManager::midboxbar6);
    t.field("headerText", &SelectionDataManager::headerText);
    t.field("tutorial", &SelectionDataManager::tutorial);
    t.field("celebrityRecomendation", &SelectionDataManager::celebrityRecomendation);
    t.field("CommingSoonPopup", &SelectionDataManager::CommingSoonPopup);
    t.field("SelectionManager", &SelectionDataManager::SelectionManager);
    t.method("SetWorld", &SelectionDataManager::SetWorld);
    t.method("SetHeader", &SelectionDataManager::SetHeader);
    t.method("OnClick", &SelectionDataManager::OnClick);
    t.method("OnClickClaim", &SelectionDataManager::OnClickClaim);
    t.method("UnlockClicked", &SelectionDataManager::UnlockClicked);
    // This name and the next differ only in the case of one letter but close different cards, so a
    // button must be tied to the right one.
    t.method("OnClickCross", &SelectionDataManager::OnClickCross);
    t.method("OnclickCross", &SelectionDataManager::OnclickCross);
}

}  // namespace fk
