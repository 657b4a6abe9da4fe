// The player's wallet: coins, gems, experience points, the experience level and
// the points the next level needs. Saved in "Currency.dat" (the points
// themselves in the preference "TotalXp"); one per scene that needs it,
// published in _currencyController when it starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/types.hpp"

namespace fk {

// One experience level as the level-up pop-ups show it (the wallet's own rule
// is what pays).
struct ExperienceDetail {
    int RewardedCoins = 0;
    int RewardedGems = 0;
    int CityUnlockID = 0;
    bool UnlockCity = false;
    int RequiredXp = 0;
    static void describe(eng::FieldList<ExperienceDetail>& f);
};

class CurrencyController : public eng::Behaviour {
public:
    // Empty once the scene's wallet is gone.
    static inline eng::Ref<CurrencyController> _currencyController;

    int totalcurrency = 0;
    int totalgems = 0;
    int totalxp = 0;
    int CurrentExperienceLevel = 0;
    int TargetExperienceLevel = 50;
    std::vector<ExperienceDetail> ExperienceLevel;
    std::string Filename = "Currency.dat";

    int TotalCurrency() const { return totalcurrency; }
    void TotalCurrency(int value) { totalcurrency = value; }
    int TotalGems() const { return totalgems; }
    void TotalGems(int value) { totalgems = value; }
    int Totalxp() const { return totalxp; }
    // Sets the points, stores them under "TotalXp" and applies the level-up rule once.
    void Totalxp(int value);

    void UpdateCurrency(int coins);
    void UpdateGems(int gems);
    void Updatexp(int xp);
    void UpdateCoinxP(int coins, int xp);
    void SpendGems(int gems);
    void Reset();
    void SaveDetails();
    void LoadDetails();
    void LevelUP();

    // Beside the wallet file while a save is under way (Filename + ".journal").
    std::string journalPath() const;

    void start() override;

    // Runs a payment on the scene's wallet, or, when no wallet is published, on
    // one read from the file for this payment alone, so a payment is never lost.
    static void pay(const std::function<void(CurrencyController&)>& payment);

    static void describe(eng::TypeBuilder<CurrencyController>& t);

private:
    // Completes a save that a crash cut short, from the journal.
    void finishJournal();
};

}  // namespace fk
