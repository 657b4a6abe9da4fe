// The end of a level: the wait for the last coins, the result pop-up with its
// stars, the experience level-up pop-up and the result itself (pass or fail,
// the first-clear bonus, the wallet, the world's record, the level-end
// achievements, ads and analytics). The routines are members of _GameManager,
// defined in level_end.cpp; what they compute on the way is here, so that it
// can be checked on its own.
#pragma once

namespace fk {

class CurrencyController;

namespace level_end {

// The end routine gives customers walking out and coins flying to the bar at
// most this long (game seconds) before it shows the result anyway.
inline constexpr double WaitForCoinsAtMost = 15;
// After collecting the coins left on the seats: their flight to the bar and
// the stars they bring.
inline constexpr double WaitForCollectedAtMost = 4;

struct LevelUpReward {
    int coins = 0;
    int gems = 0;
    bool operator==(const LevelUpReward&) const = default;
};

// What the wallet paid for rising from experience level `level`: the
// designers' table entry for it, or, beyond the table, the wallet's own rule.
LevelUpReward levelUpReward(const CurrencyController& wallet, int level);

// Level L pays its first-clear bonus when it is 1 or a multiple of 5 and is the
// world's newest opened level (`openedLevels`, before this win raises it).
bool firstClearBonusDue(int level, int openedLevels);

}  // namespace level_end
}  // namespace fk
