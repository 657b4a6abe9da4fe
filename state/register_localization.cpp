// Registers the behaviour types of text localization.
#include "state/register_localization.hpp"

#include "platform/core/content_check.hpp"
#include "platform/core/types.hpp"
#include "state/language_file.hpp"
#include "state/localization_manager.hpp"
#include "state/localized_text.hpp"
#include "state/startup_manager.hpp"

namespace fk {

// The static flag makes a second call return at once, so the types and the content check below are
// added a single time even when several start-up paths call this.
void registerLocalizationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registry().add<LocalizationManager>("LocalizationManager");
    eng::registry().add<LocalizedText>("LocalizedText");
    eng::registry().add<StartupManager>("StartupManager");
    // Every problem found in the language tables of the configured content folder becomes an error
    // of the report.
    eng::addContentCheck([](eng::Engine& engine, eng::ContentReport& report) {
        for (std::string& problem : LanguageFile::checkTables(engine.config().contentDir))
            report.errors.push_back(std::move(problem));
    });
}

}  // namespace fk
