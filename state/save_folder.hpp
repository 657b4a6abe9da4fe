// Where every save file of the game lives.
//
// On a desktop it is the per-user data folder ($XDG_DATA_HOME or
// ~/.local/share, plus "FourKitchens"; FOURKITCHENS_DATA_DIR overrides it),
// which the app hands to the engine as its save folder; tests give the engine a
// fresh folder each. On a phone the folder comes from the app's data folder by
// the phone rules below, and the phone start-up hands that to the engine.
#pragma once

#include <filesystem>
#include <string>

namespace fk {

struct SaveFolder {
    enum class Phone { Android, IPhone };

    // This run's save folder: the engine's configured one, or the desktop
    // folder when no engine runs.
    static std::filesystem::path current();

    // Android: the parent of the persistent-data folder. iPhone: drop the last
    // five characters of the data folder, take the parent of what is left and
    // add "Documents".
    static std::string fromDataPath(Phone phone, const std::string& dataPath);
};

}  // namespace fk
