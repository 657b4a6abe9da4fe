#include "state/data_controller.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "state/achivement_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {

using eng::XmlDocument;

// The attributes of a world's `Data` element, in file order. The forty level
// attributes follow them.
enum class Form { Int, FloatReadAsInt, Float };
struct Attribute {
    const char* name;
    Form form;
    int DataController::*whole;
    float DataController::*real;
};

constexpr Attribute whole(const char* name, int DataController::*field) { return {name, Form::Int, field, nullptr}; }

const Attribute kAttributes[] = {
    whole("TotalCustomersServed", &DataController::count1),
    whole("Total3Stars", &DataController::Total3Stars),
    whole("Total2Stars", &DataController::Total2Stars),
    whole("Total1Star", &DataController::Total1Star),
    whole("NoOfTaskCompleted", &DataController::NoOfTaskCompleted),
    whole("TotalUpdates", &DataController::totalUpdates),
    whole("LevelCount", &DataController::levelCount),
    whole("CupcakeCount", &DataController::CupcakeCount),
    whole("PrevDayEarning", &DataController::PreviousDayEarning),
    whole("CurrentCoinsUpgrade", &DataController::coinsUpgraded),
    whole("CurrentTimeDecreased", &DataController::currentTimeDecreased),
    whole("TipAmount", &DataController::TipAmount),
    whole("ExtraClient", &DataController::ExtraClient),
    {"WaitingTime", Form::FloatReadAsInt, nullptr, &DataController::waitingTime},
    {"TipTime", Form::Float, nullptr, &DataController::tiptime},
    whole("TotalInteriorUpgradeCount", &DataController::TotalInteriorUpgradeCount),
    whole("NoOfDirtyItem", &DataController::NoOfInteriorDirtyITems),
};

std::string levelAttribute(int level) { return "Level" + std::to_string(level); }

eng::Prefs& prefs() { return eng::engine().prefs(); }

int addToShared(const char* key, int amount) {
    int value = prefs().getInt(key, 0) + amount;
    prefs().setInt(key, value);
    return value;
}

void countAchievement(int id, const std::string& label) {
    AchivementController* list = AchivementController::_achivementController.get();
    if (list && !list->CheckStatus(id, label)) list->IncreaseTaskCount(id, label);
}

}  // namespace

void DataController::start() { xmlFilePath = MyConstants::pathForDocumentsFile(Filename); }

const std::string& DataController::filePath() {
    // A record loaded by the status list before its own start still finds its file.
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    return xmlFilePath;
}

void DataController::readSharedCounts() {
    count2 = prefs().getInt(Count2Key, 0);
    count3 = prefs().getInt(Count3Key, 0);
}

void DataController::AddCount2(int amount) { count2 = addToShared(Count2Key, amount); }
void DataController::AddCount3(int amount) { count3 = addToShared(Count3Key, amount); }

void DataController::SaveDetails() {
    // Another record or a serving holder may have counted since this one
    // loaded; the counters are stored with the record from that latest value.
    readSharedCounts();
    prefs().setInt(Count2Key, count2);
    prefs().setInt(Count3Key, count3);
    SaveDocument::writeWorldElement(filePath(), Filename, ElementName, [this](pugi::xml_node world, bool) {
        pugi::xml_node data = world.append_child("Data");
        for (const Attribute& a : kAttributes) {
            if (a.form == Form::Int) XmlDocument::writeInt(data, a.name, this->*a.whole);
            else XmlDocument::writeFloat(data, a.name, this->*a.real);
        }
        for (int level = 1; level <= LevelsPerWorld; ++level)
            XmlDocument::writeInt(data, levelAttribute(level), Levelstars[level - 1]);
    });
    // The two counters live in the preferences, written where they are counted.
}

void DataController::LoadDetails() {
    const std::string& path = filePath();
    // Any world's element makes the file ours; one without this world's is normal.
    XmlDocument::LoadResult loaded =
        SaveDocument::loadOwn(path, Filename, {ElementName, "Bakery", "Burger", "SportsGamePlay", "Gourmet"});
    if (loaded.status != XmlDocument::LoadStatus::Loaded) {
        SaveDetails();
        loaded = SaveDocument::load(path, Filename);
    }
    readSharedCounts();
    if (loaded.status != XmlDocument::LoadStatus::Loaded) return;
    pugi::xml_node world = XmlDocument::child(loaded.document.root(), ElementName);
    if (!world) {
        SaveDetails();
        return;
    }
    // Only the first element counts; anything after it is not ours.
    pugi::xml_node data = world.first_child();
    while (data && data.type() != pugi::node_element) data = data.next_sibling();
    if (!data) return;
    const std::string where = Filename + " " + ElementName;
    for (const Attribute& a : kAttributes) {
        switch (a.form) {
            case Form::Int: this->*a.whole = std::max(0, XmlDocument::readInt(data, a.name, this->*a.whole, where)); break;
            case Form::FloatReadAsInt: {
                int fallback = static_cast<int>(this->*a.real);
                this->*a.real = static_cast<float>(std::max(0, XmlDocument::readInt(data, a.name, fallback, where)));
                break;
            }
            case Form::Float: this->*a.real = XmlDocument::readFloat(data, a.name, this->*a.real, where); break;
        }
    }
    // Level 41 is what winning level 40 as the newest gives; more would open
    // levels that do not exist, fewer than 1 would close the first.
    if (levelCount < 1 || levelCount > LevelsPerWorld + 1) {
        int read = levelCount;
        levelCount = std::clamp(levelCount, 1, LevelsPerWorld + 1);
        eng::logWarning(where, ": LevelCount ", read, " read as ", levelCount);
    }
    for (int level = 1; level <= LevelsPerWorld; ++level) {
        int& best = Levelstars[level - 1];
        best = std::clamp(XmlDocument::readInt(data, levelAttribute(level), best, where), 0, 3);
    }
}

void DataController::UpdateDetail(int stars) {
    const int level = MyConstants::CurrentLevel;
    // Winning level 40 as the newest level makes 41, which opens every level;
    // nothing higher is kept.
    if (levelCount == level) levelCount = std::min(level + 1, LevelsPerWorld + 1);
    if (level >= 1 && level <= LevelsPerWorld) {
        int& best = Levelstars[level - 1];
        if (best < stars) {
            best = stars;
            // Counted by the new result; the earlier result's count stays.
            if (stars == 2) {
                ++Total2Stars;
            } else if (stars == 1) {
                ++Total1Star;
            } else {
                ++Total3Stars;
                countAchievement(15, "all level with 40 star");
            }
        }
    } else {
        eng::logWarning(ElementName, ": level ", level, " has no stars to keep");
    }
    SaveDetails();
    LoadDetails();
}

void DataController::AddDailyAmount(int coins) {
    // Once the cooldown is over the chest waits to be claimed and collects no more.
    Timer* chest = timer.get();
    if (!chest || !chest->isTimerRunning) return;
    PreviousDayEarning += coins;
}

void DataController::TaskCountUpdate() {
    ++NoOfTaskCompleted;
    SaveDetails();
    LoadDetails();
}

void DataController::OnClickChest() {
    const int payout = PreviousDayEarning / 2;
    CurrencyController::pay([payout](CurrencyController& wallet) { wallet.UpdateCurrency(payout); });
    PreviousDayEarning = 0;
    SaveDetails();
    WalletTexts::changed();
}

void DataController::Reset() {
    totalUpdates = NoOfTaskCompleted = 0;
    Total1Star = Total2Stars = Total3Stars = 0;
    PreviousDayEarning = coinsUpgraded = currentTimeDecreased = 0;
    count1 = count2 = count3 = 0;
    prefs().setInt(Count2Key, 0);
    prefs().setInt(Count3Key, 0);
    levelCount = 1;
    CupcakeCount = 8;
    // A full reset leaves no best stars or interior bonuses of the old game behind.
    Levelstars.fill(0);
    TipAmount = ExtraClient = TotalInteriorUpgradeCount = NoOfInteriorDirtyITems = 0;
    waitingTime = tiptime = 0;
    SaveDetails();
}

void DataController::activeWhileWorldIs(const char* world) { object().setActive(MyConstants::CurrentWorld == world); }

void DataController::describe(eng::TypeBuilder<DataController>& t) {
    t.field("totalCoinsUpgrade", &DataController::totalCoinsUpgrade);
    t.field("totalTimeDecrease", &DataController::totalTimeDecrease);
    t.field("CupcakeCount", &DataController::CupcakeCount);
    t.field("UnlockAt", &DataController::UnlockAt);
    t.field("UpgradeCost", &DataController::UpgradeCost);
    t.field("RequiredGems", &DataController::RequiredGems);
    t.saveFileField("Filename", &DataController::Filename);
    t.field("timer", &DataController::timer);
    t.method("SaveDetails", &DataController::SaveDetails);
    t.method("LoadDetails", &DataController::LoadDetails);
    t.method("UpdateDetail", &DataController::UpdateDetail);
    t.method("AddDailyAmount", &DataController::AddDailyAmount);
    t.method("TaskCountUpdate", &DataController::TaskCountUpdate);
    t.method("OnClickChest", &DataController::OnClickChest);
    t.method("Reset", &DataController::Reset);
    t.method("Check", &DataController::Check);
}

}  // namespace fk
