// Packs the scenes that content/packages.json lists into content packages, the
// way the content server holds them: one file per package (named by the
// package), the manifest package with every package's content hash, and the
// version table.
//   pack_worlds CONTENT_DIR OUT_DIR
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/content_package.hpp"
#include "platform/storage/atomic_file.hpp"

namespace {

bool writeOut(const std::filesystem::path& file, const std::string& bytes) {
    std::string error;
    if (eng::writeFileAtomically(file, bytes, &error)) return true;
    std::cerr << "pack_worlds: " << error << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack_worlds CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path content = argv[1], out = argv[2];
    nlohmann::json plan;
    try {
        std::ifstream in(content / "packages.json");
        plan = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::cerr << "pack_worlds: packages.json: " << e.what() << "\n";
        return 1;
    }
    std::filesystem::create_directories(out);
    nlohmann::json hashes = nlohmann::json::object(), versions = nlohmann::json::object();
    for (const auto& p : plan.at("packages")) {
        const std::string name = p.at("name");
        if (!eng::plainPackageName(name)) {
            std::cerr << "pack_worlds: '" << name << "' is not a plain package name\n";
            return 1;
        }
        std::map<std::string, std::string> scenes;
        for (const auto& s : p.at("scenes")) {
            const std::string scene = s;
            auto text = eng::readFile(content / "scenes" / (scene + ".json"));
            if (!text) {
                std::cerr << "pack_worlds: no scene file for '" << scene << "'\n";
                return 1;
            }
            scenes[scene] = *text;
        }
        const std::string bytes = eng::ContentPackage::write(name, scenes, {});
        if (!writeOut(out / name, bytes)) return 1;
        hashes[name] = eng::ContentHash::of(bytes).text();
        versions[name] = p.at("version");
    }
    const nlohmann::json manifest = {{"packages", hashes}};
    const std::string manifestName = plan.at("manifest");
    const std::string manifestAsset = plan.at("manifestAsset");
    if (!writeOut(out / manifestName, eng::ContentPackage::write(manifestName, {}, {{manifestAsset, manifest.dump(2)}})))
        return 1;
    if (!writeOut(out / plan.at("versions").get<std::string>(), versions.dump(2) + "\n")) return 1;
    eng::syncSavedFiles();
    return 0;
}
