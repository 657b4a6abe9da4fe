#include "state/currency_controller.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/achivement_controller.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"
#include "state/selection_files_controller.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {
constexpr const char* XpKey = "TotalXp";

// Achievements count only while they are open.
AchivementController* openAchievement(int id, const std::string& label) {
    AchivementController* list = AchivementController::_achivementController.get();
    return list && !list->CheckStatus(id, label) ? list : nullptr;
}
}

void ExperienceDetail::describe(eng::FieldList<ExperienceDetail>& f) {
    f.field("RewardedCoins", &ExperienceDetail::RewardedCoins);
    f.field("RewardedGems", &ExperienceDetail::RewardedGems);
    f.field("CityUnlockID", &ExperienceDetail::CityUnlockID);
    f.field("UnlockCity", &ExperienceDetail::UnlockCity);
    f.field("RequiredXp", &ExperienceDetail::RequiredXp);
}

void CurrencyController::start() {
    CurrentExperienceLevel = 0;
    _currencyController = this;
    LoadDetails();
}

void CurrencyController::Totalxp(int value) {
    totalxp = value;
    eng::engine().prefs().setInt(XpKey, value);
    if (totalxp < TargetExperienceLevel) return;
    totalxp -= TargetExperienceLevel;
    int level = CurrentExperienceLevel;
    totalcurrency += 50 * level;
    totalgems += level >= 20 ? 6 : level / 5 + 3;
    TargetExperienceLevel += 25 * level;
    CurrentExperienceLevel = level + 1;
    SaveDetails();
    LevelUP();
}

void CurrencyController::UpdateCurrency(int coins) {
    totalcurrency += coins;
    SaveDetails();
    LoadDetails();
}

void CurrencyController::UpdateGems(int gems) {
    totalgems += gems;
    SaveDetails();
    LoadDetails();
}

void CurrencyController::Updatexp(int xp) {
    Totalxp(Totalxp() + xp);
    SaveDetails();
    LoadDetails();
}

void CurrencyController::UpdateCoinxP(int coins, int xp) {
    Totalxp(Totalxp() + xp);
    totalcurrency += coins;
    SaveDetails();
    LoadDetails();
}

void CurrencyController::SpendGems(int gems) {
    // Stays in memory until the next save, as every direct change does.
    totalgems -= gems;
    if (AchivementController* list = openAchievement(11, "Great spender"))
        list->IncreaseTaskCountByGivenAmount(11, "Great spender", gems);
}

void CurrencyController::Reset() {
    Totalxp(0);
    totalcurrency = 0;
    totalgems = 0;
    CurrentExperienceLevel = 0;
    TargetExperienceLevel = 50;
    SaveDetails();
}

void CurrencyController::LevelUP() {
    if (CurrentExperienceLevel == 10)
        if (AchivementController* list = openAchievement(13, "reach level 10")) list->IncreaseTaskCount(13, "reach level 10");
    if (CurrentExperienceLevel == 20)
        if (AchivementController* list = openAchievement(29, "reach level 20")) list->IncreaseTaskCount(29, "reach level 20");
    // On a store screen its wallet texts show the new level; on the globe a
    // higher level may open worlds.
    const std::string scene = eng::engine().scenes().activeName();
    if (scene == MyConstants::CurrentWorld + "Store") {
        WalletTexts::changed();
        return;
    }
    if (scene == "Selection")
        if (SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get()) worlds->LoadDetails();
}

void CurrencyController::SaveDetails() {
    eng::XmlDocument document = SaveDocument::create();
    pugi::xml_node root = document.root();
    SaveDocument::appendTime(root);
    pugi::xml_node currency = root.append_child("Currency");
    eng::XmlDocument::writeInt(currency, "TargetExperienceLevel", TargetExperienceLevel);
    eng::XmlDocument::writeInt(currency, "TotalCurrency", totalcurrency);
    eng::XmlDocument::writeInt(currency, "TotalGems", totalgems);
    eng::XmlDocument::writeInt(currency, "CurrentExperienceLevel", CurrentExperienceLevel);
    eng::engine().prefs().setInt(XpKey, totalxp);
    SaveDocument::write(document, MyConstants::pathForDocumentsFile(Filename), Filename);
}

void CurrencyController::LoadDetails() {
    const std::string path = MyConstants::pathForDocumentsFile(Filename);
    eng::XmlDocument::LoadResult loaded = SaveDocument::load(path, Filename);
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) {
        // First run, or a file we could not understand: start from memory.
        SaveDetails();
        loaded = SaveDocument::load(path, Filename);
    }
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) {
        Totalxp(eng::engine().prefs().getInt(XpKey, 0));
        return;
    }
    for (pugi::xml_node node : loaded.document.root().children()) {
        if (node.type() != pugi::node_element) continue;
        std::string_view name = node.name();
        if (name == SaveDocument::TimeElement) {
            // The seconds since this save belong to the absence bookkeeping of
            // the cooldown timers; until that is in the game they are only checked.
            SaveDocument::secondsSince(node, Filename);
        } else if (name == "Currency") {
            TargetExperienceLevel =
                eng::XmlDocument::readInt(node, "TargetExperienceLevel", TargetExperienceLevel, Filename);
            totalcurrency = eng::XmlDocument::readInt(node, "TotalCurrency", totalcurrency, Filename);
            totalgems = eng::XmlDocument::readInt(node, "TotalGems", totalgems, Filename);
            CurrentExperienceLevel =
                eng::XmlDocument::readInt(node, "CurrentExperienceLevel", CurrentExperienceLevel, Filename);
            Totalxp(eng::engine().prefs().getInt(XpKey, 0));
        }
    }
}

void CurrencyController::pay(const std::function<void(CurrencyController&)>& payment) {
    if (CurrencyController* wallet = _currencyController.get()) {
        payment(*wallet);
        return;
    }
    eng::logWarning("no wallet in this scene; paying through the wallet file");
    CurrencyController standIn;
    standIn.LoadDetails();
    payment(standIn);
}

void CurrencyController::describe(eng::TypeBuilder<CurrencyController>& t) {
    t.field("totalcurrency", &CurrencyController::totalcurrency);
    t.field("totalgems", &CurrencyController::totalgems);
    t.field("totalxp", &CurrencyController::totalxp);
    t.field("CurrentExperienceLevel", &CurrencyController::CurrentExperienceLevel);
    t.field("TargetExperienceLevel", &CurrencyController::TargetExperienceLevel);
    t.field("ExperienceLevel", &CurrencyController::ExperienceLevel);
    t.field("Filename", &CurrencyController::Filename);
    t.method("SaveDetails", &CurrencyController::SaveDetails);
    t.method("LoadDetails", &CurrencyController::LoadDetails);
    t.method("Reset", &CurrencyController::Reset);
    t.method("UpdateCurrency", &CurrencyController::UpdateCurrency);
    t.method("UpdateGems", &CurrencyController::UpdateGems);
    t.method("Updatexp", &CurrencyController::Updatexp);
}

}  // namespace fk
