// A world's gameplay scene loaded at a chosen level, with helpers that wait for
// a seated customer and put items on a holder the way a station does.
#pragma once

#include <string>

#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/order_manager.hpp"
#include "level_fixture.hpp"
#include "platform/core/engine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "state/loading.hpp"
#include "state/my_constants.hpp"

namespace kitchen_tests {

// The loading overlay that a run brings from its first scene and keeps: scene
// changes through the UI hub pass through it.
inline fk::loading& keepLoadingOverlay() {
    if (fk::loading* kept = fk::loading::_loading.get()) return *kept;
    eng::Object* root = eng::createObject("Loading");
    eng::createObject("Cover", root)->setActive(false);
    return *root->add<fk::loading>();
}

struct WorldLevel {
    ConstantsGuard guard;
    eng::TestDriver d{testing_support::gameContent()};
    fk::_GameManager* gm = nullptr;

    // Sets the level hand-over; load() then loads the world's scene.
    WorldLevel(const std::string& world, int level, int extraClients = 0, int target = 100) {
        fk::MyConstants::CurrentWorld = world;
        fk::MyConstants::CurrentLevel = level;
        fk::MyConstants::currentWorldLEevelCount = level;
        fk::MyConstants::TargetCoins = target;
        fk::MyConstants::ExtraClient = extraClients;
    }
    void load(const std::string& scene) {
        EXPECT_TRUE(d.loadScene(scene));
        gm = &levelController(d);
    }

    // Waits for the next customer to sit down (bubble open).
    fk::_CustomerOrderController& nextSeated(double limit = 60) {
        size_t before = gm->Activecustomers.size();
        EXPECT_TRUE(d.stepUntil([&] { return gm->Activecustomers.size() > before; },
                                static_cast<int>(limit * 60)));
        fk::_CustomerOrderController& c = *gm->Activecustomers.back();
        d.advance(0.4);
        return c;
    }

    float fill(const fk::_CustomerOrderController& c) { return c.bar->get<eng::Image>()->fillAmount; }

    fk::OrderManager& holder(const std::string& path) { return *d.find(path)->get<fk::OrderManager>(); }

    // A copy of an item template put on a holder, as a station does.
    void put(const std::string& holderPath, const std::string& item) {
        eng::Object* on = d.find(holderPath);
        auto& plate = *on->get<fk::OrderManager>();
        eng::Object* copy = eng::instantiate(*d.engine().scenes().templateRoot(item), on);
        ASSERT_TRUE(plate.AddIngredient(copy->get<fk::_IngredientDetail>()));
        plate.isEmpty = false;
    }

    // Every part of the customer's first dish on the holder.
    void putFirstDish(const std::string& holderPath, const fk::_CustomerOrderController& c) {
        ASSERT_TRUE(c.order);
        for (const auto& part : c.order->orders[0]->Ingredients) put(holderPath, part->object().name());
    }

    std::string text(const std::string& path) { return d.find(path)->get<eng::Text>()->text; }

};

// The Stadium Snacks' lessons of the levels the shared world tests play (the
// caps at 7, the nachos at 9) have been seen, so none freezes the level.
inline void stadiumLessonsSeen(eng::TestDriver& d) {
    for (const char* key : {"S_Cap", "S_Nachos"}) d.engine().prefs().setInt(key, 1);
}

// One ordinary customer seated in a world's level once play has opened, with
// 40 seconds of patience, none used, and no one else coming.
struct SeatedCustomer {
    WorldLevel l;
    fk::_CustomerOrderController* c = nullptr;
    SeatedCustomer(const char* world, const char* scene, int level = 9) : l(world, level) {
        stadiumLessonsSeen(l.d);
        l.d.engine().prefs().setInt("K_Strawberry", 1);  // the bakery's level-9 lesson has been seen
        l.load(scene);
        l.d.advance(4.0);
        l.gm->customers = {l.gm->CustomersPrefab[1]};
        c = &l.nextSeated();
        l.gm->cancelInvoke("AddCustomer");
        c->CustomerPatience = 40;
        c->setPatienceUsed(0);
        c->bar->get<eng::Image>()->fillAmount = 1;
    }
};

}  // namespace kitchen_tests
