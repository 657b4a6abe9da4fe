/*
 * Keeps the state of each world slot and applies it to the scene. On start it publishes itself and
 * runs LoadDetails, which reads the saved statuses and then walks the slots beside the records in
 * Gameplays, matched by index. A bought slot has its record loaded; any other slot with a record
 * is decided again from the wallet's experience level. The achievement counter is rebuilt in the
 * same pass. A missing wallet counts as level 0, and missing achievements are skipped.
 */
#include "state/selection_files_controller.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "platform/tween/tween.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"
#include "state/time_controller.hpp"

namespace fk {

namespace {

using eng::XmlDocument;

// Number of the achievement whose counter LoadDetails rebuilds from the bought worlds.
constexpr int kOwnAllWorlds = 14;
constexpr float kTurnDelay = 2.0f;
constexpr float kTurnTime = 0.5f;

// Exact, case-sensitive match; LoadDetails uses it to keep other text from the file out of the
// list.
bool isStatus(std::string_view s) {
    return s == SelectionFilesController::Bought || s == SelectionFilesController::Unlocked ||
           s == SelectionFilesController::Locked;
}

}  // namespace

// These defaults are also what LoadDetails writes when no file can be loaded, so a first run has
// slot 0 to play.
SelectionFilesController::SelectionFilesController() : status(Slots, Locked) { status[0] = Bought; }

void SelectionFilesController::start() {
    _selectionfilecontroller = this;
    LoadDetails();
    invoke("Check", 1.0f);
}

void SelectionFilesController::SaveDetails() {
    eng::XmlDocument document = SaveDocument::create();
    pugi::xml_node root = document.root();
    SaveDocument::appendTime(root);
    // The elements carry no slot number: their order in the file is the slot, so they must be
    // written from slot 0 upwards.
    for (const std::string& s : status) XmlDocument::writeString(root.append_child("StatusData"), "Status", s);
    XmlDocument::writeInt(root.append_child("DailyCount"), "Count", count);
    SaveDocument::write(document, MyConstants::pathForDocumentsFile(Filename), Filename);
}

void SelectionFilesController::LoadDetails() {
    const std::string path = MyConstants::pathForDocumentsFile(Filename);
    XmlDocument::LoadResult loaded = SaveDocument::loadOwn(path, Filename, {"StatusData", "DailyCount"});
    if (loaded.status != XmlDocument::LoadStatus::Loaded) {
        // Writes the values in memory, then reads them back, so a first run takes the same path
        // below. If that load fails as well, the values in memory stand.
        SaveDetails();
        loaded = SaveDocument::load(path, Filename);
    }
    if (loaded.status == XmlDocument::LoadStatus::Loaded) {
        size_t slot = 0;
        for (pugi::xml_node node : loaded.document.root().children()) {
            if (node.type() != pugi::node_element) continue;
            std::string_view name = node.name();
            if (name == SaveDocument::TimeElement) {
                TimeController::timeAfterLastRun = SaveDocument::secondsSince(node, Filename);
            } else if (name == "StatusData") {
                // Slots beyond the list are not ours; an unknown status keeps the slot's.
                if (slot >= status.size()) continue;
                std::string value = XmlDocument::readString(node, "Status", status[slot], Filename);
                if (isStatus(value)) status[slot] = value;
                else eng::logWarning(Filename, ": unknown status '", value, "' in slot ", slot);
                // Also advances after a rejected value, so the later entries keep their places:
                // with the second of three unreadable, the third still goes to slot 2.
                ++slot;
            } else if (name == "DailyCount") {
                // A negative stored count becomes 0.
                count = std::max(0, XmlDocument::readInt(node, "Count", count, Filename));
            }
        }
    }

    AchivementController* achievements = AchivementController::_achivementController.get();
    const std::string label = "level up";
    // Starts the counter from zero, as the loop below adds one per bought world. Without this each
    // load would add to the last: three bought worlds would count 3, then 6. Once CheckStatus is
    // true the counter is left alone.
    if (achievements && !achievements->CheckStatus(kOwnAllWorlds, label)) achievements->reset(kOwnAllWorlds, 0);

    const CurrencyController* wallet = CurrencyController::_currencyController.get();
    const int experienceLevel = wallet ? wallet->CurrentExperienceLevel : 0;
    const size_t worlds = std::min(status.size(), Gameplays.size());
    for (size_t i = 0; i < worlds; ++i) {
        DataController* record = Gameplays[i].get();
        // A slot without a record keeps the status read from the file.
        if (!record) continue;
        if (status[i] == Bought) {
            record->LoadDetails();
            // Ends equal to the number of bought worlds.
            if (achievements && !achievements->CheckStatus(kOwnAllWorlds, label))
                achievements->IncreaseTaskCount(kOwnAllWorlds, label);
        } else if (experienceLevel < record->UnlockAt) {
            // Overrides what the file said. With UnlockAt 5, level 4 gives "LOCK" and level 5
            // gives "UNLOCK". The continue leaves the lock picture as it is.
            status[i] = Locked;
            continue;
        } else {
            status[i] = Unlocked;
            openedFirstTime(i, *record);
        }
        if (i < gameplayImgs.size())
            if (eng::Image* lock = gameplayImgs[i].get()) lock->object().setActive(false);
    }
}

// Runs at each load for each open, unbought world; the preference named after the record's object
// limits the hint and the turn to one time.
void SelectionFilesController::openedFirstTime(size_t slot, const DataController& record) {
    // Only the globe has a globe to turn; elsewhere the first opening waits for it.
    eng::Object* globe = earth.get();
    if (!globe) return;
    eng::Prefs& prefs = eng::engine().prefs();
    const std::string key = record.object().name();
    if (prefs.getInt(key, 0) != 0) return;
    tutorialMode = true;
    if (eng::Object* hint = tutorial.get()) hint->setActive(true);
    // A slot without an angle gets the hint but no turn, and is still marked as seen.
    if (slot < rotpos.size()) {
        // The target includes the parent's rotation: a parent at 30 and a slot angle of 90 turn
        // the globe to 120.
        float parentTurn = globe->parent() ? globe->parent()->rotation() : 0.f;
        eng::tween(globe)
            .rotateTo(parentTurn + static_cast<float>(rotpos[slot]), kTurnTime)
            .ease(eng::Ease::Linear)
            .delay(kTurnDelay);
    }
    prefs.setInt(key, 1);
}

void SelectionFilesController::unlockCity(int id) {
    // Compared as int, so a negative id is refused before it is used as an index.
    if (id < 0 || id >= static_cast<int>(status.size())) return;
    status[id] = Unlocked;
    SaveDetails();
}

// The statuses are saved before the records are reset; `count` is kept and written along with
// them.
void SelectionFilesController::Reset() {
    std::fill(status.begin(), status.end(), std::string(Locked));
    if (!status.empty()) status[0] = Bought;
    SaveDetails();
    for (const auto& record : Gameplays)
        if (DataController* r = record.get()) r->Reset();
}

void SelectionFilesController::describe(eng::TypeBuilder<SelectionFilesController>& t) {
    t.field("Gameplays", &SelectionFilesController::Gameplays);
    t.field("rotpos", &SelectionFilesController::rotpos);
    t.field("earth", &SelectionFilesController::earth);
    t.field("tutorial", &SelectionFilesController::tutorial);
    t.field("gameplayImgs", &SelectionFilesController::gameplayImgs);
    t.saveFileField("Filename", &SelectionFilesController::Filename);
    t.method("LoadDetails", &SelectionFilesController::LoadDetails);
    t.method("SaveDetails", &SelectionFilesController::SaveDetails);
    t.method("unlockCity", &SelectionFilesController::unlockCity);
    t.method("Reset", &SelectionFilesController::Reset);
    // start names this method as a string in invoke, so the two names must change together.
    t.method("Check", &SelectionFilesController::Check);
}

}  // namespace fk
