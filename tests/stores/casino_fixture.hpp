// The globe's casino on the real "Selection" scene: a wallet written
// beforehand, the used free spins, a seeded random source, spins tapped on the
// machine's own controls and run until the reels have settled, and a prize
// table of the tests' own to check the payments against.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "shell/globe_fixture.hpp"
#include "state/currency_controller.hpp"
#include "stores/vegas_slots.hpp"

namespace casino_tests {

constexpr const char* Casino = "/Canvas/Casino";
constexpr const char* Machine = "/Canvas/Casino/Panel/Window/Machine";
constexpr const char* FreeSpin = "/Canvas/Casino/Panel/FreeTry";
constexpr const char* PaidSpins = "/Canvas/Casino/Panel/PaidSpins";
constexpr const char* ResultLine = "/Canvas/Casino/Panel/GreenText";

struct Payment {
    int coins = 0;
    int gems = 0;
};

// The casino's prize table, as the designers wrote it down.
inline Payment expectedPayment(const std::vector<int>& middles, int bet) {
    int pairs = 0, icon = -1;
    for (size_t j = 0; j < middles.size(); ++j)
        for (size_t k = j + 1; k < middles.size(); ++k)
            if (middles[j] == middles[k]) {
                ++pairs;
                icon = middles[j];
            }
    if (pairs == 1) {
        if (icon >= 3 && icon <= 5) return {0, icon - 2};
        return {bet / 2, 0};
    }
    if (pairs >= 2) {
        switch (icon) {
            case 0: return {bet * 3 / 2, 0};
            case 1: return {bet * 2, 0};
            case 2: return {bet * 3, 0};
            case 3: return {0, 5};
            case 4: return {0, 10};
            case 5: return {0, 15};
            default: return {};
        }
    }
    return {};
}

class CasinoFixture : public shell_tests::GlobeFixture {
protected:
    // The globe at experience level 4 with this many gems and free spins used.
    void openGlobe(int gems, int trials, int coins = 100, uint64_t seed = 7) {
        writeSave("Currency.dat", "<item><Currency TargetExperienceLevel=\"5000\" TotalCurrency=\"" +
                                      std::to_string(coins) + "\" TotalGems=\"" + std::to_string(gems) +
                                      "\" CurrentExperienceLevel=\"4\"/></item>");
        open(shell_tests::GlobeScene);
        prefs().setInt(fk::_VegasSlots::TrialsKey, trials);
        engine().random.seed(seed);
    }
    void openCasino() {
        ASSERT_TRUE(active("/Canvas/CasinoButton"));
        ASSERT_TRUE(driver().tap("/Canvas/CasinoButton"));
        driver().step();
        ASSERT_TRUE(active(Casino));
    }

    fk::_VegasSlots& machine() { return *driver().find(Machine)->get<fk::_VegasSlots>(); }
    fk::CurrencyController& wallet() { return *fk::CurrencyController::_currencyController; }
    std::vector<int> middles() {
        std::vector<int> out;
        for (int r = 0; r < machine().no_of_reels; ++r) out.push_back(machine().middleIcon(r));
        return out;
    }

    // Taps a spin control; true once a spin has run and its reels have settled.
    bool spin(const std::string& control) {
        if (!driver().tap(control)) return false;
        if (!machine().spinning) return false;
        if (!driver().stepUntil([this] { return !machine().spinning; }, 600)) return false;
        driver().advance(1.0);  // the settling back and the prize effects' close
        return true;
    }
    static std::string bet(int amount) { return std::string(PaidSpins) + "/Bet" + std::to_string(amount); }
};

}  // namespace casino_tests
