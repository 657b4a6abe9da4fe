// One world's progress record: the levels opened and the best stars of its 40
// levels, star totals, customers served and other counters, copies of the
// interior bonuses, the cupcake stock, the coins earned since the world's daily
// chest was last claimed, and what it costs to open the world. All worlds share
// "GamePlayData.dat", one element each; saving rewrites this world's element
// only and leaves the others as they are.
//
// Base of the four world records, which publish themselves in their own static
// when they start. The world status list loads the records of bought worlds.
#pragma once

#include <array>
#include <string>

#include "platform/core/types.hpp"
#include "state/timer.hpp"

namespace fk {

class DataController : public eng::Behaviour {
public:
    static constexpr int LevelsPerWorld = 40;
    // Every world counts into the same two preference keys.
    static constexpr const char* Count2Key = "City1Count2";
    static constexpr const char* Count3Key = "City1Count3";

    int levelCount = 1;
    std::array<int, LevelsPerWorld> Levelstars{};  // entry L - 1 holds level L
    int Total1Star = 0;
    int Total2Stars = 0;
    int Total3Stars = 0;
    int count1 = 0;
    // Mirrors of Count2Key and Count3Key; change them through AddCount2/AddCount3.
    int count2 = 0;
    int count3 = 0;
    int NoOfTaskCompleted = 0;
    int totalUpdates = 0;
    int coinsUpgraded = 0;
    int currentTimeDecreased = 0;
    int totalCoinsUpgrade = 0;
    int totalTimeDecrease = 0;
    int CupcakeCount = 8;
    int PreviousDayEarning = 0;
    eng::Ref<Timer> timer;  // the daily chest's cooldown
    int TipAmount = 0;
    int ExtraClient = 0;
    int TotalInteriorUpgradeCount = 0;
    int NoOfInteriorDirtyITems = 0;
    float waitingTime = 0;  // only ever whole numbers: the file reads it back as one
    float tiptime = 0;
    int UnlockAt = 0;
    int UpgradeCost = 5000;
    int RequiredGems = 15;
    bool isUnlock = false;
    std::string Filename = "GamePlayData.dat";
    std::string xmlFilePath;
    std::string ElementName;

    // Writes this world's element of the file.
    void SaveDetails();
    // Reads it; a missing file or element is written from memory first.
    void LoadDetails();
    // A won level (MyConstants::CurrentLevel) with 1 to 3 stars; saves and reloads.
    void UpdateDetail(int stars);
    // Coins earned in a level go towards the daily chest while its cooldown
    // runs; the save comes with the UpdateDetail that follows.
    void AddDailyAmount(int coins);
    void TaskCountUpdate();
    // Pays half the chest's earnings into the wallet and empties it.
    void OnClickChest();
    // Back to a first-run record, saved.
    void Reset();
    // Run on every record when a world is picked on the globe.
    virtual void Check() {}

    // Adds to the shared counters in one step, so that no increment of another
    // record or scene object is overwritten.
    void AddCount2(int amount);
    void AddCount3(int amount);

    void start() override;

    static void describe(eng::TypeBuilder<DataController>& t);

protected:
    // Keeps the object active exactly while this world is picked.
    void activeWhileWorldIs(const char* world);

private:
    const std::string& filePath();
    void readSharedCounts();
};

}  // namespace fk
