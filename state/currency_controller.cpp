/*
 * Keeps the player's coins, gems, points and level, and stores them in a wallet file, with the
 * points in the preferences. The Update methods change memory, save, then load again; each load
 * ends in Totalxp, which also performs level-ups. SaveDetails guards its two stores with a
 * journal, and LoadDetails first calls finishJournal to complete a save that was cut short.
 * Changes are computed in 64 bits and clamped before they are stored. Code in a scene without a
 * wallet goes through pay, which works on a temporary one.
 */
#include "state/currency_controller.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/prefs.hpp"
#include "state/achivement_controller.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"
#include "state/selection_files_controller.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {
constexpr const char* XpKey = "TotalXp";

// Saved values are kept this far inside the 32-bit range, so that no payment,
// charge or level-up the game makes can overflow them.
constexpr long long ValueLimit = 1LL << 30;

// Takes a 64-bit value so that callers can add first and clamp afterwards. The limit is
// 1073741824, so 2000000000 coins are kept at that figure and logged, and the result fits an int.
int clampValue(long long value, long long low, const char* what) {
    long long kept = std::clamp(value, low, ValueLimit);
    if (kept != value) eng::logWarning("wallet: ", what, " ", value, " kept at ", kept);
    return static_cast<int>(kept);
}
// Balances may go below zero, down to the negative limit; the experience level uses clampCount and
// stops at 0.
int clampSigned(long long value, const char* what) { return clampValue(value, -ValueLimit, what); }
int clampCount(long long value, const char* what) { return clampValue(value, 0, what); }

// The wallet file and the journal both use this, so the two carry the same attribute names and can
// be compared by finishJournal.
void writeWalletValues(pugi::xml_node currency, const CurrencyController& w) {
    eng::XmlDocument::writeInt(currency, "TargetExperienceLevel", w.TargetExperienceLevel);
    eng::XmlDocument::writeInt(currency, "TotalCurrency", w.totalcurrency);
    eng::XmlDocument::writeInt(currency, "TotalGems", w.totalgems);
    eng::XmlDocument::writeInt(currency, "CurrentExperienceLevel", w.CurrentExperienceLevel);
}

struct JournalValues {
    int target = 0, coins = 0, gems = 0, level = 0, xp = 0;
    // The points are left out because the wallet file does not hold them.
    bool sameFile(const JournalValues& o) const {
        return target == o.target && coins == o.coins && gems == o.gems && level == o.level;
    }
};

// The five values of a `Currency` element, when all of them are there.
std::optional<JournalValues> readWalletValues(pugi::xml_node currency, bool withXp) {
    if (!currency) return std::nullopt;
    JournalValues v;
    auto get = [&](const char* name, int& out) {
        return eng::XmlDocument::parseInt(currency.attribute(name).value(), out);
    };
    // A single missing or unreadable value rejects the whole set, so a partial wallet is not
    // restored. The wallet file is read without points, and xp then stays 0.
    if (!get("TargetExperienceLevel", v.target) || !get("TotalCurrency", v.coins) || !get("TotalGems", v.gems) ||
        !get("CurrentExperienceLevel", v.level) || (withXp && !get(XpKey, v.xp)))
        return std::nullopt;
    return v;
}

// Achievements count only while they are open.
AchivementController* openAchievement(int id, const std::string& label) {
    AchivementController* list = AchivementController::_achivementController.get();
    // A true CheckStatus counts as closed. Null stands for both a closed achievement and no
    // controller, so callers need one test.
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
    // Cleared before loading, so a level set in the scene does not serve as the default when the
    // file lacks one.
    CurrentExperienceLevel = 0;
    // Set before loading, because loading can raise the level and call other controllers, which
    // can then already find this wallet.
    _currencyController = this;
    LoadDetails();
}

// Sets the points and performs at most one level-up. At level 4 with a target of 100, a value of
// 130 leaves 30 points and gives 200 coins and 3 gems; the target becomes 200 and the level 5.
// Points still above the new target wait for the next call, such as the one made by a load.
void CurrencyController::Totalxp(int value) {
    totalxp = value;
    eng::engine().prefs().setInt(XpKey, value);
    if (totalxp < TargetExperienceLevel) return;
    totalxp = clampSigned(static_cast<long long>(totalxp) - TargetExperienceLevel, "XP");
    // A 64-bit copy of the old level makes the sums below 64-bit, and the rewards and target
    // depend on the level being left, not the new one.
    const long long level = CurrentExperienceLevel;
    totalcurrency = clampSigned(totalcurrency + 50 * level, "coins");
    // Whole-number division raises the gems by one every five levels: level 4 gives 3, level 5
    // gives 4, level 19 gives 6. From level 20 on it stays at 6.
    totalgems = clampSigned(totalgems + (level >= 20 ? 6 : level / 5 + 3), "gems");
    TargetExperienceLevel = clampSigned(TargetExperienceLevel + 25 * level, "XP target");
    CurrentExperienceLevel = clampCount(level + 1, "experience level");
    // Saving replaces the full points stored above with the remainder; otherwise the next load
    // would count the spent points again. It comes before LevelUP so that the new level is stored
    // when other controllers react.
    SaveDetails();
    LevelUP();
}

// A negative amount is a charge. Nothing here checks that the balance covers it, so the caller
// must do so first. The reload also passes the points through Totalxp again, which can trigger a
// waiting level-up.
void CurrencyController::UpdateCurrency(int coins) {
    totalcurrency = clampSigned(static_cast<long long>(totalcurrency) + coins, "coins");
    SaveDetails();
    LoadDetails();
}

void CurrencyController::UpdateGems(int gems) {
    totalgems = clampSigned(static_cast<long long>(totalgems) + gems, "gems");
    SaveDetails();
    LoadDetails();
}

void CurrencyController::Updatexp(int xp) {
    Totalxp(clampSigned(static_cast<long long>(Totalxp()) + xp, "XP"));
    SaveDetails();
    LoadDetails();
}

void CurrencyController::UpdateCoinxP(int coins, int xp) {
    // Points go first: a level-up adds its bonus coins and saves, then the payment is added on top
    // and the save below stores both.
    Totalxp(clampSigned(static_cast<long long>(Totalxp()) + xp, "XP"));
    totalcurrency = clampSigned(static_cast<long long>(totalcurrency) + coins, "coins");
    SaveDetails();
    LoadDetails();
}

void CurrencyController::SpendGems(int gems) {
    // Stays in memory until the next save, as every direct change does.
    totalgems = clampSigned(static_cast<long long>(totalgems) - gems, "gems");
    // The achievement advances by the number of gems spent, not by one for each purchase. Here a
    // positive amount is a cost, the opposite of UpdateGems.
    if (AchivementController* list = openAchievement(11, "Great spender"))
        list->IncreaseTaskCountByGivenAmount(11, "Great spender", gems);
}

void CurrencyController::Reset() {
    // Zero is below any positive target, so this just clears the points. The assignments after it
    // would also overwrite anything a level-up had granted.
    Totalxp(0);
    totalcurrency = 0;
    totalgems = 0;
    CurrentExperienceLevel = 0;
    TargetExperienceLevel = 50;
    SaveDetails();
}

void CurrencyController::LevelUP() {
    // Equality is enough because Totalxp raises the level one step at a time, so 10 and 20 are not
    // jumped over.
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

std::string CurrencyController::journalPath() const { return MyConstants::pathForDocumentsFile(Filename) + ".journal"; }

void CurrencyController::SaveDetails() {
    eng::XmlDocument document = SaveDocument::create();
    pugi::xml_node root = document.root();
    SaveDocument::appendTime(root);
    writeWalletValues(root.append_child("Currency"), *this);
    // The flush near the end of this method covers this value, after the journal has been written.
    eng::engine().prefs().setInt(XpKey, totalxp);

    // The wallet lives in two files, this one and the preferences with the
    // points. The journal holds all of it while the two are written, so a
    // crash between them leaves a whole wallet for the next load to finish.
    eng::XmlDocument journal = SaveDocument::create();
    pugi::xml_node values = journal.root().append_child("Currency");
    writeWalletValues(values, *this);
    eng::XmlDocument::writeInt(values, XpKey, totalxp);
    // The journal goes by a rename, and its file takes the next journal.
    const std::string journalFile = journalPath();
    // The journal must be complete before either store is touched; written later, it could not
    // repair a crash between the two.
    bool journaled = SaveDocument::write(journal, journalFile, Filename);
    // An older journal must never outlive this save.
    if (!journaled) eng::removeFileAtomically(journalFile);
    // The save goes ahead even without a journal; it then merely lacks cover against a crash
    // between the two stores.
    bool written = SaveDocument::write(document, MyConstants::pathForDocumentsFile(Filename), Filename);
    bool flushed = eng::engine().prefs().flush();
    // If either store failed, the journal stays behind, and the next load finishes the save from
    // it.
    if (journaled && written && flushed) eng::removeFileAtomically(journalFile);
}

void CurrencyController::finishJournal() {
    const std::string journalFile = journalPath();
    std::error_code ec;
    // An error while checking also counts as no journal, so loading goes on with the wallet file.
    if (!std::filesystem::exists(journalFile, ec)) return;
    eng::XmlDocument::LoadResult journal = eng::XmlDocument::load(journalFile);
    std::optional<JournalValues> saved;
    if (journal.status == eng::XmlDocument::LoadStatus::Loaded)
        saved = readWalletValues(eng::XmlDocument::child(journal.document.root(), "Currency"), true);
    if (!saved) {
        eng::logWarning(Filename, ": unreadable wallet journal removed");
        // Left in place, it would be rejected again at every load.
        std::filesystem::remove(journalFile, ec);
        return;
    }
    // The journal belongs to the wallet file when the file holds its values,
    // or when the file is older (its save was cut short). A file written after
    // the journal (a restored state) wins.
    const std::string path = MyConstants::pathForDocumentsFile(Filename);
    eng::XmlDocument::LoadResult file = eng::XmlDocument::load(path);
    std::optional<JournalValues> inFile;
    if (file.status == eng::XmlDocument::LoadStatus::Loaded)
        inFile = readWalletValues(eng::XmlDocument::child(file.document.root(), "Currency"), false);
    // A missing or incomplete wallet file cannot contradict the journal. Equal values mean the
    // file was written and perhaps just the points were not.
    bool belongs = !inFile || inFile->sameFile(*saved);
    if (!belongs) {
        std::error_code e1, e2;
        auto fileTime = std::filesystem::last_write_time(path, e1);
        auto journalTime = std::filesystem::last_write_time(journalFile, e2);
        // Equal times count as belonging, since a file system may store times too coarsely to
        // separate two quick writes. If either time cannot be read, the journal is dropped.
        belongs = !e1 && !e2 && fileTime <= journalTime;
    }
    if (!belongs) {
        eng::logInfo(Filename, ": the file is newer than the wallet journal; the journal is dropped");
        std::filesystem::remove(journalFile, ec);
        return;
    }
    eng::logInfo(Filename, ": finishing the wallet save that was cut short");
    // The values are assigned directly rather than through Totalxp, which could level up in the
    // middle of the repair. SaveDetails then writes both stores again and removes the journal once
    // they succeed.
    TargetExperienceLevel = saved->target;
    totalcurrency = saved->coins;
    totalgems = saved->gems;
    CurrentExperienceLevel = saved->level;
    totalxp = saved->xp;
    SaveDetails();
}

void CurrencyController::LoadDetails() {
    // Has to come before the file is read, or the values of an interrupted save would be missed.
    finishJournal();
    const std::string path = MyConstants::pathForDocumentsFile(Filename);
    eng::XmlDocument::LoadResult loaded = SaveDocument::loadOwn(path, Filename, {"Currency"});
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) {
        // First run, or a file we could not understand: start from memory.
        SaveDetails();
        loaded = SaveDocument::load(path, Filename);
    }
    // The file cannot be read even after saving, so the values in memory stand and just the points
    // come from the preferences.
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) {
        Totalxp(eng::engine().prefs().getInt(XpKey, 0));
        return;
    }
    for (pugi::xml_node node : loaded.document.root().children()) {
        // Comments and other non-element nodes are children too in pugixml.
        if (node.type() != pugi::node_element) continue;
        std::string_view name = node.name();
        if (name == SaveDocument::TimeElement) {
            // The seconds since this save belong to the absence bookkeeping of
            // the cooldown timers; until that is in the game they are only checked.
            SaveDocument::secondsSince(node, Filename);
        } else if (name == "Currency") {
            // Each value falls back to the one in memory when the attribute cannot be used, and is
            // clamped because the file may hold figures outside the wallet's range.
            TargetExperienceLevel = clampSigned(
                eng::XmlDocument::readInt(node, "TargetExperienceLevel", TargetExperienceLevel, Filename), "XP target");
            totalcurrency = clampSigned(eng::XmlDocument::readInt(node, "TotalCurrency", totalcurrency, Filename), "coins");
            totalgems = clampSigned(eng::XmlDocument::readInt(node, "TotalGems", totalgems, Filename), "gems");
            CurrentExperienceLevel = clampCount(
                eng::XmlDocument::readInt(node, "CurrentExperienceLevel", CurrentExperienceLevel, Filename),
                "experience level");
            // The points come last because Totalxp compares them with the target and level just
            // read. If that levels up and saves, this loop is unaffected: it walks a document
            // already in memory.
            Totalxp(clampSigned(eng::engine().prefs().getInt(XpKey, 0), "XP"));
        }
    }
}

void CurrencyController::pay(const std::function<void(CurrencyController&)>& payment) {
    if (CurrencyController* wallet = _currencyController.get()) {
        payment(*wallet);
        return;
    }
    eng::logWarning("no wallet in this scene; paying through the wallet file");
    // Its start is not called here, so it does not become _currencyController. The payment must
    // use methods that save, such as UpdateCurrency; a change left in memory is lost when this
    // object goes out of scope.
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
    // Registered apart from the plain fields because it names the file that holds the wallet and,
    // with ".journal" added, its journal.
    t.saveFileField("Filename", &CurrencyController::Filename);
    t.method("SaveDetails", &CurrencyController::SaveDetails);
    t.method("LoadDetails", &CurrencyController::LoadDetails);
    t.method("Reset", &CurrencyController::Reset);
    t.method("UpdateCurrency", &CurrencyController::UpdateCurrency);
    t.method("UpdateGems", &CurrencyController::UpdateGems);
    t.method("Updatexp", &CurrencyController::Updatexp);
}

}  // namespace fk
