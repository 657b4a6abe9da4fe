// Helpers of the kitchen tests and scenarios around the fixture level in
// content/scenes/LevelFixture.json: variants of its level table, a stand-in for
// the world's start-up, which is not in the game yet (fill the pool, count the
// customers, open play 4 s later), and shortcuts that serve a customer or send
// it away at once where a test is about the level controller, not the customer.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "kitchen/customer_order_array.hpp"
#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/holder_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "state/my_constants.hpp"
#include "support/engine_test.hpp"

namespace kitchen_tests {

struct ConstantsGuard {
    ConstantsGuard() { fk::MyConstants::reset(); }
    ~ConstantsGuard() { fk::MyConstants::reset(); }
};

inline nlohmann::json fixtureScene() {
    std::ifstream in(std::string(FK_SOURCE_CONTENT_DIR) + "/scenes/LevelFixture.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

inline nlohmann::json& component(nlohmann::json& scene, const std::string& object, const std::string& type) {
    for (auto& o : scene["objects"])
        if (o["name"] == object)
            for (auto& c : o["components"])
                if (c["type"] == type) return c;
    throw std::runtime_error("no " + type + " on " + object);
}

// The fixture with its level table repeated to `levels` entries (all of the
// given difficulty when one is given), registered under `name`.
inline std::string addFixtureVariant(eng::TestDriver& d, const std::string& name, int levels, int difficulty = -1,
                                     int delay = 0) {
    nlohmann::json scene = fixtureScene();
    nlohmann::json& table = component(scene, "LevelTable", "customerOrderArray")["levels"];
    nlohmann::json base = table;
    while (static_cast<int>(table.size()) < levels) table.push_back(base[table.size() % base.size()]);
    if (difficulty >= 0)
        for (auto& level : table) level["difficulty"] = difficulty;
    component(scene, "LevelController", "_GameManager")["delay"] = delay;
    d.engine().scenes().addSceneSource(name, scene.dump());
    return name;
}

inline fk::_GameManager& levelController(eng::TestDriver& d) {
    return *d.find("/LevelController")->get<fk::_GameManager>();
}

inline int entriesOfCurrentLevel() {
    return static_cast<int>(fk::customerOrderArray::_customerOrderArray->currentLevel()->customers.size());
}

// What a world's start-up does before play opens.
inline void prepareLevel(fk::_GameManager& gm) {
    gm.customers = gm.CustomersPrefab;
    gm.noOfCustomer = entriesOfCurrentLevel() + fk::MyConstants::ExtraClient;
    gm.TargetCoins = fk::MyConstants::TargetCoins;
    gm.invoke("StartGame", 4);
}

// The customers on the seats, in seat order, whether walking in, seated or
// walking out.
inline std::vector<fk::_CustomerOrderController*> seated(fk::_GameManager& gm) {
    std::vector<fk::_CustomerOrderController*> out;
    for (auto& seat : gm.Holders)
        for (size_t i = 0; seat && i < seat->childCount(); ++i)
            if (auto* c = seat->child(i)->get<fk::_CustomerOrderController>(); c && !seat->child(i)->destroyPending())
                out.push_back(c);
    return out;
}

inline fk::_CustomerOrderController* onSeat(fk::_GameManager& gm, int seat) {
    for (auto* c : seated(gm))
        if (c->slotNo == seat) return c;
    return nullptr;
}

// A customer walking out: counted as leaving, its seat free (for a served one,
// once its coin is collected), its template back in the pool, and the end of the
// level when it was the last one.
inline void leaveSeat(fk::_GameManager& gm, fk::_CustomerOrderController& customer) {
    ++gm.customerLeave;
    gm.Holders[static_cast<size_t>(customer.slotNo)]->get<fk::HolderScript>()->isFull = false;
    std::erase_if(gm.Activecustomers, [&](auto& c) { return c.get() == &customer; });
    if (customer.fromPool && customer.id >= 0 && customer.id < static_cast<int>(gm.CustomersPrefab.size()))
        gm.customers.push_back(gm.CustomersPrefab[static_cast<size_t>(customer.id)]);
    eng::destroy(&customer.object());
    if (gm.customerLeft == 0 && gm.customerLeave == gm.noOfCustomer && !gm.EndGame) gm.TimeUP();
}

// A seated customer served its whole order (experience per dish, one per part,
// and the served count), then walking out.
inline void serveAndLeave(fk::_GameManager& gm, fk::_CustomerOrderController& customer) {
    if (customer.order)
        for (auto& dish : customer.order->orders) gm.UpdateXp(static_cast<int>(dish->Ingredients.size()));
    gm.AfterCustomerServed();
    leaveSeat(gm, customer);
}

}  // namespace kitchen_tests
