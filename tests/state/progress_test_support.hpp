// Helpers of the progress tests: the sample screen with the wallet, the world
// records and the achievements canvas from the real content, and readers of
// the save files as they are on disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/xml_document.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/selection_files_controller.hpp"
#include "state/task_filling.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"
#include "state_test_support.hpp"

namespace progress_tests {

inline constexpr const char* Scene = "ProgressSample";

// Loads the sample screen; every progress object has started when it returns.
inline void loadScreen(eng::TestDriver& d) {
    ASSERT_TRUE(d.loadScene(Scene));
    d.step(2);
}

inline fk::AchivementController& achievements() {
    fk::AchivementController* list = fk::AchivementController::_achivementController.get();
    if (!list) throw std::runtime_error("no achievement list");
    return *list;
}

inline fk::_TaskManager& tasks() {
    fk::_TaskManager* list = fk::_TaskManager::_taskManager.get();
    if (!list) throw std::runtime_error("no task list");
    return *list;
}

inline fk::SelectionFilesController& worlds() {
    fk::SelectionFilesController* list = fk::SelectionFilesController::_selectionfilecontroller.get();
    if (!list) throw std::runtime_error("no world status list");
    return *list;
}

inline fk::CurrencyController& wallet() {
    fk::CurrencyController* w = fk::CurrencyController::_currencyController.get();
    if (!w) throw std::runtime_error("no wallet");
    return *w;
}

// The world's tasks shown, as a world pick on the globe loads them.
inline void pickWorld(const std::string& world) {
    fk::MyConstants::CurrentWorld = world;
    tasks().LoadDetails();
}

inline eng::XmlDocument readXml(const std::filesystem::path& file) {
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(file);
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) throw std::runtime_error("cannot read " + file.string());
    return std::move(loaded.document);
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// An element's text child, or an attribute when `attribute` is given.
inline std::string textOf(pugi::xml_node node, const char* child) { return node.child(child).text().as_string(); }

// The achievement record of `id` in "Achivements.dat" as it is on disk.
struct AchievementRecord {
    bool found = false;
    bool hasClaimed = false;
    bool completed = false;
    int count = 0;
};

inline AchievementRecord achievementOnDisk(const std::filesystem::path& folder, int id) {
    eng::XmlDocument doc = readXml(folder / "Achivements.dat");
    pugi::xml_node r = eng::XmlDocument::childByAttribute(doc.root(), "Task", "id", std::to_string(id));
    if (!r) return {};
    return {true, textOf(r, "HasClaimed") == "True", textOf(r, "Completed") == "True", std::stoi(textOf(r, "CurrentCount"))};
}

// The counter of a task in "Task.dat" as it is on disk (-1: no such record).
inline int taskCountOnDisk(const std::filesystem::path& folder, const std::string& world, const std::string& id) {
    eng::XmlDocument doc = readXml(folder / "Task.dat");
    pugi::xml_node w = eng::XmlDocument::childByAttribute(doc.root(), "GamePlay", "name", world);
    pugi::xml_node t = w ? eng::XmlDocument::childByAttribute(w, "Task", "id", id) : pugi::xml_node();
    return t ? std::stoi(textOf(t, "CurrentCount")) : -1;
}

}  // namespace progress_tests
