/*
 * Picks the configured folder when an engine runs with one, otherwise the per-user folder; phone
 * paths are worked out by text alone, without touching the disk.
 */
#include "state/save_folder.hpp"

#include "platform/core/engine.hpp"
#include "platform/storage/save_folder.hpp"

namespace fk {

namespace {

std::string beforeLastSlash(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::filesystem::path SaveFolder::current() {
    if (eng::hasEngine() && !eng::engine().config().saveDir.empty()) return eng::engine().config().saveDir;
    return eng::saveFolder("FourKitchens", "FOURKITCHENS_DATA_DIR");
}

std::string SaveFolder::fromDataPath(Phone phone, const std::string& dataPath) {
    if (phone == Phone::Android) return beforeLastSlash(dataPath);
    // "/a/App/Data" becomes "/a/App", then "/a/Documents". Five characters or fewer leave nothing,
    // giving the relative "Documents".
    std::string trimmed = dataPath.size() > 5 ? dataPath.substr(0, dataPath.size() - 5) : std::string();
    return (std::filesystem::path(beforeLastSlash(trimmed)) / "Documents").string();
}

}  // namespace fk
