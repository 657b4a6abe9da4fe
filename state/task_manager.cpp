/*
 * Shows the tasks of the current world as rows, counts their progress and pays their rewards.
 * LoadDetails fills the rows from the file and enters them in `task` by id; counting and claiming
 * then find them through row, so an id outside the loaded world is ignored. A row goes from open
 * to claimable when countUp reaches its target, and is hidden once OnClickClaim has paid it.
 * Savetask hands changed ids to `saves`, and writeRecord stores a single row. The claim count and
 * currentTasks must change together with the rows.
 */
#include "state/task_manager.hpp"

#include <algorithm>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/save_document.hpp"
#include "state/sound_controller.hpp"
#include "state/task_filling.hpp"
#include "state/ui_controller.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {

using eng::XmlDocument;

constexpr float kRowHeight = 100;
constexpr float kListMargin = 200;

// Silent when no sound service has started.
void playButtonClick() {
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayButtonTap2Sound();
}

}  // namespace

// ---- a row ----

void _TaskDetail::Detail(const std::string& v) {
    // Keeps the key rather than the localized text, since the key is what the file holds.
    detail = v;
    progress_ui::setText(task, progress_ui::localized(v, task.get()));
}

// Sets the value and its label together, so the row shows the amount OnClickClaim will pay.
void _TaskDetail::coinsEarned(int v) {
    coinsearned = v;
    progress_ui::setText(coins, std::to_string(v));
}

void _TaskDetail::xpEarned(int v) {
    xpearned = v;
    progress_ui::setText(xp, std::to_string(v));
}

void _TaskDetail::LoadTask(pugi::xml_node e) {
    const std::string where = "Task.dat task";
    auto part = [e](const char* name) { return XmlDocument::child(e, name); };
    // A missing attribute gives an empty string, so the row would be entered under an empty id.
    id = e.attribute("id").value();
    // Each read passes the row's present value as its default, here and below.
    isUnlock = XmlDocument::readBool(part("IsUnlock"), "", isUnlock, where);
    completed(XmlDocument::readBool(part("Completed"), "", Completed, where));
    // Negative numbers from the file become 0, here and for the rewards and the target.
    curentCount(std::max(0, XmlDocument::readInt(part("CurrentCount"), "", curentcount, where)));
    Detail(XmlDocument::readString(part("Detail"), "", detail, where));
    hintText = XmlDocument::readString(part("hintText"), "", hintText, where);
    coinsEarned(std::max(0, XmlDocument::readInt(part("CoinsEarned"), "", coinsearned, where)));
    xpEarned(std::max(0, XmlDocument::readInt(part("XpEarned"), "", xpearned, where)));
    TotalReqCount = std::max(0, XmlDocument::readInt(part("TotalCount"), "", TotalReqCount, where));
    hasClaimed(XmlDocument::readBool(part("hasClaimed"), "", hasclaimed, where));
}

// Updates just the values that play changes. Texts, rewards and target stay as the file has them.
pugi::xml_node _TaskDetail::SaveTask(pugi::xml_node d) const {
    XmlDocument::writeInt(XmlDocument::ensureChild(d, "CurrentCount"), "", curentcount);
    XmlDocument::writeBool(XmlDocument::ensureChild(d, "Completed"), "", Completed);
    XmlDocument::writeBool(XmlDocument::ensureChild(d, "hasClaimed"), "", hasclaimed);
    return d;
}

// Null when the object is unset or carries no button, so callers check the result.
eng::Button* _TaskDetail::claimButton() const { return ClaimBtn ? ClaimBtn->get<eng::Button>() : nullptr; }

void _TaskDetail::describe(eng::TypeBuilder<_TaskDetail>& t) {
    t.field("task", &_TaskDetail::task);
    t.field("coins", &_TaskDetail::coins);
    t.field("xp", &_TaskDetail::xp);
    t.field("Tick", &_TaskDetail::Tick);
    t.field("ClaimBtn", &_TaskDetail::ClaimBtn);
    t.field("bg", &_TaskDetail::bg);
    t.field("book", &_TaskDetail::book);
    t.field("HintBtn", &_TaskDetail::HintBtn);
}

// ---- start-up ----

void _TaskManager::awake() {
    if (_taskManager && _taskManager.get() != this) {
        // The object may not be gone at once, so start can still run on this copy; the flag keeps
        // it from taking over _taskManager there.
        duplicate_ = true;
        eng::destroy(&object());
        return;
    }
    _taskManager = this;
}

void _TaskManager::start() {
    if (duplicate_) return;
    // Nothing to load until a world is picked.
    _taskManager = this;
}

void _TaskManager::onApplicationPause(bool paused) {
    // A paused app can be ended by the system without a quit call, so waiting counts are written
    // now.
    if (paused) saves.writePending();
}

void _TaskManager::onApplicationQuit() { saves.writePending(); }

// ---- rows ----

_TaskDetail* _TaskManager::row(const std::string& id) const {
    // Uses find so that asking for an unknown id adds no entry. A row whose object has gone gives
    // null as well.
    auto it = task.find(id);
    return it == task.end() ? nullptr : it->second.get();
}

void _TaskManager::bindRow(_TaskDetail& r) {
    // Each button acts for its own row, wherever the row has moved to.
    eng::Ref<eng::Object> self(&object());
    // Assigning replaces the handler from an earlier load, as rows are reused for other worlds.
    // The id travels with the claim; the hint call carries none, because OnclickHint finds its row
    // from the button pressed.
    if (eng::Button* claim = r.claimButton()) claim->onClick = {eng::MethodCall{self, "OnClickClaim", eng::Arg(r.id)}};
    if (eng::Button* hint = r.HintBtn.get()) hint->onClick = {eng::MethodCall{self, "OnclickHint", eng::Arg()}};
}

// Adds one to the claim count, so it must run once per row that becomes claimable: LoadDetails
// sets the count to 0 beforehand, and countUp calls it just on completion.
void _TaskManager::showClaimable(_TaskDetail& r) {
    progress_ui::setSprite(r.bg, bgimg);
    progress_ui::setSprite(r.book, taskbookimg);
    if (eng::Button* claim = r.claimButton()) claim->interactable = true;
    if (eng::Image* tick = r.Tick.get()) tick->setEnabled(true);
    // Puts the row at the top of the list. During a load each claimable row goes above the
    // previous one, so the last in the file ends up first.
    r.object().setAsFirstSibling();
    NoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
    UIcontroller::refreshTaskRays();
}

// Leaves the claim count alone, as an open row was not part of it.
void _TaskManager::showOpen(_TaskDetail& r) {
    progress_ui::setSprite(r.bg, graybg);
    progress_ui::setSprite(r.book, graytaskbook);
    if (eng::Button* claim = r.claimButton()) claim->interactable = false;
    if (eng::Image* tick = r.Tick.get()) tick->setEnabled(false);
}

// ---- loading and saving ----

void _TaskManager::LoadDetails() {
    // Counts still waiting belong to the rows shown now, in their own world.
    saves.writePending();

    // showClaimable counts up again from here while the rows are filled.
    NoOfTaskToBeClaimed(0);
    task.clear();
    // The rows are collected before being filled, because showClaimable reorders the children and
    // would upset a loop running over them.
    std::vector<_TaskDetail*> rows;
    if (eng::Object* list = contents.get()) {
        for (size_t i = 0; i < list->childCount(); ++i) {
            eng::Object* child = list->child(i);
            // Hides every child first, so rows left from a world with more tasks don't stay
            // visible: of 12 rows, a world with 8 tasks shows at most 8.
            child->setActive(false);
            if (_TaskDetail* r = child->get<_TaskDetail>()) rows.push_back(r);
        }
        list->setLocalPosition({0, 0, 0});
    }
    // Remembered because CurrentWorld may change before a waiting save is written; writeRecord
    // uses this name. It is set after writePending, which still needs the previous world.
    loadedWorld_ = MyConstants::CurrentWorld;

    XmlDocument::LoadResult loaded = SaveDocument::load(MyConstants::pathForDocumentsFile(Filename), Filename);
    // The rows stay hidden and `task` empty, so counting calls do nothing until a later load
    // succeeds.
    if (loaded.status != XmlDocument::LoadStatus::Loaded) return;
    currentTasks = 0;
    pugi::xml_node world = XmlDocument::childByAttribute(loaded.document.root(), "GamePlay", "name", loadedWorld_);
    if (!world) return;

    size_t next = 0;
    for (pugi::xml_node e : world.children("Task")) {
        if (next == rows.size()) break;  // more tasks than rows: the rest are not shown
        _TaskDetail& r = *rows[next++];
        r.object().setActive(true);
        r.LoadTask(e);
        task[r.id] = &r;
        // Needs the id that LoadTask has just read.
        bindRow(r);
        ++currentTasks;
        if (r.Completed && !r.hasclaimed) {
            showClaimable(r);
        } else if (r.hasclaimed) {
            // A claimed row is hidden but stays in `task`, so CheckStatus still reports it as
            // completed. Ten tasks with three claimed leave currentTasks at 7.
            r.object().setActive(false);
            --currentTasks;
        } else {
            showOpen(r);
        }
    }
    SetSize(currentTasks);
}

void _TaskManager::Savetask(const std::string& id) { saves.save(id); }

void _TaskManager::writeRecord(const std::string& id) {
    _TaskDetail* r = row(id);
    if (!r) return;
    const std::string path = MyConstants::pathForDocumentsFile(Filename);
    // Reads the file afresh and changes one record in it, so other tasks and worlds keep what the
    // file holds.
    XmlDocument::LoadResult loaded = SaveDocument::load(path, Filename);
    if (loaded.status != XmlDocument::LoadStatus::Loaded) return;
    pugi::xml_node world = XmlDocument::childByAttribute(loaded.document.root(), "GamePlay", "name", loadedWorld_);
    pugi::xml_node record = world ? XmlDocument::childByAttribute(world, "Task", "id", id) : pugi::xml_node();
    if (!record) return;  // a task the file does not hold is not written
    r->SaveTask(record);
    SaveDocument::write(loaded.document, path, Filename);
}

// ---- counting ----

bool _TaskManager::CheckStatus(const std::string& id, const std::string&) const {
    _TaskDetail* r = row(id);
    // True means there is nothing left to count: the task is completed or has no row here. The
    // text argument is ignored.
    return !r || r->Completed;
}

// Returns true for the call that completes the task and false otherwise. With target 10 and
// counter 8, an amount of 3 gives 11 and true; a further 1 gives 12 and false. The counter goes on
// rising after completion.
bool _TaskManager::countUp(const std::string& id, int amount) {
    _TaskDetail* r = row(id);
    if (!r) return false;
    r->curentCount(r->curentcount + amount);
    // Reaching or passing the target completes it, once: an amount may step
    // over the target, and reset(id, n) may leave the counter above it.
    bool completedNow = !r->Completed && r->curentcount >= r->TotalReqCount;
    if (completedNow) {
        r->completed(true);
        showClaimable(*r);
    }
    // Saved after the completion step, so the counter and the Completed flag are stored together.
    Savetask(id);
    return completedNow;
}

bool _TaskManager::IncreaseTaskCount(const std::string& id, const std::string&) { return countUp(id, 1); }

bool _TaskManager::IncreaseTaskCountByAmount(const std::string& id, const std::string&, int count) {
    return countUp(id, count);
}

// Sets the counter alone. Completed stays as it was, and a counter set at or above the target
// completes the task at the next countUp.
void _TaskManager::reset(const std::string& id, int counter) {
    _TaskDetail* r = row(id);
    if (!r) return;
    r->curentCount(counter);
    Savetask(id);
}

void _TaskManager::reset() {
    // Rewrites the file for all worlds; the rows on screen keep their old values until LoadDetails
    // runs.
    if (TAskFilling* definitions = fill.get()) definitions->Savetask();
    else eng::logWarning("task list: no task definitions to rewrite ", Filename, " from");
}

void _TaskManager::NoOfTaskToBeClaimed(int value) {
    nooftasktobeclaimed = value;
    // The number is kept in every scene, but in "Selection" the label is left untouched.
    if (progress_ui::activeSceneName() != "Selection") progress_ui::setText(NotClaimedText, std::to_string(value));
}

void _TaskManager::SetSize(int currentTask) {
    eng::Object* list = contents.get();
    eng::RectTransform* rect = list ? list->get<eng::RectTransform>() : nullptr;
    if (!rect) return;
    // The height follows the visible rows: 3 rows give 3 * 100 + 200 = 500.
    rect->sizeDelta = {rect->anchoredPosition.x, static_cast<float>(currentTask) * kRowHeight + kListMargin};
}

// ---- the pop-ups ----

void _TaskManager::OnClick() {
    UIcontroller* hub = UIcontroller::_uiController.get();
    // With the game already paused the tap does nothing; without a hub the pop-up opens but
    // nothing is paused.
    if (hub && hub->GamePause) return;
    if (hub) hub->GamePause = true;
    progress_ui::show(TaskPopup, true);
}

void _TaskManager::OnClickCross() {
    // Releases the pause that OnClick set.
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->GamePause = false;
    playButtonClick();
    progress_ui::show(TaskPopup, false);
}

void _TaskManager::OnclickHint() {
    // Works during a button press, when there is a sender; the row is then found among the
    // button's parents.
    eng::Object* sender = eng::ui::currentSender();
    _TaskDetail* r = sender ? sender->getInParent<_TaskDetail>() : nullptr;
    eng::Object* popup = hintpopup.get();
    if (!r || !popup) return;
    progress_ui::setText(hintText, progress_ui::localized(r->hintText, hintText.get()));
    popup->setActive(true);
    popup->setAsLastSibling();
    playButtonClick();
}

void _TaskManager::onclickcross(eng::Object* obj) {
    if (obj) obj->setActive(false);
}

void _TaskManager::OnClickClaim(const std::string& id) {
    _TaskDetail* r = row(id);
    // Checked again here rather than relying on the button's state, so a call for an unfinished or
    // paid task pays nothing.
    if (!r || !r->Completed || r->hasclaimed) return;
    r->hasClaimed(true);  // before paying: a second tap finds it claimed

    const std::string scene = progress_ui::activeSceneName();
    eng::CustomAnalytics::customEvent("Task-claimed");
    eng::AppAnalytics::logEvent("Task Claimed" + scene);
    if (FacebookAnalyticsManager* social = FacebookAnalyticsManager::Instance()) social->FacebookEvent("Task Claimed" + scene);

    const int coins = r->coinsearned;
    const int xp = r->xpearned;
    // The amounts are captured by value, so the payment does not depend on the row.
    CurrencyController::pay([coins, xp](CurrencyController& wallet) { wallet.UpdateCoinxP(coins, xp); });
    WalletTexts::changed();
    AchivementController* achievements = AchivementController::_achivementController.get();
    // This achievement counts coins, not tasks: a task paying 250 adds 250.
    if (achievements && !achievements->CheckStatus(10, "working extra hour"))
        achievements->IncreaseTaskCountByGivenAmount(10, "", coins);

    // The counterpart of the increase in showClaimable.
    NoOfTaskToBeClaimed(nooftasktobeclaimed - 1);
    r->object().setActive(false);
    --currentTasks;
    // The record now carries hasclaimed, so the next load hides this row instead of offering the
    // reward again.
    Savetask(id);
    // Must follow the decrease of currentTasks: going from 3 rows to 2 shrinks the list from 500
    // to 400.
    SetSize(currentTasks);

    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->PlayClaimAnimation();
    UIcontroller::refreshTaskRays();
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayUpgradeSound();
}

void _TaskManager::reloadText() {
    if (Task) progress_ui::relocalize(&Task->object());
}

void _TaskManager::describe(eng::TypeBuilder<_TaskManager>& t) {
    t.saveFileField("Filename", &_TaskManager::Filename);
    t.field("fill", &_TaskManager::fill);
    t.field("TaskPopup", &_TaskManager::TaskPopup);
    t.field("contents", &_TaskManager::contents);
    t.field("hintpopup", &_TaskManager::hintpopup);
    t.field("hintText", &_TaskManager::hintText);
    t.field("Task", &_TaskManager::Task);
    t.field("bgimg", &_TaskManager::bgimg);
    t.field("taskbookimg", &_TaskManager::taskbookimg);
    t.field("graybg", &_TaskManager::graybg);
    t.field("graytaskbook", &_TaskManager::graytaskbook);
    t.field("NotClaimedText", &_TaskManager::NotClaimedText);
    t.method("LoadDetails", &_TaskManager::LoadDetails);
    t.method("OnClick", &_TaskManager::OnClick);
    t.method("OnClickCross", &_TaskManager::OnClickCross);
    // bindRow refers to this method and to OnClickClaim by these strings, so a rename has to be
    // made in both places.
    t.method("OnclickHint", &_TaskManager::OnclickHint);
    t.method("onclickcross", &_TaskManager::onclickcross);
    t.method("OnClickClaim", &_TaskManager::OnClickClaim);
    t.method("reloadText", &_TaskManager::reloadText);
    t.method("Savetask", &_TaskManager::Savetask);
    t.method("CheckInQueue", &_TaskManager::CheckInQueue);
}

}  // namespace fk
