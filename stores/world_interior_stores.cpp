/*
 * Runs the decor stores on top of the shared interior store: one base class holds the flow, and
 * the two world classes supply the progress record, the diner switch and the place where they
 * publish themselves. On start the items are loaded before the buttons are set, and each frame
 * then reads the selected item's timer. When an upgrade completes, the item is saved first, the
 * world record is then brought up to date from the items, and the tasks move on last. The items
 * are the source and the bonuses in the record a copy, so that order matters.
 */
#include "stores/world_interior_stores.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/my_constants.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"
#include "stores/interior_item.hpp"
#include "stores/upgrade_markers.hpp"

namespace fk {

namespace {

// Reads the record back after writing it, so memory and storage agree before the next change.
void saveAndReload(DataController& record) {
    record.SaveDetails();
    record.LoadDetails();
}

// Does nothing without a task manager or when CheckStatus already returns true for the task. An
// amount of 1 takes the single-step call; another amount, such as a tip of 5, goes through the
// by-amount call.
void countNamedTask(_TaskManager* tasks, const std::string& id, int amount) {
    if (!tasks || tasks->CheckStatus(id, "decor task")) return;
    if (amount == 1)
        tasks->IncreaseTaskCount(id, "decor task");
    else
        tasks->IncreaseTaskCountByAmount(id, "decor task", amount);
}

}  // namespace

void WorldInteriorStoreManager::start() {
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    LoadDetails();
    if (CurrencyController* wallet = CurrencyController::_currencyController.get())
        levelno = wallet->CurrentExperienceLevel;
    publish();
    // A key not yet written reads as 0, so a new player gets the tutorial's selection, and it is
    // in place before SetButtons runs.
    if (diner() && eng::engine().prefs().getInt(TutorialKey, 0) == 0) {
        currentItem = 5;  // the entrance sign the tutorial points at
        if (scrollClick* view = decorScroller()) view->setEnabled(false);
    }
    SetButtons();
}

void WorldInteriorStoreManager::update() {
    if (diner() && !interiorStore) return;
    // The negative test comes first because a negative index cast to size_t would become a huge
    // number. An empty list ends the frame here too.
    if (currentItem < 0 || static_cast<size_t>(currentItem) >= Items.size()) return;
    InteriorTimer* timer = Items[static_cast<size_t>(currentItem)].timer.get();
    const bool running = timer && timer->running();
    // The pop-up takes precedence: while it is open, the store's own countdown text is not
    // touched. The timer button follows the running state both ways, while the upgrade button is
    // just switched off here.
    if (popUp && popUp->activeInHierarchy()) {
        if (timerButton) timerButton->setActive(running);
        if (running) {
            if (UpgradeBtn) UpgradeBtn->interactable = false;
            if (timerText) timerText->text = timer->r;
            if (timeryellowbar) timeryellowbar->fillAmount = timer->progress();
        }
    } else if (interiorStore && interiorStore->activeInHierarchy() && running && TimerTextStore) {
        TimerTextStore->text = timer->r;
    }
}

void WorldInteriorStoreManager::UpdateDone(int currentt) {
    if (!complete(currentt)) return;
    // Copied before Savetask and LoadDetails, so the answer belongs to this completion whatever
    // those calls do to the member.
    const bool turnedUnseen = turnedUnseen_;
    Savetask();
    LoadDetails();
    // Bound after the reload, because a reference taken earlier would dangle if loading rebuilt
    // Items.
    const InteriorItem& record = Items[static_cast<size_t>(currentt)];
    _TaskManager* tasks = _TaskManager::_taskManager.get();
    if (diner()) countNamedTask(tasks, "Task16", 1);

    DataController* rec = worldRecord();
    if (!rec) {
        eng::logWarning(object().path(), ": upgrade not recorded in the world's progress (no record)");
        return;
    }
    rec->TotalInteriorUpgradeCount += 1;
    // The bonuses are assigned, not added, so repeating these lines cannot count one twice. The
    // upgrade count above is a running total.
    rec->TipAmount = Tip();
    rec->ExtraClient = ExtraClient();
    rec->waitingTime = static_cast<float>(WaitingTime());
    rec->tiptime = TipTime();
    // The count of unseen decor items follows the items, not the completions:
    // an item upgraded twice before it is seen counts once.
    if (turnedUnseen) rec->NoOfInteriorDirtyITems += 1;
    saveAndReload(*rec);

    const int level = levelOf(currentt);
    static const char* const labels[3][2] = {
        {"upgrade1 task", "Increase to l1"}, {"upgrade2 task", "Increase to l2"}, {"upgrade3 task", "Increase to l3"}};
    // The level reached picks both the list and the labels: level 2 uses upgrade2TaskId and
    // labels[1]. A level outside 1 to 3 leaves ids null, which also keeps labels[level - 1] in
    // bounds.
    const std::vector<std::string>* ids = level == 1   ? &record.upgrade1TaskId
                                          : level == 2 ? &record.upgrade2TaskId
                                          : level == 3 ? &record.upgrade3TaskId
                                                       : nullptr;
    if (ids && tasks)
        for (const std::string& id : *ids)
            if (!tasks->CheckStatus(id, labels[level - 1][0]) && tasks->IncreaseTaskCount(id, labels[level - 1][1])) {
                rec->TaskCountUpdate();  // counts it, saves and reloads
            }

    if (!diner()) return;
    // The bonus tests are independent, since one item may carry several. A tip of 3 moves Task15
    // by 1 and Task20 by 3.
    if (record.increaseTip) {
        countNamedTask(tasks, "Task15", 1);
        countNamedTask(tasks, "Task20", record.tipAmount);
    }
    if (record.increaseTime) countNamedTask(tasks, "Task21", record.TimeAmount);
    if (record.increaseClient) countNamedTask(tasks, "Task22", 1);
    eng::Prefs& prefs = eng::engine().prefs();
    // Tested after the counts above, so a task finished by this very upgrade can already bring up
    // the tutorial.
    if (prefs.getInt(TaskTutorialKey, 0) == 0 && tasks && tasks->NoOfTaskToBeClaimed() > 0) {
        if (TaskTutorial) TaskTutorial->setActive(true);
        prefs.setInt(TaskTutorialKey, 1);
    }
}

// The counterpart of the increment in UpdateDone: one call takes one item off the unseen count.
void WorldInteriorStoreManager::OnSeenDisrtyITem() {
    DataController* rec = worldRecord();
    if (!rec) return;
    rec->NoOfInteriorDirtyITems -= 1;
    rec->SaveDetails();
}

void WorldInteriorStoreManager::describe(eng::TypeBuilder<WorldInteriorStoreManager>&) {}

DataController* BurgerInteriorStoreManager::worldRecord() const {
    return DovaRureDataController::_dovaRureDataController.get();
}

void BurgerInteriorStoreManager::publish() {
    _burgerInteriorStoreManager = this;
    // The slot lets the kitchen store reach this one without knowing its class.
    InteriorStoreSlots::burger = this;
}

// Clears the upgrade count and the copied bonuses, and leaves the unseen count as it is.
void BurgerInteriorStoreManager::ResetExtraWork() {
    DataController* rec = worldRecord();
    if (!rec) return;
    rec->TotalInteriorUpgradeCount = 0;
    rec->TipAmount = 0;
    rec->ExtraClient = 0;
    rec->waitingTime = 0;
    rec->tiptime = 0;
    rec->SaveDetails();
}

// The stadium's kitchen store uses this same record, so changes from both stores land in one
// object.
DataController* SportsInteriorStoreManager::worldRecord() const {
    return SportsGameplayDataManager::_sportsGameManager.get();
}

void SportsInteriorStoreManager::publish() {
    _sportsInteriorStore = this;
    InteriorStoreSlots::sports = this;
}

}  // namespace fk
