// One dish a customer can order: a small picture group shown in the order
// bubble, with its parts, its price and its experience points, and the rule by
// which a plate matches it.
#pragma once

#include <string>
#include <vector>

#include "kitchen/ingredient_detail.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class _ProductManager : public eng::Behaviour {
public:
    enum class ProductType { Drink = 0, Other = 1 };

    int xp = 0;
    std::vector<eng::Ref<_IngredientDetail>> Ingredients;
    std::vector<eng::Ref<eng::Image>> sp;  // one picture per part, in the order of Ingredients
    ProductType productType = ProductType::Drink;

    int Id() const { return ProductId; }
    void Id(int value) { ProductId = value; }
    int Price() const { return price; }
    void Price(int value) { price = value; }

    // The sum of the parts' coin values at their upgrade levels, counted from 0.
    void SetPrice();
    bool searchIngredient(KitchenItemId id) const;
    bool searchIngredient(const std::string& name) const;
    // A plate matches when it holds as many items as the dish has parts and
    // every item is, by id, one of the parts. Order and repeats do not count.
    bool MatchFood(const std::vector<eng::Ref<_IngredientDetail>>& product) const;
    bool MatchFood(const _ProductManager& product) const;

    void start() override;
    static void describe(eng::TypeBuilder<_ProductManager>& t);

private:
    int ProductId = 0;
    int price = 0;
};

}  // namespace fk
