// What a world's kitchen items do in its real scene, one row per item: the
// station that shows it and a figure of what the station does (coins a part is
// worth, holders shown, slots and seconds of a batch), to compare the figure
// with every item at level 0 and at its top.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kitchen/ingredient_detail.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "kitchen/world_level.hpp"

namespace kitchen_tests::item_rows {

struct Row {
    int id;
    const char* station;  // shown at level 40
    std::function<double(WorldLevel&)> does;
};

inline double coins(WorldLevel& l, const std::string& part) {
    return l.d.engine().scenes().templateRoot(part)->get<fk::_IngredientDetail>()->coinsNow();
}
inline double shownCount(WorldLevel& l, const std::string& prefix, int n) {
    int shown = 0;
    for (int k = 1; k <= n; ++k) shown += l.d.active(prefix + std::to_string(k));
    return shown;
}
// The seconds of a station's slot at its item's upgrade level.
inline double slotTime(WorldLevel& l, const std::string& slot) {
    auto* item = l.d.find(slot)->get<fk::_IngredientDetail>();
    return item->Timer[item->levelIndex(item->Timer.size(), "Timer")];
}
inline double batch(WorldLevel& l, const std::string& machine) {
    auto& m = *l.d.find(machine)->get<fk::_TapMachineScript>();
    return m.slots * 1000 + m.totalCookingTime;
}
// The coins of a world's part template ("BurgerItem", "SportsItem") by id.
inline std::function<double(WorldLevel&)> part(const std::string& world, int id) {
    return [world, id](WorldLevel& l) { return coins(l, world + std::to_string(id)); };
}

// What every row's station does in the loaded scene; each station must be shown.
inline std::map<int, double> measure(WorldLevel& l, const std::vector<Row>& rows) {
    std::map<int, double> out;
    for (const Row& row : rows) {
        EXPECT_TRUE(l.d.active(row.station)) << "item " << row.id << ": " << row.station << " in play";
        out[row.id] = row.does(l);
    }
    return out;
}

}  // namespace kitchen_tests::item_rows
