// A player at experience level 4 plays the globe's casino on a seeded random
// source: three free spins, then paid spins at every bet. After each spin the
// wallet holds exactly what the prize table pays for the icons in the middle
// row (less a gem for a paid spin), the wallet file says the same, and the top
// bar's figures follow at once.
#include <gtest/gtest.h>

#include <string>

#include "stores/casino_fixture.hpp"

using namespace casino_tests;

namespace {

class CasinoScenario : public CasinoFixture, public ::testing::WithParamInterface<uint64_t> {
protected:
    void expectWalletShown() {
        EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), std::to_string(wallet().TotalCurrency()));
        EXPECT_EQ(text("/Canvas/TopBar/TotalGems"), std::to_string(wallet().TotalGems()));
        const std::string saved = driver().readSaveFile("Currency.dat").value_or("");
        EXPECT_NE(saved.find("TotalCurrency=\"" + std::to_string(wallet().TotalCurrency()) + "\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("TotalGems=\"" + std::to_string(wallet().TotalGems()) + "\""), std::string::npos) << saved;
    }
    // One spin on a control; checks its payment. Returns what it paid.
    Payment play(const std::string& control, int betAmount, bool free) {
        const int coins = wallet().TotalCurrency();
        const int gems = wallet().TotalGems();
        EXPECT_TRUE(spin(control)) << control;
        const Payment paid = expectedPayment(middles(), betAmount);
        EXPECT_EQ(wallet().TotalCurrency(), coins + paid.coins);
        EXPECT_EQ(wallet().TotalGems(), gems + paid.gems - (free ? 0 : 1));
        if (paid.coins + paid.gems > 0) {
            const bool coinPrize = paid.coins > 0;
            std::string shown = std::to_string(coinPrize ? paid.coins : paid.gems);
            // Three cherries show the half coin that the payment drops.
            if (machine().count >= 2 && machine().WonId == 0 && betAmount % 2) shown += ".5";
            EXPECT_EQ(text(coinPrize ? "/Canvas/Casino/Panel/CoinPrize/cointext" : "/Canvas/Casino/Panel/GemPrize/DiamndText"),
                      shown);
        }
        const std::string line = text(ResultLine);
        EXPECT_TRUE(line == "... BINGO ..." || line == "... Almost Hit ..." || line == "... Try Again ...") << line;
        EXPECT_EQ(line == "... Try Again ...", machine().count == 0);
        expectWalletShown();
        return paid;
    }
};

TEST_P(CasinoScenario, FreeSpinsThenPaidSpinsPayByThePrizeTable) {
    openGlobe(12, 0, 100, GetParam());
    openCasino();
    expectWalletShown();

    int won = 0;
    for (int spinNo = 1; spinNo <= 3; ++spinNo) {
        ASSERT_TRUE(active(FreeSpin)) << "spin " << spinNo << " is free";
        const Payment paid = play(FreeSpin, 50, true);
        won += paid.coins + paid.gems > 0;
        EXPECT_EQ(prefs().getInt(fk::_VegasSlots::TrialsKey, 0), spinNo);
    }
    EXPECT_FALSE(active(FreeSpin));
    EXPECT_TRUE(active(PaidSpins)) << "right after the third free spin";

    for (int round = 0; round < 3; ++round)
        for (const int amount : {20, 50, 100}) {
            const Payment paid = play(bet(amount), amount, false);
            won += paid.coins + paid.gems > 0;
        }
    EXPECT_GT(won, 0) << "twelve spins without a single prize on this seed";
    EXPECT_EQ(prefs().getInt(fk::_VegasSlots::TrialsKey, 0), 3) << "paid spins use no trials";

    // The phase survives a restart.
    open(shell_tests::GlobeScene);
    openCasino();
    EXPECT_FALSE(active(FreeSpin));
    EXPECT_TRUE(active(PaidSpins));
}

INSTANTIATE_TEST_SUITE_P(Seeds, CasinoScenario, ::testing::Values(1u, 42u, 2026u));

}  // namespace
