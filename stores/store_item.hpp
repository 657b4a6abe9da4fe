// One entry of a kitchen store's list, filled in by the designers, one per
// item button and in the buttons' order: the item at list position i is the
// kitchen item with id i + 1. The arrays by level hold one entry per upgrade
// level (entry n buys level n + 1); StoreImgs holds one more (the look at
// level n).
#pragma once

#include <string>
#include <vector>

#include "kitchen/ingredient_detail.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

struct StoreItem {
    // What the next level improves; the detail panel shows before and after by it.
    enum class SequenceType { Time = 0, Coins = 1, DishTime = 2, Dish = 3, CoinDish = 4, Special = 5 };
    // The tab the item is listed under.
    enum class ItemType { Food = 0, Appliances = 1, other = 2 };

    eng::Ref<_IngredientDetail> prefabObj;
    std::vector<eng::Ref<eng::Object>> ticks;  // tick i shows once the level is above i
    std::vector<int> RewardedXp;
    std::vector<int> RequiredGems;  // -1: no gem price
    std::vector<eng::Sprite> StoreImgs;
    std::vector<SequenceType> SequenceUpdateType;
    std::vector<int> upgradeCost;
    int TotalUpdates = 0;
    std::vector<std::string> upgrade1TaskId;
    std::vector<std::string> upgrade3TaskId;
    std::vector<std::string> upgrade2TaskId;
    bool seen = false;
    eng::Ref<eng::Image> newImg;
    eng::Ref<eng::Image> recommend;
    eng::Ref<eng::Image> lockImg;
    int ScrollPos = 0;
    eng::Ref<eng::Text> unlocksat;
    ItemType itemType = ItemType::Food;

    static void describe(eng::FieldList<StoreItem>& f);
};

}  // namespace fk
