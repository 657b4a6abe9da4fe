/*
 * Defines the shared game state with its starting values and can put it back to them. The three
 * upgrade tables start with an entry for each id, so find() succeeds for an id in range before a
 * store has filled anything in.
 */
#include "state/my_constants.hpp"

#include "state/save_folder.hpp"

namespace fk {

namespace {

// Ids run from 1 to lastId inclusive: table(27, 0) holds 1 to 27, and id 0 is not found.
template <class V> std::map<int, V> table(int lastId, V value) {
    std::map<int, V> out;
    for (int id = 1; id <= lastId; ++id) out.emplace(id, value);
    return out;
}

}  // namespace

std::string MyConstants::CurrentWorld;
int MyConstants::CurrentLevel = 0;
int MyConstants::TargetCoins = 0;
int MyConstants::TargetCustomers = 0;
int MyConstants::TargetTime = 0;
int MyConstants::currentWorldLEevelCount = 0;
int MyConstants::TipAmount = 0;
float MyConstants::customerPatience = 0;
int MyConstants::ExtraClient = 0;
float MyConstants::TipTime = 0;
std::string MyConstants::message;
std::map<int, int> MyConstants::IngredientCount = table(27, 0);
std::map<int, bool> MyConstants::DirtyIngredients = table(27, false);
std::map<int, int> MyConstants::InteriorIngredientCount = table(26, 0);

std::string MyConstants::pathForDocumentsFile(const std::string& filename) {
    return (SaveFolder::current() / filename).string();
}

void MyConstants::reset() {
    CurrentWorld.clear();
    CurrentLevel = 0;
    TargetCoins = 0;
    TargetCustomers = 0;
    TargetTime = 0;
    currentWorldLEevelCount = 0;
    TipAmount = 0;
    customerPatience = 0;
    ExtraClient = 0;
    TipTime = 0;
    message.clear();
    // The whole map is replaced, so keep no iterators or references into the tables across a
    // reset.
    IngredientCount = table(27, 0);
    DirtyIngredients = table(27, false);
    InteriorIngredientCount = table(26, 0);
}

}  // namespace fk
