// Run-wide game state that every scene shares: the world and level being
// played, the level's targets, the kitchen and interior upgrade tables, the
// customer bonuses of the interior store and the one-shot message from one
// scene to the next. None of it is saved; the stores and the level selection
// refill it.
#pragma once

#include <map>
#include <string>

namespace fk {

struct MyConstants {
    static std::string CurrentWorld;
    static int CurrentLevel;
    static int TargetCoins;
    static int TargetCustomers;
    static int TargetTime;
    static int currentWorldLEevelCount;
    static int TipAmount;
    static float customerPatience;
    static int ExtraClient;
    static float TipTime;
    static std::string message;

    // The key sets are fixed when the process starts (kitchen items and their
    // unseen flags 1 to 27, interior items 1 to 26); only the values change, so
    // look ids up with find(), never with operator[].
    static std::map<int, int> IngredientCount;
    static std::map<int, bool> DirtyIngredients;
    static std::map<int, int> InteriorIngredientCount;

    // Full path of a save file in this run's save folder.
    static std::string pathForDocumentsFile(const std::string& filename);

    // Back to the values of a fresh process (tests start from here).
    static void reset();
};

}  // namespace fk
