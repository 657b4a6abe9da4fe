// Where the game keeps its saves and preferences on this machine.
#pragma once

#include <filesystem>
#include <string>

namespace eng {

// The value of `overrideEnvVar` when it is set and not empty (tests and portable
// installs use it); else $XDG_DATA_HOME/<appFolderName>; else
// $HOME/.local/share/<appFolderName>. The folder is created when missing.
std::filesystem::path saveFolder(const std::string& appFolderName, const char* overrideEnvVar);

}  // namespace eng
