// The lesson check on a copy of the game's content with one fault put in:
// a lesson id the tutorial lacks, an empty key, a sequence without steps and a
// step whose advancing object is hidden at the lesson's level are each
// reported with the level and the lesson; the content as it stands passes
// (the content_check test runs it over every gameplay scene).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "kitchen/lesson_check.hpp"
#include "support/engine_test.hpp"

namespace {

namespace fs = std::filesystem;

// Holds a private copy of the whole content tree for one check, so a test can break a file without
// touching the source content. The folder goes again with the object.
struct ContentCopy {
    fs::path dir;
    ContentCopy() {
        // The object's address keeps copies that are alive at the same time in separate folders.
        dir = fs::temp_directory_path() / ("fk_lessons_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        // The same name can come up again after a run that never reached its destructor. The
        // recursive copy has no overwrite option and would throw on files left there.
        fs::remove_all(dir);
        fs::copy(FK_SOURCE_CONTENT_DIR, dir, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(dir); }
    // Each stream is a temporary that closes at the end of its statement: the read is over before
    // the file is truncated, and the new text is flushed before check() loads it. A missing or
    // malformed file throws from the parser.
    void edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json doc;
        std::ifstream(dir / file) >> doc;
        change(doc);
        std::ofstream(dir / file) << doc.dump(1);
    }
    // Runs the game's usual driver options with only the content folder redirected. lastLevel must
    // reach the level named in the expected report.
    eng::ContentReport check(int lastLevel) {
        eng::DriverOptions o = testing_support::gameContent();
        o.contentDir = dir;
        return fk::checkLessons(o, {"City1GamePlay", "City1", lastLevel});
    }
};

// Returns a reference into the document, so assigning through it alters what edit() writes back. A
// missing type throws, which keeps a case from passing over a fault it never put in.
nlohmann::json& component(nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

// Looks through the top-level objects only; children are not searched.
nlohmann::json& sceneObject(nlohmann::json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no " + name);
}

bool mentions(const eng::ContentReport& r, const std::string& fragment) {
    for (const auto& e : r.errors)
        if (e.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(LessonCheck, EachFaultThatCouldFreezeALevelIsReportedWithItsLevel) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(nlohmann::json&)> change;
        const char* reported;
    };
    const std::vector<Case> cases = {
        {"an id the tutorial lacks", "templates/City1ToppingCheese.json",
         [](nlohmann::json& t) { component(t["object"], "_Topping")["tutorialId"] = 20; },
         "level 2: \"B_Cheese\" (tutorial 20, asked by an object at start-up): the tutorial has no such sequence"},
        {"an empty key", "templates/City1ToppingCheese.json",
         [](nlohmann::json& t) { component(t["object"], "_Topping")["Pref"] = ""; },
         "level 2: a lesson asked with an empty key, tutorial 1"},
        {"a sequence without steps", "templates/City1Tutorial.json",
         [](nlohmann::json& t) { component(t["object"], "_GamePlayTutorial")["Tutorials"][4]["tutorialSequence"] = nlohmann::json::array(); },
         "level 1: tutorial 4 has no steps"},
        {"an advancing object hidden at the lesson's level", "scenes/City1GamePlay.json",
         [](nlohmann::json& s) { component(sceneObject(s, "Tutorial"), "_GamePlayTutorial")["advancedBy"][0]["steps"][4] = "/Plates/P4"; },
         "level 1: \"BurgerCola\" (tutorial 0, asked by an object at start-up) step 4: /Plates/P4 advances it but is hidden"},
    };
    // A fresh copy per case keeps one case's fault out of the next one's report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentCopy content;
        content.edit(c.file, c.change);
        // Two levels are enough, as the expected reports name level 1 or 2.
        eng::ContentReport report = content.check(2);
        EXPECT_TRUE(mentions(report, c.reported)) << (report.errors.empty() ? "no problem reported" : report.errors[0]);
    }
}

TEST(LessonCheck, TheFirstLevelsAsTheyStandPass) {
    ContentCopy content;
    eng::ContentReport report = content.check(3);
    // Every problem becomes its own failure, so one run lists them all.
    for (const auto& e : report.errors) ADD_FAILURE() << e;
}

}  // namespace
