// The lesson check of the content check: no in-level lesson can freeze a level.
// Each gameplay scene ("<world>GamePlay") is played at the start of every level
// of its table as a new player meets it (fresh preferences, the level newest,
// no upgrades), and every lesson asked for there must be one the tutorial has:
// its id indexes `Tutorials`, its key is not empty, its sequence has steps,
// and each step names an object that advances it which exists and is shown at
// that level. The lessons the level code asks for during play (a burnt part,
// a dessert wish, the level-up pop-up) are checked at the first level they can
// come up.
#pragma once

#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/headless/test_driver.hpp"

namespace fk {

struct LessonCheckScene {
    std::string scene;  // e.g. "City1GamePlay"
    std::string world;  // e.g. "City1"
    int lastLevel = 0;  // checks levels 1 to this one; 0: every level of the table
};

// The gameplay scenes of the content folder.
std::vector<LessonCheckScene> gameplayScenes(eng::SceneManager& scenes);

// Checks one gameplay scene on a driver of its own (its save folder is thrown away).
eng::ContentReport checkLessons(const eng::DriverOptions& options, const LessonCheckScene& scene);

// Every gameplay scene of the content folder; problems are logged and returned.
eng::ContentReport checkAllLessons(const eng::DriverOptions& options);

}  // namespace fk
