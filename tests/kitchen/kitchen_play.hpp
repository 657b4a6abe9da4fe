// A level of the fixture kitchen played with its real customers, plates and
// coins: a level table made of the orders a test names, items put on holders the
// way a station puts them, and the run-wide parts that the fixture scene does
// not hold (the UI hub, an achievement list) added where a test needs them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kitchen/coin_tap.hpp"
#include "kitchen/order_manager.hpp"
#include "level_fixture.hpp"
#include "platform/sound/mixer.hpp"
#include "platform/storage/prefs.hpp"
#include "state/achivement_controller.hpp"
#include "state/register_ui_hub.hpp"
#include "state/ui_controller.hpp"

namespace kitchen_tests {

using Orders = std::vector<std::vector<std::string>>;  // per customer entry, its dish templates
using OrderList = std::initializer_list<std::vector<std::string>>;

// The fixture with every level of its table (twelve of them) made of these
// customer entries, registered under `name`.
inline std::string addOrdersVariant(eng::TestDriver& d, const std::string& name, const Orders& entries,
                                    int difficulty = 3) {
    nlohmann::json scene = fixtureScene();
    nlohmann::json level = nlohmann::json::object();
    level["difficulty"] = difficulty;
    level["bonus"] = 0;
    level["customers"] = nlohmann::json::array();
    for (const auto& dishes : entries) {
        nlohmann::json entry = {{"orders", nlohmann::json::array()}, {"CupcakeOn", false}, {"Direction", 0}};
        for (const auto& dish : dishes) entry["orders"].push_back("template:" + dish);
        level["customers"].push_back(entry);
    }
    nlohmann::json& levels = component(scene, "LevelTable", "customerOrderArray")["levels"];
    levels = nlohmann::json::array();
    for (int i = 0; i < 12; ++i) levels.push_back(level);
    d.engine().scenes().addSceneSource(name, scene.dump());
    return name;
}

struct Kitchen {
    ConstantsGuard guard;
    eng::TestDriver d{testing_support::gameContent()};
    fk::_GameManager* gm = nullptr;

    explicit Kitchen(OrderList entries, int target = 100, int level = 1, int difficulty = 3) {
        fk::MyConstants::CurrentWorld = "City1";
        fk::MyConstants::CurrentLevel = level;
        fk::MyConstants::currentWorldLEevelCount = 12;
        fk::MyConstants::TargetCoins = target;
        d.engine().prefs().setFloat("Sound", 1);
        addOrdersVariant(d, "Kitchen", Orders(entries), difficulty);
        EXPECT_TRUE(d.loadScene("Kitchen"));
        gm = &levelController(d);
        if (eng::NullMixer* m = eng::nullMixer()) m->clearLog();
    }

    // Opens play as the world's start-up would; the first customer comes 1 s later.
    void open() {
        prepareLevel(*gm);
        d.advance(4.0);
    }
    // Only this ordinary template comes.
    void onlyTemplate(int id) { gm->customers = {gm->CustomersPrefab[static_cast<size_t>(id)]}; }

    // The next customer to reach its seat, once its bubble has opened.
    fk::_CustomerOrderController& nextSeated() {
        size_t before = gm->Activecustomers.size();
        EXPECT_TRUE(d.stepUntil([&] { return gm->Activecustomers.size() > before; }, 60 * 60));
        fk::_CustomerOrderController& c = *gm->Activecustomers.back();
        d.advance(0.4);
        return c;
    }

    fk::OrderManager& holder(const std::string& path) { return *d.find(path)->get<fk::OrderManager>(); }

    // A copy of an item template made a child of the holder and put on it, as a
    // station does; nullptr when the holder refused it.
    fk::_IngredientDetail* put(const std::string& holderPath, const std::string& item) {
        eng::Object* source = d.engine().scenes().templateRoot(item);
        eng::Object* on = d.find(holderPath);
        fk::OrderManager& plate = *on->get<fk::OrderManager>();
        eng::Object* copy = eng::instantiate(*source, on);
        copy->setLocalPosition({0, 0.1f * static_cast<float>(plate.Ingredients.size()), 0});
        auto* detail = copy->get<fk::_IngredientDetail>();
        if (!plate.AddIngredient(detail)) return nullptr;
        plate.isEmpty = false;
        return detail;
    }

    // The coin lying on a seat.
    eng::Object* coinOn(int seat) {
        eng::Object* s = gm->Holders[static_cast<size_t>(seat)].get();
        for (size_t i = 0; i < s->childCount(); ++i)
            if (s->child(i)->name() == "coins 2(Clone)" && !s->child(i)->destroyPending()) return s->child(i);
        return nullptr;
    }
    bool seatFull(int seat) { return gm->Holders[static_cast<size_t>(seat)]->get<fk::HolderScript>()->isFull; }

    std::string text(const std::string& path) { return d.find(path)->get<eng::Text>()->text; }

    // Clips asked for since the level loaded, in order.
    static std::vector<std::string> sounds() {
        std::vector<std::string> out;
        if (!eng::nullMixer()) return out;
        for (const auto& e : eng::nullMixer()->log())
            if (e.kind == eng::SoundLogEntry::Kind::Play || e.kind == eng::SoundLogEntry::Kind::OneShot)
                out.push_back(e.clip);
        return out;
    }
    static int played(const std::string& clip) {
        auto all = sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), clip));
    }
};

// The UI hub of the scene, for its pause flag: the scene's own when it has
// one (a second hub would remove itself), else a new one.
inline fk::UIcontroller& addUiHub() {
    if (fk::UIcontroller* hub = fk::UIcontroller::_uiController.get()) return *hub;
    fk::registerUiHubTypes();
    return *eng::createObject("UIController")->add<fk::UIcontroller>();
}

// An achievement list with one open row per id, as the run's kept list holds
// them; it reads its file on the next frame.
inline fk::AchivementController& addAchievementList(const std::vector<int>& ids) {
    eng::Object* root = eng::createObject("Achievements");
    eng::Object* rows = eng::createObject("Rows", root);
    for (int id : ids) {
        auto* row = eng::createObject("Row" + std::to_string(id), rows)->add<fk::AchivementDetail>();
        row->id = id;
        row->totalcount = 1000;
    }
    auto* list = root->add<fk::AchivementController>();
    list->contents = rows;
    return *list;
}

inline int achievementCount(fk::AchivementController& list, int id) {
    auto it = list.achivement.find(id);
    return it != list.achivement.end() && it->second ? it->second->currentcount : -1;
}

}  // namespace kitchen_tests
