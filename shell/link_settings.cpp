/*
 * Reads the link addresses from a settings file in the save folder and opens them on request. load
 * starts from empty fields and fills only those whose key holds a text, so a missing or malformed
 * file leaves them empty. Both helpers treat an empty address as "not available".
 */
#include "shell/link_settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/net/url_opener.hpp"
#include "platform/ui/controls.hpp"
#include "state/my_utils.hpp"

namespace fk {

LinkSettings LinkSettings::load() {
    LinkSettings out;
    const std::string path = MyUtils::pathForDocumentsFile(FileName);
    std::ifstream in(path);
    if (!in) return out;
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is not an
    // object and ends in the warning below.
    eng::Json doc = eng::Json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        eng::logWarning(path, ": not a JSON object; no link addresses");
        return out;
    }
    auto take = [&doc, &path](const char* key, std::string& into) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (it->is_string())
            into = it->get<std::string>();
        else
            eng::logWarning(path, ": ", key, " is not a text");
    };
    take("StorePage", out.StorePage);
    take("MakerPage", out.MakerPage);
    take("PrivacyPage", out.PrivacyPage);
    take("SupportMail", out.SupportMail);
    take("StateServer", out.StateServer);
    return out;
}

const char* ProductVersion() { return FK_GAME_VERSION; }

void openLink(const std::string& what, const std::string& address) {
    if (address.empty()) {
        eng::logWarning("no address set for the ", what, " (", LinkSettings::FileName, " in the save folder)");
        return;
    }
    eng::openUrl(address);
}

// One matching call is enough for a button that has several; buttons without a match keep their
// state.
void showLinkButtons(const eng::Object& owner, std::string_view method, const std::string& address) {
    for (eng::Button* button : eng::findAll<eng::Button>(true))
        for (const eng::MethodCall& call : button->onClick)
            if (call.target.get() == &owner && call.method == method) button->interactable = !address.empty();
}

}  // namespace fk
