/*
 * Keeps the achievement rows, their counters and their saved records in step. start() runs
 * LoadDetails, which matches file records to rows by id and fills the id map that counting and
 * claiming look rows up in; before that, those calls find no row and change nothing. Counting
 * changes the row in memory, may complete it, and then queues its id, so that writeRecord can
 * later copy the row's values into the file. The number of rewards waiting to be claimed goes up
 * on completion and down on a claim, and is rebuilt from the rows at load.
 */
#include "state/achivement_controller.hpp"

#include <algorithm>
#include <cctype>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/tween/tween.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/save_document.hpp"
#include "state/sound_controller.hpp"
#include "state/ui_controller.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {

using eng::XmlDocument;

// Element name of a row's record for writing and for lookup alike; changing it would leave records
// already on disk unfound.
constexpr const char* kRecord = "Task";
constexpr const char* kBannerText = "ACHIVEMENT UNLOCKED: ";
constexpr float kBannerIn = -150;
constexpr float kBannerOut = 150;
constexpr float kBannerSlide = 0.4f;
constexpr float kBannerStay = 2.0f;  // from the slide in to the slide out
// Has to stay later than the end of the slide out: 0.4 s in, a wait of 1.6 s and 0.4 s out end at
// about 2.4 s.
constexpr float kBannerCleanUp = 3.0f;

// A new record; the first-run values unless a row's progress is given.
void appendRecord(pugi::xml_node root, int id, bool hasClaimed = false, bool completed = false, int count = 0) {
    pugi::xml_node record = root.append_child(kRecord);
    // The id is an attribute, unlike the other values, because LoadDetails and writeRecord both
    // look for it there.
    XmlDocument::writeInt(record, "id", id);
    XmlDocument::writeBool(record.append_child("HasClaimed"), "", hasClaimed);
    XmlDocument::writeBool(record.append_child("Completed"), "", completed);
    XmlDocument::writeInt(record.append_child("CurrentCount"), "", count);
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII text, hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void playUpgradeSound() {
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayUpgradeSound();
}

}  // namespace

// ---- start-up ----

void AchivementController::awake() {
    if (_achivementController && _achivementController.get() != this) {
        // The run already has its list; this copy came with a later scene.
        duplicate_ = true;
        eng::destroy(&object());
        return;
    }
    _achivementController = this;
}

void AchivementController::start() {
    // Should start() still run on a copy that awake() marked, it must not load the list or take
    // over the static reference.
    if (duplicate_) return;
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    LoadDetails();
    if (eng::Object* kept = canvas.get()) kept->keepAcrossLoads();
    _achivementController = this;
}

void AchivementController::onApplicationPause(bool paused) {
    // Saves wait in a queue, and a paused app may be ended without another chance to write, so the
    // waiting ones go out now.
    if (paused) saves.writePending();
}

void AchivementController::onApplicationQuit() { saves.writePending(); }

const std::string& AchivementController::filePath() {
    // Resolved on first use too, so a save or load that comes before start() still has a path.
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    return xmlFilePath;
}

// ---- rows ----

std::vector<AchivementDetail*> AchivementController::rows() const {
    // Rows come in their current child order, and children without an AchivementDetail are
    // skipped. Completed rows move to the front, so this order can differ from the designed one.
    std::vector<AchivementDetail*> out;
    if (eng::Object* parent = contents.get())
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (AchivementDetail* r = parent->child(i)->get<AchivementDetail>()) out.push_back(r);
    return out;
}

AchivementDetail* AchivementController::row(int id) const {
    // An unknown id gives null, so callers test the result before using it.
    auto it = achivement.find(id);
    return it == achivement.end() ? nullptr : it->second.get();
}

void AchivementController::bindClaim(AchivementDetail& r) {
    eng::Button* claim = r.claimBTn.get();
    if (!claim) return;
    // The button pays its own row, whatever order the rows are in by then.
    claim->onClick = {eng::MethodCall{eng::Ref<eng::Object>(&object()), "OnClickClaim", eng::Arg(r.id)}};
}

// Changes visibility only. Sprites and reward colour set by showCompleted stay as they are, which
// is why reset() calls restoreLook() as well.
void AchivementController::showOpen(AchivementDetail& r) {
    r.showBarHolder(true);
    r.showClaimButton(false);
    progress_ui::show(r.tick, false);
    progress_ui::show(r.bar, true);
}

void AchivementController::showCompleted(AchivementDetail& r, CompletedBy by) {
    progress_ui::setSprite(r.pizza, pizzasp);
    progress_ui::setSprite(r.bg, bgsp);
    // How a row was completed is not saved, so one that turned Black here is Gold after the next
    // load.
    if (r.rewardText) r.rewardText->color = by == CompletedBy::Amount ? Black : Gold;
    progress_ui::show(r.bar, false);
    // Each completed row goes to the very front, so the last one handled ends up first: rows A, B,
    // C with A and C completed load as C, A, B.
    r.object().setAsFirstSibling();
}

// Turns an open row into one waiting for its claim. Callers first check that it is not completed,
// or the waiting number would rise twice for one reward, and they queue the save themselves.
void AchivementController::complete(AchivementDetail& r, CompletedBy by) {
    r.completed = true;
    r.showClaimButton(true);
    if (eng::Button* claim = r.claimBTn.get()) claim->interactable = true;
    r.HasClaimed(false);
    showCompleted(r, by);
    NoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
    showBanner(r);
    playUpgradeSound();
    UIcontroller::refreshRays();
}

// ---- the file ----

void AchivementController::writeFirstRunFile() {
    // Builds a whole new document with zeroed records, taking the rows from designOrder_;
    // LoadDetails therefore fills that list before it can get here.
    eng::XmlDocument document = SaveDocument::create();
    SaveDocument::appendTime(document.root());
    for (const auto& r : designOrder_)
        if (r) appendRecord(document.root(), r->id);
    SaveDocument::write(document, filePath(), Filename);
}

void AchivementController::LoadDetails() {
    std::vector<AchivementDetail*> list = rows();
    // Taken once, before the loop below moves completed rows to the front; a later load would see
    // the moved order.
    if (designOrder_.empty())
        for (AchivementDetail* r : list) designOrder_.emplace_back(r);

    const std::string& path = filePath();
    XmlDocument::LoadResult loaded = SaveDocument::loadOwn(path, Filename, {kRecord});
    if (loaded.status != XmlDocument::LoadStatus::Loaded) {
        writeFirstRunFile();
        // If this read fails as well, the record map stays empty, and every row is shown open and
        // queued as missing.
        loaded = SaveDocument::load(path, Filename);
    }
    // Records are found by id: a row the designers moved or inserted keeps its
    // own progress. A record without a row stays in the file, unread.
    std::map<int, pugi::xml_node> records;
    if (loaded.status == XmlDocument::LoadStatus::Loaded)
        for (pugi::xml_node record : loaded.document.root().children(kRecord)) {
            int id = 0;
            // Records whose id does not parse are skipped. emplace keeps the first of two records
            // with the same id.
            if (XmlDocument::parseInt(record.attribute("id").value(), id)) records.emplace(id, record);
        }

    std::vector<int> missing;
    for (AchivementDetail* r : list) {
        // Comes before showCompleted changes sprites and colour, so that what is remembered is the
        // look from before.
        r->rememberLook();
        bindClaim(*r);
        achivement[r->id] = r;
        auto found = records.find(r->id);
        if (found == records.end()) {
            missing.push_back(r->id);
            showOpen(*r);
            continue;
        }
        // The branches below depend on the completed and claimed flags, so the record has to be
        // read into the row first.
        r->LoadTask(found->second);
        if (!r->completed) {
            showOpen(*r);
            continue;
        }
        showCompleted(*r, CompletedBy::Load);
        if (r->hasclaimed) {
            r->showClaimButton(false);
            progress_ui::show(r->tick, true);
            r->showBarHolder(false);
        } else {
            // The waiting number is not in the record, so it is counted up here: three completed
            // rows, one of them claimed, take it from 0 to 2.
            NoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
            r->showClaimButton(true);
            r->showBarHolder(true);
            progress_ui::show(r->tick, false);
        }
    }
    // Rows the file does not know yet get their record, one per save delay.
    for (int id : missing) Savetask(id);
}

// Only the id is queued. The values are read from the row when writeRecord runs, so a write after
// several changes carries the latest ones.
void AchivementController::Savetask(int id) { saves.save(id); }

// Reads the whole file, changes one record and writes everything back, which keeps the other
// records, including those that have no row.
void AchivementController::writeRecord(int id) {
    const std::string& path = filePath();
    XmlDocument::LoadResult loaded = SaveDocument::load(path, Filename);
    if (loaded.status != XmlDocument::LoadStatus::Loaded) {
        writeFirstRunFile();
        loaded = SaveDocument::load(path, Filename);
        // Gives up without writing. The row keeps its values in memory, and its next save tries
        // again.
        if (loaded.status != XmlDocument::LoadStatus::Loaded) return;
    }
    pugi::xml_node root = loaded.document.root();
    pugi::xml_node record = XmlDocument::childByAttribute(root, kRecord, "id", std::to_string(id));
    AchivementDetail* r = row(id);
    if (!record) {
        // A row new to the file starts at its first-run values; one counted
        // since the file was emptied (a full reset) keeps what it counted.
        if (r) appendRecord(root, id, r->hasclaimed, r->completed, r->currentcount);
        else appendRecord(root, id);
    } else if (r) {
        XmlDocument::writeBool(XmlDocument::ensureChild(record, "Completed"), "", r->completed);
        XmlDocument::writeBool(XmlDocument::ensureChild(record, "HasClaimed"), "", r->hasclaimed);
        XmlDocument::writeInt(XmlDocument::ensureChild(record, "CurrentCount"), "", r->currentcount);
    }
    SaveDocument::write(loaded.document, path, Filename);
}

// ---- counting ----

bool AchivementController::CheckStatus(int id, const std::string&) const {
    AchivementDetail* r = row(id);
    // An unknown id counts as finished, so callers that count only on false leave it alone.
    return !r || r->completed;
}

// With a target of 10, the call that takes the counter from 9 to 10 completes the row and returns
// true. Later calls still count and queue a save, but return false because completed is set.
bool AchivementController::IncreaseTaskCount(int id, const std::string&) {
    AchivementDetail* r = row(id);
    if (!r) return false;
    r->CurrentCount(r->currentcount + 1);
    // Reaching or passing the target completes it, once: a counter set by
    // reset(id, n) may already stand above the target.
    bool completedNow = !r->completed && r->currentcount >= r->totalcount;
    if (completedNow) complete(*r, CompletedBy::One);
    Savetask(id);
    return completedNow;
}

bool AchivementController::IncreaseTaskCountByGivenAmount(int id, const std::string&, int count) {
    AchivementDetail* r = row(id);
    if (!r) return false;
    r->CurrentCount(r->currentcount + count);
    // An amount can jump over the target, for example from 40 by 25 with a target of 50, so the
    // test is >= and not ==.
    bool completedNow = !r->completed && r->currentcount >= r->totalcount;
    if (completedNow) complete(*r, CompletedBy::Amount);
    Savetask(id);
    return completedNow;
}

bool AchivementController::DecreaseTaskCount(int id, const std::string&) {
    AchivementDetail* r = row(id);
    if (!r) return false;
    r->CurrentCount(r->currentcount - 1);
    // A completed or claimed row is never opened for a second reward.
    bool completedNow = !r->completed && r->currentcount == r->totalcount;
    if (completedNow) {
        r->completed = true;
        r->HasClaimed(false);
        NoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
    }
    Savetask(id);
    return completedNow;
}

void AchivementController::reset(int id, int counter) {
    AchivementDetail* r = row(id);
    if (!r) return;
    // The completed and claimed flags stay as they are even if this value reaches the target; for
    // an open row, the next increase that finds the counter at or above the target completes it.
    r->CurrentCount(counter);
    Savetask(id);
}

void AchivementController::reset() {
    // Counts only rows that still exist, so a vanished one leaves no gap: rows shown as C, A, B
    // get places by designed order and read A, B, C again. No save is queued here.
    int index = 0;
    for (const auto& kept : designOrder_) {
        AchivementDetail* r = kept.get();
        if (!r) continue;
        r->completed = false;
        r->CurrentCount(0);
        r->HasClaimed(false);
        r->restoreLook();
        showOpen(*r);
        r->object().setSiblingIndex(index++);
    }
    NoOfTaskToBeClaimed(0);
}

void AchivementController::NoOfTaskToBeClaimed(int value) {
    nooftasktobeclaimed = value;
    const std::string scene = progress_ui::activeSceneName();
    // The number is stored in every scene, but the badge text is touched only in these two.
    if (scene == "Selection" || scene == MyConstants::CurrentWorld + "Store")
        progress_ui::setText(NotClaimedText, std::to_string(value));
}

// ---- the banner ----

void AchivementController::showBanner(const AchivementDetail& r) {
    eng::Object* holder = topbarParent.get();
    eng::Object* banner = topbar.get();
    if (!holder || !banner) return;
    // A copy is shown and the original stays as the template for the next unlock.
    eng::Object* shown = eng::instantiate(*banner, holder);
    shown->setLocalScale({1, 1, 1});
    if (eng::Object* label = shown->child(0))
        if (eng::Text* text = label->get<eng::Text>()) text->text = kBannerText + upper(r.detail);
    if (eng::Object* slide = holder->parent()) {
        // The slide out would replace the slide in if both were made now.
        eng::Ref<eng::Object> slideRef(slide);
        // The callback holds a Ref and not the pointer, because the object may be gone when the
        // slide in ends. The delay is 2.0 - 0.4 = 1.6 s, since the stay is measured from the start
        // of the slide in.
        eng::tween(slide).moveLocalY(kBannerIn, kBannerSlide).ease(eng::Ease::Linear).onComplete([slideRef] {
            if (eng::Object* s = slideRef.get())
                eng::tween(s).moveLocalY(kBannerOut, kBannerSlide).ease(eng::Ease::Linear).delay(kBannerStay - kBannerSlide);
        });
    }
    invoke("DestroyAchivements", kBannerCleanUp);
}

// Called by name from showBanner's timer. It is not told which banner the timer was for and goes
// over the copies under the holder at that moment.
void AchivementController::DestroyAchivements() {
    eng::Object* holder = topbarParent.get();
    if (!holder) return;
    for (size_t i = 0; i < holder->childCount(); ++i) eng::destroy(holder->child(i));
}

// ---- the pop-up ----

void AchivementController::OnClick() {
    UIcontroller* hub = UIcontroller::_uiController.get();
    // While the game is already paused the pop-up does not open, so the pause recorded below is
    // its own.
    if (hub && hub->GamePause) return;
    if (hub) hub->GamePause = true;
    pausedByOpen_ = hub != nullptr;
    progress_ui::show(TaskPopup, true);
}

void AchivementController::OnClickCross() {
    progress_ui::show(TaskPopup, false);
    // Only the pause this pop-up set is lifted; a pause from elsewhere stays.
    if (pausedByOpen_)
        if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->GamePause = false;
    // Cleared so that a second close cannot lift a pause set later by something else.
    pausedByOpen_ = false;
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayButtonTap2Sound();
}

void AchivementController::OnClickClaim(int id) {
    AchivementDetail* r = row(id);
    if (!r || !r->completed || r->hasclaimed) return;
    r->HasClaimed(true);  // before paying: a second tap finds it claimed

    const std::string event = "Achievement-claimed " + progress_ui::activeSceneName();
    eng::CustomAnalytics::customEvent("Achievement-claimed");
    eng::AppAnalytics::logEvent(event);
    if (FacebookAnalyticsManager* social = FacebookAnalyticsManager::Instance()) social->FacebookEvent(event);

    const int coins = r->coinsearned;
    const int xp = r->xpearned;
    // The lambda carries copies of the two numbers and not the row, so it does not depend on the
    // row when it runs.
    CurrencyController::pay([coins, xp](CurrencyController& wallet) { wallet.UpdateCoinxP(coins, xp); });
    WalletTexts::changed();

    r->showClaimButton(false);
    progress_ui::show(r->tick, true);
    r->showBarHolder(false);
    Savetask(id);
    // The guard at the top lets a row get here only while completed and unclaimed, so each claim
    // takes back the one that its completion added.
    NoOfTaskToBeClaimed(nooftasktobeclaimed - 1);
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->PlayClaimAnimation();
    UIcontroller::refreshRays();
    playUpgradeSound();
}

void AchivementController::reloadText() {
    if (header) progress_ui::relocalize(&header->object());
    if (back) progress_ui::relocalize(&back->object());
    for (const auto& [id, r] : achivement) {
        if (!r) continue;
        r->localize();
        if (r->rewardText) progress_ui::relocalize(&r->rewardText->object());
    }
}

// The method names are also used as strings: bindClaim calls "OnClickClaim" and showBanner invokes
// "DestroyAchivements". Renaming one here means changing it there too.
void AchivementController::describe(eng::TypeBuilder<AchivementController>& t) {
    t.saveFileField("Filename", &AchivementController::Filename);
    t.field("TaskPopup", &AchivementController::TaskPopup);
    t.field("contents", &AchivementController::contents);
    t.field("topbar", &AchivementController::topbar);
    t.field("topbarParent", &AchivementController::topbarParent);
    t.field("canvas", &AchivementController::canvas);
    t.field("pizzasp", &AchivementController::pizzasp);
    t.field("bgsp", &AchivementController::bgsp);
    t.field("header", &AchivementController::header);
    t.field("back", &AchivementController::back);
    t.field("NotClaimedText", &AchivementController::NotClaimedText);
    t.method("OnClick", &AchivementController::OnClick);
    t.method("OnClickCross", &AchivementController::OnClickCross);
    t.method("OnClickClaim", &AchivementController::OnClickClaim);
    t.method("reloadText", &AchivementController::reloadText);
    t.method("LoadDetails", &AchivementController::LoadDetails);
    t.method("Savetask", &AchivementController::Savetask);
    t.method("CheckInQueue", &AchivementController::CheckInQueue);
    t.method("DestroyAchivements", &AchivementController::DestroyAchivements);
}

}  // namespace fk
