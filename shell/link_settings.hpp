// The addresses the game opens: its store page, the maker's store page, the
// privacy page and the support mail address, and the state server that saved
// states are restored from. They are settings of the build, not content: each
// is empty unless the file "LinkSettings.json" in the save folder names it, e.g.
//   { "StorePage": "https://...", "MakerPage": "https://...", "PrivacyPage": "https://...",
//     "SupportMail": "support@example.com", "StateServer": "https://.../" }
#pragma once

#include <string>
#include <string_view>

#include "platform/core/object.hpp"

namespace fk {

struct LinkSettings {
    static constexpr const char* FileName = "LinkSettings.json";

    std::string StorePage;
    std::string MakerPage;
    std::string PrivacyPage;
    std::string SupportMail;
    std::string StateServer;  // base address, ending in "/"

    // Read afresh at every call; a missing file gives empty addresses.
    static LinkSettings load();
};

// The application's product name and version, as the support mail reports them.
constexpr const char* ProductName = "Four Kitchens";
const char* ProductVersion();

// Opens `address` in the desktop's browser; an empty one is logged, not opened.
void openLink(const std::string& what, const std::string& address);

// The buttons of the loaded scenes that call `method` on `owner` are shown as
// unavailable (greyed and untappable) while `address` is empty.
void showLinkButtons(const eng::Object& owner, std::string_view method, const std::string& address);

}  // namespace fk
