/*
 * Adds a won level or a finished task to a world's record; without a record both do nothing, but
 * only the won level logs an error.
 */
#include "kitchen/worlds/burger_bakery_records.hpp"

#include "platform/core/log.hpp"

namespace fk {

namespace {
bool present(const _GameManager& gm, DataController* record) {
    if (!record) eng::logError(gm.object().path(), ": no world record in the scene; nothing recorded");
    return record != nullptr;
}
}  // namespace

void recordWonLevel(_GameManager& gm, DataController* record) {
    if (!present(gm, record)) return;
    if (record->timer && record->timer->isTimerRunning) record->AddDailyAmount(gm.TotalCoin());
    record->count1 += gm.customerServed;
    // A win with neither star flag set still counts as one star.
    record->UpdateDetail(gm.star3got ? 3 : gm.star2got ? 2 : 1);
}

void addCompletedTask(DataController* record) {
    if (!record) return;
    ++record->NoOfTaskCompleted;
    record->SaveDetails();
    record->LoadDetails();
}

}  // namespace fk
