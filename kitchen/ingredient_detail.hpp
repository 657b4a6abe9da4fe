// One kitchen item: a part that goes on a plate or the product of a station,
// with its coin value, station time, station count and look per upgrade level.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kitchen/kitchen_item_id.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"

namespace fk {

class _IngredientDetail : public eng::Behaviour {
public:
    std::string Name;  // a key of the language table
    std::vector<int> CoinsGet;
    std::vector<int> Timer;
    std::vector<int> Dishes;
    std::vector<eng::Sprite> gpImgs;
    int UnlockAt = 0;
    bool DontSetImage = false;
    bool isspecial = false;  // a special machine of the kitchen store (the burn-proof grill)

    KitchenItemId Id() const { return id; }
    void Id(KitchenItemId value) { id = value; }

    // The item's level in the upgrade table (0, logged, for an id it lacks).
    int upgradeLevel() const;
    // The upgrade level as an index into a per-level array of `entries`
    // entries: a level past the last entry is clamped to it (and logged).
    size_t levelIndex(size_t entries, const char* array) const;
    // The coins the item is worth at its upgrade level (0 without values).
    int coinsNow() const;
    // The item's picture at its upgrade level (empty without pictures).
    eng::Sprite pictureNow() const;

    void start() override;
    static void describe(eng::TypeBuilder<_IngredientDetail>& t);

private:
    KitchenItemId id = 0;
};

}  // namespace fk
