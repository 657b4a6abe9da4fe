/*
 * Runs a world's decor store: it loads levels and bonuses from the save file, sells upgrades for
 * coins and gems, and applies each upgrade once it completes. Loading passes through LoadDetails
 * and readElement, whose setters keep the members, MyConstants and the bars in step. A purchase
 * takes the price and starts the record's countdown; the level and the bonuses rise later, in
 * complete, which also saves. The list and the pop-up are drawn from the shared level table and
 * the selected position, currentItem, so a change to either needs SetButtons or PopOpen to become
 * visible.
 */
#include "stores/interior_store_manager.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/event_system.hpp"
#include "state/localization_manager.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"
#include "state/sound_controller.hpp"
#include "state/ui_controller.hpp"
#include "stores/interior_item.hpp"
#include "stores/upgrade_markers.hpp"

namespace fk {

namespace {

// Names the store in log lines and in its calls to SaveDocument.
constexpr const char* Owner = "Interior store";
// Entry and Totals are element names in the save file. readElement skips names it does not know,
// so changing one leaves the matching data of existing saves unread.
constexpr const char* Entry = "Items";
constexpr const char* Totals = "OverAllDetails";

using Xml = eng::XmlDocument;

// Bars are optional: an unset one is skipped. The amount is passed on as it is, without a clamp to
// 0..1.
void fill(const eng::Ref<eng::Image>& bar, float amount) {
    if (bar) bar->fillAmount = amount;
}

}  // namespace

void InteriorItem::SetLayout() {
    if (prefabObj) prefabObj->SetLayOut();
}

// Blinks the tick of the level being bought: a record at level 1 has tick 0 lit and blinks tick 1.
// A position past the ticks, as at the last level, an unset tick or a record without a timer does
// nothing.
void InteriorItem::OnOffStore(int i) {
    if (i < 0 || static_cast<size_t>(i) >= tick.size() || !tick[static_cast<size_t>(i)] || !timer) return;
    eng::Ref<eng::Object> t = tick[static_cast<size_t>(i)];
    t->setActive(true);
    // The condition holds its own reference to the timer instead of the record, so the routine
    // does not depend on where the record lies in Items.
    eng::Ref<InteriorTimer> countdown = timer;
    timer->startRoutine(blinkTick(t, [countdown] { return countdown && countdown->running(); }));
}

// Binds each quoted name to a member. The two are independent, so renaming a member without
// touching its string keeps the name under which the field is known outside.
void InteriorItem::describe(eng::FieldList<InteriorItem>& f) {
    f.field("prefabObj", &InteriorItem::prefabObj);
    f.field("RewardedXp", &InteriorItem::RewardedXp);
    f.field("RequiredGems", &InteriorItem::RequiredGems);
    f.field("StoreImgs", &InteriorItem::StoreImgs);
    f.field("increaseTime", &InteriorItem::increaseTime);
    f.field("increaseTip", &InteriorItem::increaseTip);
    f.field("increaseClient", &InteriorItem::increaseClient);
    f.field("IncreaseTipTime", &InteriorItem::IncreaseTipTime);
    f.field("tipAmount", &InteriorItem::tipAmount);
    f.field("TimeAmount", &InteriorItem::TimeAmount);
    f.field("tipTime", &InteriorItem::tipTime);
    f.field("tick", &InteriorItem::tick);
    f.field("upgradeCost", &InteriorItem::upgradeCost);
    f.field("TotalUpdates", &InteriorItem::TotalUpdates);
    f.field("upgrade1TaskId", &InteriorItem::upgrade1TaskId);
    f.field("upgrade3TaskId", &InteriorItem::upgrade3TaskId);
    f.field("upgrade2TaskId", &InteriorItem::upgrade2TaskId);
    f.field("timer", &InteriorItem::timer);
}

// Like the three setters below, stores the value, publishes it to MyConstants and redraws its bar,
// so callers should not write the member alone. The bar is full at 15: a value of 3 fills 0.2 of
// it.
void InteriorStoreManager::Tip(int value) {
    tip_ = value;
    MyConstants::TipAmount = value;
    fill(tipbar, static_cast<float>(value) / 15.f);
}

// Published as a float, though stored and saved as a whole number. The bar is full at 18, so 9
// fills half.
void InteriorStoreManager::WaitingTime(int value) {
    waitingtime_ = value;
    MyConstants::customerPatience = static_cast<float>(value);
    fill(waitingTimebar, static_cast<float>(value) / 18.f);
}

// The bar is full at 3, so each extra client is a third of it.
void InteriorStoreManager::ExtraClient(int value) {
    extraClient_ = value;
    MyConstants::ExtraClient = value;
    fill(extraClientBar, static_cast<float>(value) / 3.f);
}

// The bar is full at 0.9, so 0.45 fills half.
void InteriorStoreManager::TipTime(float value) {
    tiptime_ = value;
    MyConstants::TipTime = value;
    fill(TipTimeBar, value / 0.9f);
}

// The percentage is derived here and never saved on its own. Both counts become floats before the
// division, as whole numbers would give 0 for anything under 24: 6 upgrades give 6 / 24 * 100 =
// 25.
void InteriorStoreManager::TotalUpgradeCount(int value) {
    totalupgradeCount_ = value;
    Percentage(static_cast<float>(value) / static_cast<float>(AllUpgrades) * 100.f);
}

// The bar gets the exact share and the text drops the fraction: 7 of 24 upgrades is 29.17, which
// shows as "29%" beside a bar filled to about 0.2917.
void InteriorStoreManager::Percentage(float value) {
    percentage_ = value;
    fill(percentageBar, value / 100.f);
    if (percentageText) percentageText->text = std::to_string(static_cast<long long>(std::trunc(value))) + "%";
}

// Null when the store object has no child or its first child has no scroller, so callers must test
// the result.
scrollClick* InteriorStoreManager::decorScroller() const {
    eng::Object* first = object().childCount() > 0 ? object().child(0) : nullptr;
    return first ? first->get<scrollClick>() : nullptr;
}

// The table is keyed by id, which is the list position plus one: position 0 reads key 1. Looking
// up with find keeps a read from adding a key, which matters because complete treats a missing key
// as nothing to upgrade.
int InteriorStoreManager::levelOf(int position) const {
    auto it = MyConstants::InteriorIngredientCount.find(position + 1);
    return it == MyConstants::InteriorIngredientCount.end() ? 0 : it->second;
}

// Run before both loading and saving, so the path follows the current Filename.
void InteriorStoreManager::refreshPath() { xmlFilePath = MyConstants::pathForDocumentsFile(Filename); }

// Colliding countdowns are turned off before any level is read. A missing file is first created
// through the virtual Savetask, so a world's override takes part in that first save too.
void InteriorStoreManager::LoadDetails() {
    refreshPath();
    refuseCollidingTimers();
    if (!std::filesystem::exists(xmlFilePath)) Savetask();
    readElement();
}

// Tries twice: if the file cannot be loaded or lacks this world's element, Savetask writes one and
// the file is loaded again. If that fails as well, the levels and bonuses in memory stay as they
// were.
void InteriorStoreManager::readElement() {
    Xml::LoadResult loaded = SaveDocument::load(xmlFilePath, Owner);
    pugi::xml_node element;
    // ElementName picks this world's part of the document, so it must be set before the store
    // starts.
    if (loaded.status == Xml::LoadStatus::Loaded) element = Xml::child(loaded.document.root(), ElementName);
    if (!element) {
        Savetask();
        loaded = SaveDocument::load(xmlFilePath, Owner);
        if (loaded.status == Xml::LoadStatus::Loaded) element = Xml::child(loaded.document.root(), ElementName);
        if (!element) {
            eng::logWarning(Owner, ": no ", ElementName, " in ", xmlFilePath, "; keeping the levels in memory");
            return;
        }
    }
    // Counts the item entries alone, so the position of the totals element among them does not
    // shift the matching.
    size_t n = 0;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        // Skips text and comment nodes, which pugixml also lists as children.
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.name();
        if (name == Totals) {
            // Going through the setters publishes the loaded bonuses and fills the bars, so play
            // has them as soon as loading ends.
            Tip(Xml::readInt(node, "Tips", 0, xmlFilePath));
            WaitingTime(Xml::readInt(node, "WaitingTime", 0, xmlFilePath));
            ExtraClient(Xml::readInt(node, "ExtraClient", 0, xmlFilePath));
            TipTime(Xml::readFloat(node, "TipTime", 0, xmlFilePath));
            TotalUpgradeCount(Xml::readInt(node, "TotalUpgrades", 0, xmlFilePath));
        } else if (name == Entry) {
            if (n >= Items.size()) continue;  // more entries than records: not read
            InteriorItem& record = Items[n];
            // The id comes from the entry's place in the file, not from its saved "ID": the third
            // entry has n = 2 and so sets the level of id 3.
            const int id = static_cast<int>(n) + 1;
            ++n;
            // An unreadable level reads 0; the table keeps its key set.
            int level = std::clamp(Xml::readInt(node, "UpgradeCount", 0, xmlFilePath), 0, MaxLevel);
            if (auto it = MyConstants::InteriorIngredientCount.find(id); it != MyConstants::InteriorIngredientCount.end())
                it->second = level;
            if (record.prefabObj) record.prefabObj->isDirty = Xml::readBool(node, "isDirty", false, xmlFilePath);
            // Comes after the level and the seen flag are in place, so the decor object is
            // refreshed with the loaded state.
            record.SetLayout();
        }
    }
}

// Writes one entry per record in list order and then the totals. Loading matches entries by order,
// so rearranging Items would give saved levels to other items.
void InteriorStoreManager::Savetask() {
    refreshPath();
    SaveDocument::writeWorldElement(xmlFilePath, Owner, ElementName, [this](pugi::xml_node element, bool fresh) {
        for (size_t p = 0; p < Items.size(); ++p) {
            const int id = static_cast<int>(p) + 1;
            pugi::xml_node entry = element.append_child(Entry);
            Xml::writeInt(entry, "ID", id);
            // With the fresh flag set, the entries start at level 0 and not dirty, whatever the
            // level table holds; the totals below are still taken from the members.
            if (fresh) {
                Xml::writeString(entry, "UpgradeCount", "0");
                Xml::writeString(entry, "isDirty", "false");
            } else {
                Xml::writeInt(entry, "UpgradeCount", levelOf(static_cast<int>(p)));
                Xml::writeBool(entry, "isDirty", Items[p].prefabObj && Items[p].prefabObj->isDirty);
            }
        }
        pugi::xml_node totals = element.append_child(Totals);
        Xml::writeInt(totals, "Tips", tip_);
        Xml::writeInt(totals, "WaitingTime", waitingtime_);
        Xml::writeInt(totals, "ExtraClient", extraClient_);
        Xml::writeFloat(totals, "TipTime", tiptime_);
        Xml::writeInt(totals, "TotalUpgrades", totalupgradeCount_);
    });
}

// Applies one finished upgrade to the record at a list position. It returns false and changes no
// level or bonus when the position is outside the list, the id has no level entry or the last
// level is reached, so a repeated completion at the top level adds nothing.
bool InteriorStoreManager::complete(int currentt) {
    // Cleared before any early return, so a refused completion cannot leave the answer of the
    // previous one behind.
    turnedUnseen_ = false;
    if (currentt < 0 || static_cast<size_t>(currentt) >= Items.size()) return false;
    InteriorItem& record = Items[static_cast<size_t>(currentt)];
    const int id = currentt + 1;
    auto level = MyConstants::InteriorIngredientCount.find(id);
    // A completion never raises a level past its last.
    if (level == MyConstants::InteriorIngredientCount.end() || level->second >= std::min(record.TotalUpdates, MaxLevel))
        return false;

    // The first completion that passes the checks above ends the tutorial: the preference is set,
    // the tutorial object advances and the decor view may be dragged again. PopOpen and the free
    // speed-up depend on this same preference.
    eng::Prefs& prefs = eng::engine().prefs();
    if (prefs.getInt(TutorialKey, 0) == 0) {
        prefs.setInt(TutorialKey, 1);
        if (tutorial) tutorial->sendMessage("UpdateCount");
        if (scrollClick* view = decorScroller()) view->setEnabled(true);
    }
    // Each flag adds its own bonus, and one item may raise several. Savetask writes these members,
    // so they must change before it runs: waiting time 9 with a TimeAmount of 2 is saved as 11.
    if (record.increaseTip) Tip(Tip() + 1);
    if (record.increaseTime) WaitingTime(WaitingTime() + record.TimeAmount);
    if (record.increaseClient) ExtraClient(ExtraClient() + 1);
    if (record.IncreaseTipTime) TipTime(TipTime() + record.tipTime);
    // Writes through the iterator into the shared table, so levelOf returns the new level from
    // here on.
    level->second += 1;
    if (record.prefabObj) {
        // The old flag has to be read before the next line sets it; afterwards a newly marked item
        // could not be told from one that was already marked.
        turnedUnseen_ = !record.prefabObj->isDirty;
        record.prefabObj->isDirty = true;
    }
    Savetask();

    // Sound, particles and bubble are for the selected item; another item's countdown can finish
    // in the background without them.
    if (currentt == currentItem) {
        if (SoundController* s = SoundController::_SoundController.get()) s->PlayUpgradeSound();
        if (record.prefabObj && record.prefabObj->object().childCount() > 0)
            if (auto* p = record.prefabObj->object().child(0)->get<eng::ParticleSystem>()) p->Play();
        if (upgradeParticlesStore && interiorStore && interiorStore->activeInHierarchy()) upgradeParticlesStore->Play();
        if (detail) detail->setActive(false);
        refreshBubble(currentt);
    }
    TotalUpgradeCount(TotalUpgradeCount() + 1);
    // The decor object and the list are refreshed last, when the level and the flag already have
    // their new values.
    record.SetLayout();
    SetButtons();
    return true;
}

void InteriorStoreManager::refreshBubble(int position) {
    InteriorItem* r = record(position);
    if (r && r->prefabObj) r->prefabObj->OnClick();
}

// Null for a position outside the list, including the -1 that currentItem holds before a
// selection. The pointer leads into Items, so it must not be kept across a change of that vector's
// size.
InteriorItem* InteriorStoreManager::record(int position) {
    if (position < 0 || static_cast<size_t>(position) >= Items.size()) return nullptr;
    return &Items[static_cast<size_t>(position)];
}

namespace {

// A level without an entry reads as 0. With three prices, level 3 gives 0, so a price of 0 does
// not show that an upgrade exists; callers test the level for that.
int at(const std::vector<int>& v, int level) {
    return level >= 0 && static_cast<size_t>(level) < v.size() ? v[static_cast<size_t>(level)] : 0;
}

// Adds nothing when there is no achievement controller or when CheckStatus already reports true
// for the task.
void countAchievement(int id, const std::string& label, int amount) {
    AchivementController* a = AchivementController::_achivementController.get();
    if (!a || a->CheckStatus(id, label)) return;
    a->IncreaseTaskCountByGivenAmount(id, label, amount);
}

bool interiorTutorialDone() { return eng::engine().prefs().getInt(InteriorStoreManager::TutorialKey, 0) != 0; }

}  // namespace

// The lower of the record's own limit and MaxLevel applies: with TotalUpdates at 2, a record at
// level 2 is finished. A record without a timer never counts as running.
bool InteriorStoreManager::canBuy(const InteriorItem& r, int level) const {
    // An item whose countdown runs is not bought again.
    return level < std::min(r.TotalUpdates, MaxLevel) && !(r.timer && r.timer->running());
}

// Buys for the selected record: check, pay, start the countdown, then refresh the screens. The
// level does not rise here; that is left to complete. During the tutorial the click advances it
// even if the purchase is then refused.
void InteriorStoreManager::UpdateClick() {
    if (!interiorTutorialDone() && tutorial) tutorial->sendMessage("UpdateCount");
    InteriorItem* r = record(currentItem);
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (!r || !wallet) return;
    // The level before the purchase; it indexes the price, gem and experience tables and is also
    // the tick that will blink.
    const int n = levelOf(currentItem);
    if (!canBuy(*r, n)) return;
    const int cost = at(r->upgradeCost, n);
    const int gems = at(r->RequiredGems, n);
    // Both currencies must suffice, since nothing is taken until this check has passed. The pop-up
    // gets both full prices, not the shortfall.
    if (wallet->TotalCurrency() < cost || wallet->TotalGems() < gems) {
        if (UIcontroller* ui = UIcontroller::_uiController.get()) ui->NoMoney_Popup(cost, gems);
        return;
    }
    // Comes before the list update further down, which asks whether the countdown is running.
    if (r->timer) r->timer->ChestClick();
    wallet->TotalCurrency(wallet->TotalCurrency() - cost);
    wallet->SpendGems(gems);
    wallet->Totalxp(wallet->Totalxp() + at(r->RewardedXp, n));
    if (UIcontroller* ui = UIcontroller::_uiController.get()) {
        ui->PlayGemsDedudtion();
        ui->PlayCoinDedudtion();
    }
    if (xpAnim) {
        // The removal still pending from an earlier purchase is cancelled first. Otherwise, with
        // purchases 0.6 seconds apart, it would remove the new copy after 0.4 seconds instead of
        // one.
        cancelInvoke("DestroyClone");
        DestroyClone();
        eng::Object* clone = eng::instantiate(*xpAnim, xpAnimParent ? xpAnimParent.get() : nullptr);
        clone->setLocalScale({1, 1, 1});
        clone->setActive(true);
        xpAnimClone = clone;
        invoke("DestroyClone", 1.f);
    }
    // Saved before it is loaded again, so the reload cannot bring back the amounts from before the
    // purchase. The experience level is compared after both.
    wallet->SaveDetails();
    wallet->LoadDetails();
    if (_storescreenManager) _storescreenManager->sendMessage("loadData");
    // levelno remembers the last level seen, so one rise is announced once, even if it spans
    // several levels. The fly-in is then removed early; its delayed removal later finds nothing to
    // do.
    if (wallet->CurrentExperienceLevel > levelno) {
        if (_storescreenManager) _storescreenManager->sendMessage("levelUP");
        levelno = wallet->CurrentExperienceLevel;
        DestroyClone();
    }
    refreshBubble(currentItem);
    // The list's controls are switched here only while the list is open.
    if (interiorStore && interiorStore->activeInHierarchy() && r->timer && r->timer->running()) {
        if (TimerStore) TimerStore->setActive(true);
        if (UpgradeButtonStore) UpgradeButtonStore->setActive(false);
        r->OnOffStore(n);
    }
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayUpgradeSound();
    // The same coins count towards two separate tasks; gems are not counted.
    countAchievement(7, "investor", cost);
    countAchievement(22, "investor", cost);
}

// Same checks and price as UpdateClick, but for a given position. That position becomes the
// selection before the purchase is checked, so even a refused purchase moves currentItem, which
// the pop-up and the speed-up then use.
void InteriorStoreManager::UpdateClickAt(int id) {
    InteriorItem* r = record(id);
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    if (!r || !wallet) return;
    currentItem = id;
    const int n = levelOf(id);
    if (!canBuy(*r, n)) return;
    const int cost = at(r->upgradeCost, n);
    const int gems = at(r->RequiredGems, n);
    if (wallet->TotalCurrency() < cost || wallet->TotalGems() < gems) {
        if (UIcontroller* ui = UIcontroller::_uiController.get()) ui->NoMoney_Popup(cost, gems);
        return;
    }
    // No experience, sound or effect on this path.
    wallet->TotalCurrency(wallet->TotalCurrency() - cost);
    wallet->SpendGems(gems);
    wallet->SaveDetails();
    if (r->timer) r->timer->ChestClick();
    // The bubble changes from its upgrade button to its countdown button by hand, as this path
    // does not call refreshBubble.
    if (r->prefabObj) {
        if (r->prefabObj->UpdateBtn) r->prefabObj->UpdateBtn->setActive(false);
        if (r->prefabObj->Timerbtn) r->prefabObj->Timerbtn->setActive(true);
    }
    if (TimerStore) TimerStore->setActive(true);
    if (UpgradeButtonStore) UpgradeButtonStore->setActive(false);
    if (_storescreenManager) _storescreenManager->sendMessage("loadData");
    countAchievement(7, "investor", cost);
    countAchievement(22, "investor", cost);
}

// One gem plus one for each 1800 seconds left: 900 seconds cost 1.5 and 5400 cost 4. Negative time
// counts as 0, so a running countdown costs at least 1.
float InteriorStoreManager::speedUpPrice() const {
    if (currentItem < 0 || static_cast<size_t>(currentItem) >= Items.size()) return 0;
    const InteriorItem& r = Items[static_cast<size_t>(currentItem)];
    if (!r.timer || !r.timer->running()) return 0;
    return std::max(r.timer->remainingTime, 0.f) / 1800.f + 1.f;
}

void InteriorStoreManager::SpeedUpClicked() {
    InteriorItem* r = record(currentItem);
    // A speed-up acts only on a countdown that runs.
    if (!r || !r->timer || !r->timer->running()) return;
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    // Taken before SpeedUp, because the price is 0 once the countdown no longer runs.
    const float price = speedUpPrice();
    // The fraction is dropped from the charge but kept in the comparison below: 2700 seconds give
    // 2.5, so a wallet with 3 gems passes and pays 2.
    const int whole = static_cast<int>(price);
    if (!interiorTutorialDone()) {
        r->timer->SpeedUp();  // the tutorial's first upgrade is free
    } else if (wallet && price < static_cast<float>(wallet->TotalGems())) {
        wallet->TotalGems(wallet->TotalGems() - whole);
        if (_storescreenManager) _storescreenManager->sendMessage("loadData");
        wallet->SaveDetails();
        r->timer->SpeedUp();
    } else if (UIcontroller* ui = UIcontroller::_uiController.get()) {
        ui->NoMoney_Popup(0, whole);
    }
    SetButtons();
}

// ---- the list and the item pop-up ----

namespace {

void show(const eng::Ref<eng::Object>& o, bool on) {
    if (o) o->setActive(on);
}

void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// The decor object's Name is the translation key. Without a localization manager the key itself is
// shown, and without a decor object the key is empty.
std::string localizedName(const InteriorItem& r, eng::Text* text) {
    const std::string key = r.prefabObj ? r.prefabObj->Name : std::string();
    if (LocalizationManager* l = LocalizationManager::instance.get()) return l->GetLocalizedValue(key, text, false);
    return key;
}

// A stream drops trailing zeros, so 0.5 becomes "0.5", where std::to_string would give "0.500000".
std::string decimal(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool running(const InteriorItem& r) { return r.timer && r.timer->running(); }

}  // namespace

// A level without a picture keeps the sprite already shown. The tint is set on every call, since
// the image is shared by all items and would otherwise stay half transparent after one at level 0.
void InteriorStoreManager::showItemPicture(eng::Image* image, const InteriorItem& r, int level) {
    if (!image) return;
    if (level >= 0 && static_cast<size_t>(level) < r.StoreImgs.size()) image->setSprite(r.StoreImgs[static_cast<size_t>(level)]);
    eng::Color c = eng::Color::white();
    if (level == 0) c.a = 0.5f;
    image->setTint(c);
}

// Redraws the whole list and then the selected item's panel. Buttons belong to records by
// position, and missing buttons or labels are skipped.
void InteriorStoreManager::SetButtons() {
    if (!buttons) return;
    for (size_t i = 0; i < Items.size(); ++i) {
        InteriorItem& r = Items[i];
        const int level = levelOf(static_cast<int>(i));
        if (eng::Object* button = buttons->child(i)) {
            if (eng::Object* label = button->child(0))
                if (auto* text = label->get<eng::Text>()) text->text = localizedName(r, text);
            if (auto* control = button->get<eng::Button>()) control->interactable = true;
        }
        // Ticks below the level are lit: level 2 lights ticks 0 and 1. The next line then blinks
        // tick 2 if an upgrade is under way.
        for (int t = 0; t < level && static_cast<size_t>(t) < r.tick.size(); ++t) show(r.tick[static_cast<size_t>(t)], true);
        if (running(r)) r.OnOffStore(level);
    }
    InteriorItem* selected = record(currentItem);
    if (!selected) return;
    const int level = levelOf(currentItem);
    showItemPicture(BoxImageStore.get(), *selected, level);
    // A running countdown takes the place of the upgrade button, so the price handling below is
    // not reached.
    if (running(*selected)) {
        show(TimerStore, true);
        show(UpgradeButtonStore, false);
        return;
    }
    show(TimerStore, false);
    if (level >= MaxLevel) {
        show(UpgradeButtonStore, false);
        setText(CostCoinStore, "0");
        setText(CostGemStore, "0");
        setText(XpGAinStore, "0");
    } else {
        show(UpgradeButtonStore, true);
    }
}

// A tag's text is written just when its flag is set; the other tags are hidden, so their old text
// does not show.
void InteriorStoreManager::showBonusTags(const InteriorItem& r) {
    show(ExtraClientTagStore, r.increaseClient);
    show(TipAmTagStore, r.increaseTip);
    show(TipTimeTAgStore, r.IncreaseTipTime);
    show(CustomerWTTagStore, r.increaseTime);
    if (r.increaseClient) setText(ExtraClientTextStore, "+1");
    if (r.increaseTip) setText(TipAmountTextStore, "+" + std::to_string(r.tipAmount));
    if (r.IncreaseTipTime) setText(TipTimeTExtStore, "+" + decimal(r.tipTime));
    if (r.increaseTime) setText(CustomerWtTextStore, "+" + std::to_string(r.TimeAmount));
}

void InteriorStoreManager::OnClickStoreInterior(int id) {
    // For a tap, the button's place among its siblings replaces the argument. The argument counts
    // when NotFromButtons is set or no sender is known.
    if (!NotFromButtons)
        if (eng::Object* sender = eng::ui::currentSender()) id = static_cast<int>(sender->siblingIndex());
    // The flag serves one call. It is cleared before the lookup, so a position outside the list
    // uses it up too and the next tap works by button again.
    NotFromButtons = false;
    InteriorItem* r = record(id);
    if (!r) {
        eng::logWarning(object().path(), ": no decor item at list position ", id);
        return;
    }
    currentItem = id;
    setText(NameStore, localizedName(*r, NameStore.get()));
    // Every label is recoloured, not just the new one, so the previous selection loses its
    // highlight.
    if (buttons)
        for (size_t i = 0; i < buttons->childCount(); ++i)
            if (eng::Object* label = buttons->child(i)->child(2))
                if (auto* text = label->get<eng::Text>())
                    text->color = static_cast<int>(i) == id ? itemTextSelectedColor : itemTextDefaultColor;
    const int level = levelOf(id);
    showItemPicture(BoxImageStore.get(), *r, level);
    // Hidden before the last-level branch, which returns early; otherwise an item at its last
    // level would show the tags of the item selected before it.
    for (const auto* tag : {&TipTimeTAgStore, &TipAmTagStore, &CustomerWTTagStore, &ExtraClientTagStore}) show(*tag, false);
    if (level >= MaxLevel) {
        show(UpgradeButtonStore, false);
        show(TimerStore, false);
        setText(CostCoinStore, "0");
        setText(CostGemStore, "0");
        setText(XpGAinStore, "0");
        return;
    }
    if (BoxImageStore) BoxImageStore->SetNativeSize();
    setText(CostCoinStore, std::to_string(at(r->upgradeCost, level)));
    if (CostGemStore && CostGemStore->object().parent()) CostGemStore->object().parent()->setActive(true);
    setText(CostGemStore, std::to_string(at(r->RequiredGems, level)));
    setText(XpGAinStore, std::to_string(at(r->RewardedXp, level)));
    showBonusTags(*r);
    const bool counting = running(*r);
    show(TimerStore, counting);
    show(UpgradeButtonStore, !counting);
}

// Does nothing until the first upgrade has completed or while no valid record is selected.
// Everything is rebuilt from the current level, so it can be called again while the pop-up is
// open.
void InteriorStoreManager::PopOpen() {
    if (!interiorTutorialDone()) return;
    InteriorItem* r = record(currentItem);
    if (!r) return;
    // The previous blink must stop before the ticks are reset, or it could still switch a tick
    // belonging to the item shown earlier.
    stopRoutine(popUpBlink_);
    popUpBlink_ = {};
    show(detail, false);
    for (auto& tick : ticks)
        if (tick) tick->setEnabled(false);
    show(popUp, true);
    const int level = levelOf(currentItem);
    setText(nameText, localizedName(*r, nameText.get()));
    if (level < MaxLevel) {
        setText(upgradeCost, std::to_string(at(r->upgradeCost, level)));
        setText(upgradeCostGem, std::to_string(at(r->RequiredGems, level)));
    }
    if (ItemPopImage) {
        if (level >= 0 && static_cast<size_t>(level) < r->StoreImgs.size())
            ItemPopImage->setSprite(r->StoreImgs[static_cast<size_t>(level)]);
        ItemPopImage->SetNativeSize();
    }
    // The pop-up's ticks are shared by all items, so they were all turned off above and just those
    // below this item's level come back on.
    for (int t = 0; t < level && static_cast<size_t>(t) < ticks.size(); ++t)
        if (ticks[static_cast<size_t>(t)]) ticks[static_cast<size_t>(t)]->setEnabled(true);

    CurrencyController* wallet = CurrencyController::_currencyController.get();
    const bool counting = running(*r);
    // The level test is needed because prices past the last level read as 0, which any wallet
    // could pay.
    const bool affordable = wallet && level < MaxLevel && wallet->TotalCurrency() >= at(r->upgradeCost, level) &&
                            wallet->TotalGems() >= at(r->RequiredGems, level);
    // An unset bar counts as empty, so the preview can still be worked out.
    auto fillOf = [](const eng::Ref<eng::Image>& bar) { return bar ? bar->fillAmount : 0.f; };
    if (affordable && !counting) {
        if (UpgradeBtn) {
            UpgradeBtn->object().setActive(true);
            UpgradeBtn->interactable = true;
        }
        show(SpeedUpBtn, false);
        // The preview adds what one more level gives, on each bar's own scale.
        if (r->increaseTime) fill(WTgreenbar, fillOf(waitingTimebar) + static_cast<float>(r->TimeAmount) / 18.f);
        // About one third, matching the bar that is full at 3: with one extra client the preview
        // goes from about 0.333 to 0.666.
        if (r->increaseClient) fill(ECgreenbar, fillOf(extraClientBar) + 0.333f);
        if (r->increaseTip) fill(TAgreenbar, fillOf(tipbar) + 1.f / 15.f);
    } else {
        if (UpgradeBtn) UpgradeBtn->object().setActive(false);
        // Without a purchase to preview, the green bars match the current values, which also wipes
        // a preview left by another item.
        if (r->increaseTime) fill(WTgreenbar, fillOf(waitingTimebar));
        if (r->increaseClient) fill(ECgreenbar, fillOf(extraClientBar));
        if (r->increaseTip) fill(TAgreenbar, fillOf(tipbar));
    }
    if (counting) {
        if (UpgradeBtn) UpgradeBtn->object().setActive(false);
        show(timerButton, true);
        popUpBlink_ = startRoutine(popUpBlink(level));
        const float price = speedUpPrice();
        setText(speedupText, "-" + decimal(price) + " gems");
        show(SpeedUpBtn, wallet && wallet->TotalGems() <= 2);
    } else {
        show(timerButton, false);
    }
}

// Blinks the pop-up tick of the level under way and ends at once if there is no such tick. The
// handle is kept in popUpBlink_ so that PopOpen can stop it.
eng::Routine InteriorStoreManager::popUpBlink(int tick) {
    if (tick < 0 || static_cast<size_t>(tick) >= ticks.size() || !ticks[static_cast<size_t>(tick)]) co_return;
    eng::Ref<eng::Image> image = ticks[static_cast<size_t>(tick)];
    image->setEnabled(true);
    eng::Ref<eng::Object> o(&image->object());
    // The selection is remembered by position and the record looked up again at each check, so the
    // blink ends when another item is selected or the countdown stops.
    const int selected = currentItem;
    co_await blinkTick(o, [this, selected] {
        const InteriorItem* r = record(selected);
        return selected == currentItem && r && running(*r);
    });
}

void InteriorStoreManager::PopUpClose() { show(popUp, false); }

// Clearing the reference makes a second call do nothing, which matters because both UpdateClick
// and its delayed call come here.
void InteriorStoreManager::DestroyClone() {
    if (xpAnimClone) eng::destroy(xpAnimClone.get());
    xpAnimClone.reset();
}

// Sets the levels of this store's ids to 0 and leaves other keys of the shared table alone. The
// world hook runs before the save, so what it changes can be part of it.
void InteriorStoreManager::ResetAll() {
    for (size_t p = 0; p < Items.size(); ++p)
        if (auto it = MyConstants::InteriorIngredientCount.find(static_cast<int>(p) + 1);
            it != MyConstants::InteriorIngredientCount.end())
            it->second = 0;
    ResetExtraWork();
    Savetask();
}

void InteriorStoreManager::refuseCollidingTimers() {
    // A countdown keeps KEY and KEY + "2" (and the speed-up flag): a key that
    // another countdown also uses would make one upgrade run or complete another.
    std::vector<InteriorTimer*> timers;
    for (InteriorItem& record : Items)
        if (record.timer) timers.push_back(record.timer.get());
    // A set, so a countdown that collides several times is reported and turned off once. The loops
    // visit each pair in both orders, so both sides of a collision end up in it.
    std::set<InteriorTimer*> refused;
    for (InteriorTimer* a : timers)
        for (InteriorTimer* b : timers) {
            // Compares objects, not keys: one timer used by two records is not a collision with
            // itself.
            if (a == b) continue;
            const std::string keysA[] = {a->KEY, a->KEY + InteriorTimer::RunningSuffix, a->KEY + InteriorTimer::SpedSuffix};
            const std::string keysB[] = {b->KEY, b->KEY + InteriorTimer::RunningSuffix, b->KEY + InteriorTimer::SpedSuffix};
            // Every derived key is compared with every other, as equal base keys are not the only
            // clash: with the suffix "2", the base "decor" also uses "decor2", which may be
            // another countdown's base.
            for (const std::string& ka : keysA)
                for (const std::string& kb : keysB)
                    if (ka == kb) refused.insert(a);
        }
    for (InteriorTimer* t : refused) {
        eng::logError(Owner, ": countdown ", t->object().path(), " shares its key '", t->KEY,
                      "' with another countdown; it is turned off");
        t->setEnabled(false);
    }
}

// Binds names to fields and methods. The method strings matter to code that calls by name, so
// renaming one means changing its callers as well.
void InteriorStoreManager::describe(eng::TypeBuilder<InteriorStoreManager>& t) {
    t.saveFileField("Filename", &InteriorStoreManager::Filename);
    t.field("Items", &InteriorStoreManager::Items);
    t.field("ElementName", &InteriorStoreManager::ElementName);
    t.field("tutorial", &InteriorStoreManager::tutorial);
    t.field("detail", &InteriorStoreManager::detail);
    t.field("interiorStore", &InteriorStoreManager::interiorStore);
    t.field("upgradeParticlesStore", &InteriorStoreManager::upgradeParticlesStore);
    t.field("tipbar", &InteriorStoreManager::tipbar);
    t.field("waitingTimebar", &InteriorStoreManager::waitingTimebar);
    t.field("extraClientBar", &InteriorStoreManager::extraClientBar);
    t.field("TipTimeBar", &InteriorStoreManager::TipTimeBar);
    t.field("percentageBar", &InteriorStoreManager::percentageBar);
    t.field("percentageText", &InteriorStoreManager::percentageText);
    t.method("LoadDetails", &InteriorStoreManager::LoadDetails);
    // Savetask and UpdateDone are virtual, so a call through these pointers reaches a derived
    // store's override.
    t.method("Savetask", &InteriorStoreManager::Savetask);
    t.method("UpdateDone", &InteriorStoreManager::UpdateDone);
    t.field("_storescreenManager", &InteriorStoreManager::_storescreenManager);
    t.method("ResetAll", &InteriorStoreManager::ResetAll);
    t.method("UpdateClick", &InteriorStoreManager::UpdateClick);
    t.method("UpdateClickAt", &InteriorStoreManager::UpdateClickAt);
    t.method("UpdateClickSelected", &InteriorStoreManager::UpdateClickSelected);
    t.method("SpeedUpClicked", &InteriorStoreManager::SpeedUpClicked);
    t.field("ticks", &InteriorStoreManager::ticks);
    t.field("popUp", &InteriorStoreManager::popUp);
    t.field("timerButton", &InteriorStoreManager::timerButton);
    t.field("timeryellowbar", &InteriorStoreManager::timeryellowbar);
    t.field("WTgreenbar", &InteriorStoreManager::WTgreenbar);
    t.field("TAgreenbar", &InteriorStoreManager::TAgreenbar);
    t.field("ECgreenbar", &InteriorStoreManager::ECgreenbar);
    t.field("nameText", &InteriorStoreManager::nameText);
    t.field("timerText", &InteriorStoreManager::timerText);
    t.field("speedupText", &InteriorStoreManager::speedupText);
    t.field("ItemPopImage", &InteriorStoreManager::ItemPopImage);
    t.field("UpgradeBtn", &InteriorStoreManager::UpgradeBtn);
    t.field("SpeedUpBtn", &InteriorStoreManager::SpeedUpBtn);
    t.field("upgradeCost", &InteriorStoreManager::upgradeCost);
    t.field("upgradeCostGem", &InteriorStoreManager::upgradeCostGem);
    t.field("TaskTutorial", &InteriorStoreManager::TaskTutorial);
    t.field("BoxImageStore", &InteriorStoreManager::BoxImageStore);
    t.field("normal", &InteriorStoreManager::normal);
    t.field("pressed", &InteriorStoreManager::pressed);
    t.field("NameStore", &InteriorStoreManager::NameStore);
    t.field("TipTimeTAgStore", &InteriorStoreManager::TipTimeTAgStore);
    t.field("buttons", &InteriorStoreManager::buttons);
    t.field("TipAmTagStore", &InteriorStoreManager::TipAmTagStore);
    t.field("CustomerWTTagStore", &InteriorStoreManager::CustomerWTTagStore);
    t.field("ExtraClientTagStore", &InteriorStoreManager::ExtraClientTagStore);
    t.field("TipTimeTExtStore", &InteriorStoreManager::TipTimeTExtStore);
    t.field("TipAmountTextStore", &InteriorStoreManager::TipAmountTextStore);
    t.field("ExtraClientTextStore", &InteriorStoreManager::ExtraClientTextStore);
    t.field("CustomerWtTextStore", &InteriorStoreManager::CustomerWtTextStore);
    t.field("CostCoinStore", &InteriorStoreManager::CostCoinStore);
    t.field("CostGemStore", &InteriorStoreManager::CostGemStore);
    t.field("XpGAinStore", &InteriorStoreManager::XpGAinStore);
    t.field("TimerStore", &InteriorStoreManager::TimerStore);
    t.field("TimerTextStore", &InteriorStoreManager::TimerTextStore);
    t.field("UpgradeButtonStore", &InteriorStoreManager::UpgradeButtonStore);
    t.field("xpAnim", &InteriorStoreManager::xpAnim);
    t.field("xpAnimParent", &InteriorStoreManager::xpAnimParent);
    t.field("itemTextDefaultColor", &InteriorStoreManager::itemTextDefaultColor);
    t.field("itemTextSelectedColor", &InteriorStoreManager::itemTextSelectedColor);
    t.method("SetButtons", &InteriorStoreManager::SetButtons);
    t.method("OnClickStoreInterior", &InteriorStoreManager::OnClickStoreInterior);
    t.method("PopOpen", &InteriorStoreManager::PopOpen);
    t.method("PopUpClose", &InteriorStoreManager::PopUpClose);
    // The same string is passed to invoke and cancelInvoke in UpdateClick; the three must stay
    // equal for the delayed removal of the fly-in.
    t.method("DestroyClone", &InteriorStoreManager::DestroyClone);
}

}  // namespace fk
