/*
 * Turns an item's upgrade level into the values other kitchen code uses. The level comes from the
 * shared upgrade table by item id, is limited to the length of a per-level array, and then picks
 * the coin value or the picture. Missing data is logged or answered with a neutral value, so an
 * incomplete item does not stop the level.
 */
#include "kitchen/ingredient_detail.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "state/my_constants.hpp"

namespace fk {

int _IngredientDetail::upgradeLevel() const {
    auto it = MyConstants::IngredientCount.find(id);
    if (it != MyConstants::IngredientCount.end()) return it->second;
    eng::logWarning(object().path(), ": kitchen item ", id, " has no upgrade level; using 0");
    return 0;
}

// Raises a negative level to 0. With 3 entries, level 1 gives 1 and level 5 gives 2. With 0
// entries the level comes back unlimited, so a caller has to rule out an empty array before
// indexing with it.
size_t _IngredientDetail::levelIndex(size_t entries, const char* array) const {
    int level = std::max(upgradeLevel(), 0);
    if (entries == 0 || static_cast<size_t>(level) < entries) return static_cast<size_t>(level);
    eng::logWarning(object().path(), ": upgrade level ", level, " of kitchen item ", id, " is past the last entry of ",
                    array, "; using entry ", entries - 1);
    return entries - 1;
}

int _IngredientDetail::coinsNow() const {
    if (CoinsGet.empty()) {
        eng::logWarning(object().path(), ": kitchen item ", id, " has no CoinsGet values; worth 0");
        return 0;
    }
    return CoinsGet[levelIndex(CoinsGet.size(), "CoinsGet")];
}

eng::Sprite _IngredientDetail::pictureNow() const {
    if (gpImgs.empty()) return {};
    return gpImgs[levelIndex(gpImgs.size(), "gpImgs")];
}

void _IngredientDetail::start() {
    if (gpImgs.empty() || DontSetImage) return;
    if (auto* holder = object().get<eng::SpriteHolder>()) holder->setSprite(pictureNow());
}

void _IngredientDetail::describe(eng::TypeBuilder<_IngredientDetail>& t) {
    t.field("id", &_IngredientDetail::id);
    t.field("Name", &_IngredientDetail::Name);
    t.field("CoinsGet", &_IngredientDetail::CoinsGet);
    t.field("Timer", &_IngredientDetail::Timer);
    t.field("Dishes", &_IngredientDetail::Dishes);
    t.field("gpImgs", &_IngredientDetail::gpImgs);
    t.field("UnlockAt", &_IngredientDetail::UnlockAt);
    t.field("DontSetImage", &_IngredientDetail::DontSetImage);
    t.field("isspecial", &_IngredientDetail::isspecial);
}

}  // namespace fk
