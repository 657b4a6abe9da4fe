// Registers the behaviour types of text localization.
#include "state/register_localization.hpp"

#include "platform/core/types.hpp"
#include "state/localization_manager.hpp"
#include "state/localized_text.hpp"
#include "state/startup_manager.hpp"

namespace fk {

void registerLocalizationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registry().add<LocalizationManager>("LocalizationManager");
    eng::registry().add<LocalizedText>("LocalizedText");
    eng::registry().add<StartupManager>("StartupManager");
}

}  // namespace fk
