// Packs the scenes, templates and pictures that content/packages.json lists
// into content packages, the way the content server holds them: one file per
// package (named by the package), the manifest package with every package's
// content hash, and the version table. The rendered pictures that no package
// takes are copied to the built-in pictures folder. A packaged template or
// picture must be used by its own package only: content outside it that names
// it stops the build.
//   pack_worlds CONTENT_DIR RENDERED_PICTURES_DIR OUT_DIR BUILT_IN_PICTURES_DIR
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/content_package.hpp"
#include "platform/storage/atomic_file.hpp"

namespace {

// Turns a failed write into a message on stderr plus false, so that main can stop with exit code 1
// at the call.
bool writeOut(const std::filesystem::path& file, const std::string& bytes) {
    std::string error;
    if (eng::writeFileAtomically(file, bytes, &error)) return true;
    std::cerr << "pack_worlds: " << error << "\n";
    return false;
}

// The templates a scene or template file names ("template": NAME or "template:NAME").
std::set<std::string> templatesNamed(const std::string& text) {
    // Static, so the pattern is compiled once although usedOutside comes here for file after file.
    // The two spellings fill different groups: "template": "Foo" fills group 1 and "template:Foo"
    // fills group 2. The group that did not take part stays unmatched, which is what the insert
    // below tests.
    static const std::regex named(R"re("template"\s*:\s*"([A-Za-z0-9_]+)"|"template:([A-Za-z0-9_]+)")re");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
        out.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return out;
}

// Where content outside a package names one of its templates (or, for a
// picture, names it in any of the content's JSON files); empty when nowhere.
std::string usedOutside(const std::filesystem::path& content, const std::string& name, bool picture,
                        const std::set<std::string>& ownScenes, const std::set<std::string>& ownTemplates) {
    // A template is looked for in scenes and templates only; a picture can also be named by
    // animations and tables.
    std::vector<std::string> folders{"scenes", "templates"};
    if (picture) folders.insert(folders.end(), {"animations", "tables"});
    for (const auto& folder : folders) {
        // With the error code, a folder that cannot be opened gives an empty loop instead of an
        // exception.
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(content / folder, ec)) {
            if (e.path().extension() != ".json") continue;
            const std::string stem = e.path().stem().string();
            // A package may name its own items, so its own scene and template files are passed
            // over, by file name without extension. Files under animations and tables have no such
            // exemption: a picture named there counts as used outside.
            if (folder == "scenes" && ownScenes.count(stem)) continue;
            if (folder == "templates" && ownTemplates.count(stem)) continue;
            auto text = eng::readFile(e.path());
            if (!text) continue;
            // The quotes are part of the search, so picture "cake" is not found inside "cake_big".
            // Any JSON string equal to the name counts as a use, whatever field it stands in.
            const bool named = picture ? text->find('"' + name + '"') != std::string::npos : templatesNamed(*text).count(name) > 0;
            if (named) return std::filesystem::relative(e.path(), content).string();
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pack_worlds CONTENT_DIR RENDERED_PICTURES_DIR OUT_DIR BUILT_IN_PICTURES_DIR\n";
        return 2;
    }
    const std::filesystem::path content = argv[1], rendered = argv[2], out = argv[3], builtIn = argv[4];
    // Filled across all packages and read only by the copy loop at the end, so every package has
    // to be handled before that loop runs.
    std::set<std::string> packedPictures;
    nlohmann::json plan;
    try {
        // A missing file needs no check of its own: parsing the failed stream throws, and the
        // catch below reports it like a syntax error.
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
        // The name becomes a file name in OUT_DIR and a key in both tables, so it is checked
        // before anything uses it.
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
        std::map<std::string, std::string> templates;
        // Both sets must be complete before the first usedOutside call: templates of one package
        // may name each other, and a half-filled set would report a sibling as an outside user.
        std::set<std::string> ownScenes, ownTemplates;
        for (const auto& [scene, text] : scenes) ownScenes.insert(scene);
        // "templates" may be left out of a package, as may "pictures" below; "scenes" may not,
        // since at() throws without it.
        for (const auto& t : p.value("templates", nlohmann::json::array())) ownTemplates.insert(t.get<std::string>());
        for (const auto& tmpl : ownTemplates) {
            auto text = eng::readFile(content / "templates" / (tmpl + ".json"));
            if (!text) {
                std::cerr << "pack_worlds: no template file for '" << tmpl << "'\n";
                return 1;
            }
            if (auto where = usedOutside(content, tmpl, false, ownScenes, ownTemplates); !where.empty()) {
                std::cerr << "pack_worlds: template '" << tmpl << "' of " << name << " is also used by " << where << "\n";
                return 1;
            }
            templates[tmpl] = *text;
        }
        std::map<std::string, std::string> pictures;
        for (const auto& pic : p.value("pictures", nlohmann::json::array())) {
            const std::string picture = pic;
            // Pictures come from the rendered folder, not from the content folder, so the
            // rendering has to be done before packing.
            auto png = eng::readFile(rendered / (picture + ".png"));
            if (!png) {
                std::cerr << "pack_worlds: no rendered picture '" << picture << "'\n";
                return 1;
            }
            if (auto where = usedOutside(content, picture, true, ownScenes, ownTemplates); !where.empty()) {
                std::cerr << "pack_worlds: picture '" << picture << "' of " << name << " is also used by " << where << "\n";
                return 1;
            }
            pictures[picture] = *png;
            packedPictures.insert(picture);
        }
        // The maps hand everything over in name order, so reordering the lists in packages.json
        // does not change what is passed here. The empty argument is the slot that carries the
        // named text asset in the manifest call further down.
        const std::string bytes = eng::ContentPackage::write(name, scenes, {}, templates, pictures);
        std::string unreadable;
        // Reads the package back before it is written, so bytes the parser refuses never reach
        // OUT_DIR.
        if (!eng::ContentPackage::parse(bytes, unreadable)) {
            std::cerr << "pack_worlds: " << name << ": " << unreadable << "\n";
            return 1;
        }
        if (!writeOut(out / name, bytes)) return 1;
        // Taken from the same bytes that were just written, so the manifest describes the file as
        // it stands in OUT_DIR.
        hashes[name] = eng::ContentHash::of(bytes).text();
        versions[name] = p.at("version");
    }
    // Built after the loop because it needs every hash. Its shape is {"packages": {NAME: HASH}},
    // and the manifest package itself has no entry.
    const nlohmann::json manifest = {{"packages", hashes}};
    const std::string manifestName = plan.at("manifest");
    const std::string manifestAsset = plan.at("manifestAsset");
    // The manifest uses the same container as the others: a package without scenes whose single
    // asset is the JSON text. The version table below is written as plain JSON instead.
    if (!writeOut(out / manifestName, eng::ContentPackage::write(manifestName, {}, {{manifestAsset, manifest.dump(2)}})))
        return 1;
    if (!writeOut(out / plan.at("versions").get<std::string>(), versions.dump(2) + "\n")) return 1;
    std::filesystem::create_directories(builtIn);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(rendered, ec)) {
        // The set holds names without ".png", hence the comparison by stem.
        if (packedPictures.count(e.path().stem().string())) continue;
        // Without overwrite_existing, a second run into the same folder would fail on the first
        // picture already there.
        std::filesystem::copy_file(e.path(), builtIn / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::cerr << "pack_worlds: " << e.path().string() << ": " << ec.message() << "\n";
            return 1;
        }
    }
    eng::syncSavedFiles();
    return 0;
}
