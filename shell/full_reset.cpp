#include "shell/full_reset.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"
#include "state/selection_files_controller.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"

namespace fk {

namespace {

using eng::XmlDocument;

// Runs one step; an exception counts as a failure and the reset goes on.
bool step(const char* what, const std::function<bool()>& body) {
    try {
        if (body()) return true;
        eng::logError("full reset: ", what, " failed");
    } catch (const std::exception& e) {
        eng::logError("full reset: ", what, " failed: ", e.what());
    }
    return false;
}

// A file that exists is cut down to its root element (every child and
// attribute removed) and written back; a missing one is left missing. A file
// that no longer reads has been set aside by the loader and gets an empty root.
bool emptyFile(const std::string& name) {
    const std::string path = MyConstants::pathForDocumentsFile(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    XmlDocument::LoadResult loaded = SaveDocument::load(path, name);
    XmlDocument document = loaded.status == XmlDocument::LoadStatus::Loaded ? std::move(loaded.document)
                                                                          : SaveDocument::create();
    pugi::xml_node root = document.root();
    root.remove_children();
    root.remove_attributes();
    return SaveDocument::write(document, path, name);
}

bool fileHasRoot(const std::string& name) {
    return SaveDocument::load(MyConstants::pathForDocumentsFile(name), name).status == XmlDocument::LoadStatus::Loaded;
}

template <class Record>
bool resetRecord() {
    Record firstRun;
    firstRun.Reset();
    return true;
}

}  // namespace

bool FullReset::run() {
    bool ok = true;

    ok &= step("emptying the kitchen store file", [] {
        const bool written = emptyFile(StoreFilename);
        for (auto& [id, level] : MyConstants::IngredientCount) level = 0;
        for (auto& [id, dirty] : MyConstants::DirtyIngredients) dirty = false;
        return written;
    });

    ok &= step("emptying the interior file", [] {
        const bool written = emptyFile(InteriorFilename);
        for (auto& [id, level] : MyConstants::InteriorIngredientCount) level = 0;
        // The bonuses play reads are the interior store's; none is left.
        MyConstants::TipAmount = 0;
        MyConstants::customerPatience = 0;
        MyConstants::ExtraClient = 0;
        MyConstants::TipTime = 0;
        return written;
    });

    ok &= step("rewriting the task file", [] {
        if (_TaskManager* tasks = _TaskManager::_taskManager.get(); tasks && tasks->fill) {
            // Writes still queued go first, so none lands on the rewritten file.
            tasks->saves.writePending();
            tasks->reset();
            // The rows shown read the rewritten file.
            if (!tasks->loadedWorld().empty()) tasks->LoadDetails();
            return fileHasRoot(tasks->Filename);
        }
        // Without the definitions the file goes, and the next start writes it
        // from them as on a first run.
        eng::logWarning("full reset: no task definitions in the run; ", TaskFilename, " is removed");
        std::error_code ec;
        std::filesystem::remove(MyConstants::pathForDocumentsFile(TaskFilename), ec);
        return !ec;
    });

    ok &= step("emptying the achievement file", [] {
        AchivementController* list = AchivementController::_achivementController.get();
        if (list) list->saves.writePending();
        const bool written = emptyFile(list ? list->Filename : std::string(AchievementFilename));
        if (list) list->reset();
        return written;
    });

    ok &= step("resetting the world status list", [] {
        if (SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get()) {
            worlds->count = 0;
            worlds->Reset();
        } else {
            SelectionFilesController firstRun;
            firstRun.Reset();
        }
        return fileHasRoot("GamePlayStatus.dat");
    });

    ok &= step("resetting the world records", [] {
        // Every world's element, whether or not a scene holds its record.
        resetRecord<DovaRureDataController>();
        resetRecord<SportsGameplayDataManager>();
        resetRecord<BakeryDataManager>();
        resetRecord<GourmetDataManager>();
        return fileHasRoot("GamePlayData.dat");
    });

    ok &= step("resetting the wallet", [] {
        if (CurrencyController* wallet = CurrencyController::_currencyController.get()) {
            wallet->Reset();
            return fileHasRoot(wallet->Filename);
        }
        CurrencyController firstRun;
        firstRun.Reset();
        return fileHasRoot(firstRun.Filename);
    });

    // Last, so that nothing the steps above stored survives.
    ok &= step("deleting the preferences", [] {
        eng::Prefs& prefs = eng::engine().prefs();
        prefs.clear();
        return prefs.flush();
    });
    return ok;
}

}  // namespace fk
