/*
 * Prices a dish from its parts, shows their pictures and compares the dish with a list of items or
 * another dish. Price and pictures are read from the parts when start runs; SetPrice can later
 * refresh the price alone.
 */
#include "kitchen/product_manager.hpp"

#include "platform/core/log.hpp"

namespace fk {

// Adds up from zero on each call, so repeated calls do not pile up; missing parts count nothing.
void _ProductManager::SetPrice() {
    price = 0;
    for (const auto& part : Ingredients)
        if (part) price += part->coinsNow();
}

bool _ProductManager::searchIngredient(KitchenItemId id) const {
    for (const auto& part : Ingredients)
        if (part && part->Id() == id) return true;
    return false;
}

bool _ProductManager::searchIngredient(const std::string& name) const {
    for (const auto& part : Ingredients)
        if (part && part->Name == name) return true;
    return false;
}

// Sizes must agree and each item's id must occur in the dish; the order of the items plays no
// part. A missing item fails the match, while two empty lists match.
bool _ProductManager::MatchFood(const std::vector<eng::Ref<_IngredientDetail>>& product) const {
    if (Ingredients.size() != product.size()) return false;
    for (const auto& item : product)
        if (!item || !searchIngredient(item->Id())) return false;
    return true;
}

bool _ProductManager::MatchFood(const _ProductManager& product) const {
    if (Ingredients.size() != product.Ingredients.size()) return false;
    for (const auto& part : Ingredients)
        if (!part || !product.searchIngredient(part->Id())) return false;
    return true;
}

void _ProductManager::start() {
    // A copied template carries the price of its source; start from 0 so no
    // dish is priced twice.
    price = 0;
    xp = 0;
    for (size_t i = 0; i < Ingredients.size(); ++i) {
        const _IngredientDetail* part = Ingredients[i].get();
        if (!part) {
            eng::logWarning(object().path(), ": part ", i, " of the dish is missing");
            continue;
        }
        price += part->coinsNow();
        // Pictures pair with parts by index, and a dish may have fewer pictures than parts.
        if (i < sp.size() && sp[i]) {
            sp[i]->setSprite(part->pictureNow());
            sp[i]->SetNativeSize();
        }
        // One point for each part present: three parts with one missing give 2.
        xp += 1;
    }
}

void _ProductManager::describe(eng::TypeBuilder<_ProductManager>& t) {
    t.field("ProductId", &_ProductManager::ProductId);
    t.field("price", &_ProductManager::price);
    t.field("xp", &_ProductManager::xp);
    t.field("Ingredients", &_ProductManager::Ingredients);
    t.field("sp", &_ProductManager::sp);
    t.field("productType", &_ProductManager::productType);
}

}  // namespace fk
