/*
 * Gathers content problems into one ContentReport instead of stopping at the first.
 * checkAllContent runs the checks of the three JSON files, then has the scene manager check each
 * scene and template by name, then runs the added checks. The file checks append to the report
 * passed to them and return nothing, so a broken file costs only its own remaining checks. Checks
 * must be added before checkAllContent is called to take part.
 */
#include "platform/core/content_check.hpp"

#include <filesystem>
#include <vector>

#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"

namespace eng {

namespace {

// The list is built on first use, so a check can be added even while other static objects are
// still being initialised.
std::vector<std::function<void(Engine&, ContentReport&)>>& extraChecks() {
    static std::vector<std::function<void(Engine&, ContentReport&)>> checks;
    return checks;
}

// The JSON object in a content file, or null (with the problem reported).
Json readObject(const std::filesystem::path& file, const std::string& label, ContentReport& report) {
    auto text = readFile(file);
    if (!text) {
        report.errors.push_back(label + ": missing");
        return Json();
    }
    // Depth is measured on the raw text, before any tree is built from it.
    if (!jsonDepthWithin(*text)) {
        report.errors.push_back(label + ": nested too deeply");
        return Json();
    }
    // With exceptions switched off, bad JSON comes back as a discarded value. Callers can take
    // null as failure because a successful result is an object, even if an empty one.
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report.errors.push_back(label + ": not a JSON object");
        return Json();
    }
    return doc;
}

// A missing build list is an error, unlike a missing sorting layer or font file, which just means
// the defaults.
void checkBuildList(Engine& engine, ContentReport& report) {
    const std::filesystem::path dir = engine.config().contentDir;
    Json doc = readObject(dir / "scenes" / "build.json", "scenes/build.json", report);
    if (doc.is_null()) return;
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) {
        report.errors.push_back("scenes/build.json: needs a \"scenes\" list");
        return;
    }
    for (const Json& n : *scenes)
        if (!n.is_string()) report.errors.push_back("scenes/build.json: scene " + n.dump() + " is not a name");
        else if (!engine.scenes().sceneExists(n.get<std::string>()))
            report.errors.push_back("scenes/build.json: scene '" + n.get<std::string>() + "' has no file");
}

void checkSortingLayers(Engine& engine, ContentReport& report) {
    const std::filesystem::path file = engine.config().contentDir / "sorting_layers.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;  // "Default" alone
    Json doc = readObject(file, "sorting_layers.json", report);
    if (doc.is_null()) return;
    auto layers = doc.find("layers");
    bool ok = layers != doc.end() && layers->is_array() && !layers->empty();
    // One bad entry makes ok false for good, so ["Default", ""] gives a single error for the file.
    // The order of the tests matters: get would throw on an entry that is not a string.
    if (ok)
        for (const Json& n : *layers) ok = ok && n.is_string() && !n.get<std::string>().empty();
    if (!ok) report.errors.push_back("sorting_layers.json: needs a \"layers\" list of names");
}

void checkFonts(Engine& engine, ContentReport& report) {
    const std::filesystem::path dir = engine.config().contentDir;
    std::error_code ec;
    if (!std::filesystem::exists(dir / "fonts.json", ec)) return;  // the built-in fonts
    Json doc = readObject(dir / "fonts.json", "fonts.json", report);
    if (doc.is_null()) return;
    auto fonts = doc.find("fonts");
    if (fonts == doc.end() || !fonts->is_object()) {
        report.errors.push_back("fonts.json: needs a \"fonts\" object");
        return;
    }
    for (auto it = fonts->begin(); it != fonts->end(); ++it) {
        const Json& v = it.value();
        // A font is either a plain file name or an object with a "file" entry. The contains test
        // must come first, since indexing a const object by an absent key is undefined.
        const Json* file = v.is_string() ? &v : (v.is_object() && v.contains("file") ? &v["file"] : nullptr);
        if (!file || !file->is_string()) {
            report.errors.push_back("fonts.json: font '" + it.key() + "' needs a file name");
            continue;
        }
        std::filesystem::path p(file->get<std::string>());
        if (!p.is_absolute()) p = dir / p;
        if (!std::filesystem::exists(p, ec))
            report.errors.push_back("fonts.json: font '" + it.key() + "': no file " + p.string());
    }
    if (auto fallback = doc.find("fallback"); fallback != doc.end()) {
        if (!fallback->is_array()) report.errors.push_back("fonts.json: \"fallback\" must be a list of font names");
        else
            for (const Json& n : *fallback)
                if (!n.is_string() || !fonts->contains(n.get<std::string>()))
                    report.errors.push_back("fonts.json: fallback " + n.dump() + " is not a font of the table");
    }
}

}  // namespace

// Added checks run in the order they were added and stay for the rest of the process, so adding
// one twice reports its problems twice.
void addContentCheck(std::function<void(Engine&, ContentReport&)> check) {
    extraChecks().push_back(std::move(check));
}

ContentReport checkAllContent(Engine& engine) {
    // Taken before any check runs, so that errors logged earlier are not blamed on the content.
    const std::size_t errorsBefore = loggedErrorCount();
    ContentReport all;
    auto add = [&all](const ContentReport& r) { all.errors.insert(all.errors.end(), r.errors.begin(), r.errors.end()); };
    SceneManager& scenes = engine.scenes();
    checkBuildList(engine, all);
    checkSortingLayers(engine, all);
    checkFonts(engine, all);
    for (const auto& name : scenes.sceneNames()) add(scenes.checkScene(name));
    for (const auto& name : scenes.templateNames()) add(scenes.checkTemplate(name));
    for (const auto& check : extraChecks()) check(engine, all);
    // Loaders log some problems (a template that includes itself) instead of
    // reporting them; each still fails the check.
    const std::size_t loggedMeanwhile = loggedErrorCount() - errorsBefore;
    // Must come after loggedMeanwhile is computed, or the reported problems would be counted
    // again. If the count goes from 5 to 6 while two problems are reported, the result holds three
    // entries: the two and the summary.
    for (const auto& e : all.errors) logError(e);
    if (loggedMeanwhile > 0)
        all.errors.push_back(std::to_string(loggedMeanwhile) + " further problem(s) logged during the check");
    return all;
}

}  // namespace eng
