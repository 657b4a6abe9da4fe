// A small kitchen for the station tests: the fixture level's sound service and
// level controller, plus the plates, stations and tutorial a test adds as
// scene objects, loaded with the real loader and the real templates.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kitchen/game_play_tutorial.hpp"
#include "kitchen_play.hpp"
#include "level_fixture.hpp"
#include "platform/core/log.hpp"

namespace station_tests {

using nlohmann::json;

// A serving holder at x; the first plate of a dispenser also carries the plate item.
inline json plate(const std::string& name, float x, bool active = true, json extra = json::array()) {
    json components = {{{"type", "SpriteRenderer"}, {"sprite", "plate"}, {"sortingLayer", "Plates"}},
                       {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                       {{"type", "OrderManager"}, {"_gameManager", "/LevelController"}}};
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"active", active}, {"position", {x, 0, 0}}, {"components", components}};
}

inline json plateItem(std::vector<int> dishes) {
    return {{"type", "_IngredientDetail"}, {"id", 18}, {"Name", "ITEM_B_PLATES"}, {"Dishes", dishes}};
}

inline json group(const std::string& name, json children, json components = json::array()) {
    // `{one}` is a one-element list to gcc but a copy of `one` to clang.
    if (!children.is_array()) children = json::array({children});
    if (!components.is_array()) components = json::array({components});
    return {{"name", name}, {"components", components}, {"children", children}};
}

// A tutorial with one sequence of `steps` hint objects, sequence 0.
inline json tutorial(int steps) {
    json children = json::array();
    json sequence = json::array();
    for (int k = 0; k < steps; ++k) {
        children.push_back({{"name", "Step" + std::to_string(k)}, {"active", false}});
        sequence.push_back("/Tutorial/Step" + std::to_string(k));
    }
    return {{"name", "Tutorial"},
            {"components",
             {{{"type", "_GamePlayTutorial"},
               {"gameManager", "/LevelController"},
               {"Tutorials", {{{"tutorialSequence", sequence}}}}}}},
            {"children", children}};
}

struct Station {
    kitchen_tests::ConstantsGuard guard;
    eng::TestDriver d{testing_support::gameContent()};
    json scene = kitchen_tests::fixtureScene();
    fk::_GameManager* gm = nullptr;

    Station() {
        fk::MyConstants::CurrentWorld = "City1";
        fk::MyConstants::CurrentLevel = 5;
        fk::MyConstants::currentWorldLEevelCount = 5;
        for (int id = 1; id <= 27; ++id) fk::MyConstants::IngredientCount[id] = 0;
        d.engine().prefs().setFloat("Sound", 1);
        // Every level number a test picks is in the table.
        json& table = kitchen_tests::component(scene, "LevelTable", "customerOrderArray")["levels"];
        json first = table[0];
        while (table.size() < 40) table.push_back(first);
    }
    void add(json object) { scene["objects"].push_back(std::move(object)); }
    void load() {
        ASSERT_TRUE(d.engine().scenes().addSceneSource("Stations", scene.dump()));
        bool loaded = d.loadScene("Stations");
        for (const auto& e : d.engine().scenes().lastReport().errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded);
        gm = d.find("/LevelController")->get<fk::_GameManager>();
        if (eng::NullMixer* m = eng::nullMixer()) m->clearLog();
    }

    template <class T> T& get(const std::string& path) {
        eng::Object* o = d.find(path);
        EXPECT_NE(o, nullptr) << path;
        T* t = o ? o->get<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    fk::OrderManager& holder(const std::string& path) { return get<fk::OrderManager>(path); }
    bool holds(const std::string& path, int id) { return holder(path).SearchIngredient(id); }
    bool shown(const std::string& path) { return d.find(path)->activeInHierarchy(); }
    // Taps an object's behaviour directly (the tap area may lie under another).
    template <class T> void tap(const std::string& path) {
        get<T>(path).onTap();
        d.step();
    }

    // Shows the tutorial's sequence 0 under `key` (7 s after it is asked for).
    fk::_GamePlayTutorial& runTutorial(const std::string& key) {
        auto& t = get<fk::_GamePlayTutorial>("/Tutorial");
        t.CheckPref(key, 0);
        d.advance(7.5);
        EXPECT_TRUE(t._IsTutorialPhaseActive);
        EXPECT_EQ(t.currentPref, key);
        return t;
    }

    // Game seconds until `done`, stepping frames (at most `limit`).
    double timeUntil(const std::function<bool()>& done, double limit = 30) {
        double from = d.engine().time.time;
        d.stepUntil(done, static_cast<int>(limit * 60));
        return d.engine().time.time - from;
    }

    static int tapSounds() { return kitchen_tests::Kitchen::played("tick"); }
};

}  // namespace station_tests
