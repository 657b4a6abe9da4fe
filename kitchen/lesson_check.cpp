/*
 * Starts each gameplay scene in a headless driver, once per level, and reports the lessons that
 * could not be shown or finished there. A first start at level 1 counts the levels and finds the
 * first one with a dessert customer; after that each level gets a driver of its own. The level is
 * handed to the scene through the static MyConstants values, so these are reset before each load
 * and again after the last level. Problems are gathered as text and logged only at the end.
 */
#include "kitchen/lesson_check.hpp"

#include <map>
#include <set>
#include <utility>

#include "kitchen/cooking_script.hpp"
#include "kitchen/customer_order_array.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/my_constants.hpp"

namespace fk {

namespace {

constexpr const char* SceneSuffix = "GamePlay";
// The world whose customers ask for the dessert lesson at their first wish.
constexpr const char* DessertLessonWorld = "City1";
constexpr float StartUpSeconds = 0.5f;  // the stations have started and shown what they show

struct Ask {
    std::string key;
    int id = 0;
    std::string by;  // who asks, for the message
};

// Checks one scene. levelCount has to run before checkLevel because it also sets
// firstDessertLevel_, and checkLevel has to go through the levels in rising order because
// firstSeen_ keeps code-asked lessons to the first level where they come up.
class SceneCheck {
public:
    SceneCheck(const eng::DriverOptions& options, const LessonCheckScene& scene)
        : options_(options), scene_(scene), file_("scenes/" + scene.scene + ".json") {}

    eng::ContentReport run() {
        int levels = levelCount();
        // lastLevel can only shorten the run: with 40 levels in the table, 10 checks levels 1 to
        // 10, while 0 or 60 checks all 40.
        if (scene_.lastLevel > 0 && scene_.lastLevel < levels) levels = scene_.lastLevel;
        for (int level = 1; level <= levels; ++level) checkLevel(level);
        MyConstants::reset();
        return report_;
    }

private:
    void error(int level, const std::string& text) {
        report_.errors.push_back(file_ + ": level " + std::to_string(level) + ": " + text);
    }

    // Loads the scene at a level on a fresh device and lets it start.
    bool startAt(eng::TestDriver& d, int level) {
        // World, level and cleared preferences are in place before the load, so objects that start
        // with the scene already find them. A lesson marked as seen by an earlier run would
        // otherwise not be asked for again.
        MyConstants::reset();
        MyConstants::CurrentWorld = scene_.world;
        MyConstants::CurrentLevel = level;
        MyConstants::currentWorldLEevelCount = level;
        MyConstants::TargetCoins = 100;
        d.engine().prefs().clear();
        if (!d.loadScene(scene_.scene)) return false;
        d.advance(StartUpSeconds);
        return true;
    }

    // Returns 0 when there is nothing to check, which makes the loop in run do nothing. A scene
    // that does not load or has no level table is an error; a scene without a tutorial is not.
    int levelCount() {
        eng::TestDriver d(options_);
        if (!startAt(d, 1)) {
            report_.errors.push_back(file_ + ": the scene does not load");
            return 0;
        }
        if (!_GamePlayTutorial::current()) return 0;  // no tutorial: no lessons to check
        customerOrderArray* table = customerOrderArray::_customerOrderArray.get();
        if (!table) {
            report_.errors.push_back(file_ + ": no level table");
            return 0;
        }
        // Levels count from 1 and the table from 0, so a dessert customer first found at index 4
        // gives level 5. Without one the value stays 0, which matches no level.
        for (size_t i = 0; i < table->levels.size(); ++i)
            for (const Customer& c : table->levels[i].customers)
                if (c.CupcakeOn && firstDessertLevel_ == 0) firstDessertLevel_ = static_cast<int>(i) + 1;
        return static_cast<int>(table->levels.size());
    }

    // Checks the shape of the whole tutorial, whether or not a lesson is asked for. An empty
    // advancedBy means the tutorial names no advancing objects, and the comparison of names with
    // steps is then left out.
    void checkSequences(const _GamePlayTutorial& t) {
        const bool guarded = !t.advancedBy.empty();
        if (t.advancedBy.size() > t.Tutorials.size())
            error(1, "advancedBy names " + std::to_string(t.advancedBy.size()) + " sequences, the tutorial has " +
                         std::to_string(t.Tutorials.size()));
        for (size_t id = 0; id < t.Tutorials.size(); ++id) {
            const auto& steps = t.Tutorials[id].tutorialSequence;
            if (steps.empty()) error(1, "tutorial " + std::to_string(id) + " has no steps");
            for (size_t s = 0; s < steps.size(); ++s)
                if (!steps[s]) error(1, "tutorial " + std::to_string(id) + " step " + std::to_string(s) + " is missing");
            // The size test comes first because advancedBy may be shorter than Tutorials; a
            // sequence past its end is reported as naming 0 objects. A sequence of 3 steps with 2
            // names is reported too.
            if (guarded && (id >= t.advancedBy.size() || t.advancedBy[id].steps.size() != steps.size()))
                error(1, "tutorial " + std::to_string(id) + " names " +
                             std::to_string(id < t.advancedBy.size() ? t.advancedBy[id].steps.size() : 0) +
                             " advancing objects for " + std::to_string(steps.size()) + " steps");
        }
    }

    // Checks one requested lesson. With showsHere false only its key, id and sequence are checked,
    // since the state of the scene at start-up says nothing about a lesson that does not show
    // there.
    void checkAsk(int level, const _GamePlayTutorial& t, const Ask& a, bool showsHere) {
        const std::string what = "\"" + a.key + "\" (tutorial " + std::to_string(a.id) + ", asked by " + a.by + ")";
        if (a.key.empty()) error(level, "a lesson asked with an empty key, tutorial " + std::to_string(a.id) + " by " + a.by);
        // Returns before the id is used as an index; a negative id would become a huge one in the
        // cast below.
        if (a.id < 0 || a.id >= static_cast<int>(t.Tutorials.size())) {
            error(level, what + ": the tutorial has no such sequence");
            return;
        }
        const auto& steps = t.Tutorials[static_cast<size_t>(a.id)].tutorialSequence;
        if (steps.empty()) {
            error(level, what + ": the sequence has no steps");
            return;
        }
        if (!showsHere || t.advancedBy.empty()) return;
        for (size_t s = 0; s < steps.size(); ++s) {
            const int step = static_cast<int>(s);
            // A timed step needs no object to move it on, so it cannot be held up by a missing or
            // hidden one.
            if (t.timedStep(a.id, step)) continue;
            eng::Object* advancer = t.advancerOf(a.id, step);
            if (!advancer)
                error(level, what + " step " + std::to_string(s) + ": no object advances it");
            else if (!advancer->activeInHierarchy())
                error(level, what + " step " + std::to_string(s) + ": " + advancer->path() + " advances it but is hidden");
        }
    }

    void checkLevel(int level) {
        eng::TestDriver d(options_);
        if (!startAt(d, level)) {
            error(level, "the scene does not load");
            return;
        }
        // A scene without a tutorial has no lessons (nothing can ask for one).
        _GamePlayTutorial* t = _GamePlayTutorial::current();
        if (!t) return;
        // The sequences are checked at one level only, so that a fault in them is reported once
        // and not again for each level.
        if (level == 1) checkSequences(*t);

        std::vector<Ask> asks;
        for (const LessonAsk& a : t->asks()) asks.push_back({a.key, a.id, "an object at start-up"});
        // The lessons the level code asks for during play.
        for (_TapIngredientsRaw* box : eng::findAll<_TapIngredientsRaw>()) {
            // A box hidden at this level is left out, together with the burn lesson of its slot.
            if (!box->object().activeInHierarchy()) continue;
            eng::Object* item = box->Ingredient.get();
            _CookingScript* slot = item ? item->get<_CookingScript>() : nullptr;
            if (slot && slot->asksBurnLesson()) asks.push_back({"BurnTutorial", slot->burnId, box->object().path() + "'s burnt part"});
        }
        if (scene_.world == DessertLessonWorld && level == firstDessertLevel_)
            asks.push_back({"CTutorial", 10, "the first dessert wish"});
        if (level == 1) asks.push_back({"LevelUpPopup", 7, "the level-up pop-up"});

        for (const Ask& a : asks) {
            // A lesson the code asks for is checked where it first can show; the
            // level-up lesson never shows (it is asked over the result).
            const bool codeAsk = a.key == "BurnTutorial" || a.key == "CTutorial" || a.key == "LevelUpPopup";
            // insert gives false for a pair already met, so a later level skips it. The id is part
            // of the pair: the same key asked with another id is still checked.
            if (codeAsk && !firstSeen_.insert({a.key, a.id}).second) continue;
            checkAsk(level, *t, a, a.key != "LevelUpPopup");
        }
    }

    eng::DriverOptions options_;
    LessonCheckScene scene_;
    std::string file_;
    int firstDessertLevel_ = 0;
    std::set<std::pair<std::string, int>> firstSeen_;
    eng::ContentReport report_;
};

}  // namespace

std::vector<LessonCheckScene> gameplayScenes(eng::SceneManager& scenes) {
    std::vector<LessonCheckScene> out;
    const std::string suffix = SceneSuffix;
    // The strict size test leaves out a scene called just "GamePlay", which would give an empty
    // world name. "City1GamePlay" has 13 characters, 8 of them the suffix, so the first 5 give
    // "City1".
    for (const std::string& name : scenes.sceneNames())
        if (name.size() > suffix.size() && name.ends_with(suffix))
            out.push_back({name, name.substr(0, name.size() - suffix.size())});
    return out;
}

eng::ContentReport checkLessons(const eng::DriverOptions& options, const LessonCheckScene& scene) {
    return SceneCheck(options, scene).run();
}

eng::ContentReport checkAllLessons(const eng::DriverOptions& options) {
    std::vector<LessonCheckScene> scenes;
    {
        // This driver serves only to list the scenes; the block ends its life before the checks
        // start drivers of their own.
        eng::TestDriver d(options);
        scenes = gameplayScenes(d.engine().scenes());
    }
    eng::ContentReport all;
    {
        // The levels' own warnings (missing language tables and the like) are not the check's.
        eng::LogCapture quiet;
        for (const LessonCheckScene& s : scenes) {
            eng::ContentReport r = checkLessons(options, s);
            all.errors.insert(all.errors.end(), r.errors.begin(), r.errors.end());
        }
    }
    // Logged after the capture has gone out of scope, so that the check's own errors reach the
    // log.
    for (const auto& e : all.errors) eng::logError(e);
    return all;
}

}  // namespace fk
