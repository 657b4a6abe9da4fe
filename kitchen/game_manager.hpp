// The level controller: owns the seats, the pool of customer templates, the
// customer counts, the coin total and the star flags, and the end of the
// level. It seats customers on a repeated "AddCustomer" call, keeps count of
// served and departed customers, shows the experience earned while serving and
// ends the level once, when time is up or the last customer has gone.
//
// A base: each world's level controller prepares the level when its scene
// starts (fills the pool, sets noOfCustomer and TargetCoins) and opens play
// through a delayed "StartGame" call.
#pragma once

#include <deque>
#include <vector>

#include "kitchen/customer_order_array.hpp"
#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/level_detail.hpp"
#include "kitchen/timer_task_controller.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class DataController;

class _GameManager : public eng::Behaviour {
public:
    // Seats and customers.
    std::vector<eng::Ref<eng::Object>> Holders;  // each with a HolderScript
    std::vector<eng::Ref<eng::Object>> popups;   // child 0: the three order places, child 1: the dessert bubble
    std::vector<eng::Ref<eng::Object>> bars;
    std::vector<bool> slots;
    std::vector<eng::Ref<_CustomerOrderController>> CustomersPrefab;
    std::vector<eng::Ref<_CustomerOrderController>> SpecialCustomers;
    std::vector<eng::Ref<eng::Object>> SpTutorial;
    std::vector<eng::Ref<_CustomerOrderController>> customers;        // the pool
    std::vector<eng::Ref<_CustomerOrderController>> Activecustomers;  // in the order they sat down
    bool cancreatecustomer = true;
    bool CelebrityOn = false;
    bool SmellyOn = false;

    // Counts.
    int noOfCustomer = 0;
    int customerLeft = 0;
    int customerServed = 0;
    int customerLeave = 0;

    // Coins, stars and end.
    int TargetCoins = 0;
    float tip = 0;
    bool star1got = false;
    bool star2got = false;
    bool star3got = false;
    int thirdStarPos = 0;
    bool hasburn = false;
    bool EndGame = false;
    int levelno = 0;
    int Achivement_No = 0;

    // Links and the level screen.
    eng::Ref<customerOrderArray> levelInfo;
    eng::Ref<_GamePlayTutorial> tutorial;
    eng::Ref<AchivementTimerTaskController> CustomerFastServingTimer;  // achievement 3's window
    eng::Ref<eng::Object> startPopUp;
    eng::Ref<eng::Text> totalCustomer;
    eng::Ref<eng::Text> totalXpText;
    eng::Ref<eng::Text> Targetxp;
    eng::Ref<eng::Text> CurrentLevelxp;
    eng::Ref<eng::Image> totalxpbar;
    eng::Ref<eng::Text> totalCoinsText;

    // The coin bar, its star marks and the bin.
    eng::Ref<eng::Image> totalcoinsbar;   // its x scale is the bar's length
    eng::Ref<eng::Object> coinsprefab;    // the particle that runs along the bar
    eng::Ref<eng::Object> coinspos;       // its parent
    eng::Ref<eng::Object> coinsParticle;  // the latest coin's particle
    eng::Ref<eng::Object> CoinPop;
    eng::Ref<eng::Object> star1;  // each mark's parent's child 0 is a particle burst
    eng::Ref<eng::Object> star2;
    eng::Ref<eng::Object> star3;
    eng::Ref<eng::Object> BigStar1;
    eng::Ref<eng::Object> BigStar2;
    eng::Ref<eng::Object> BigStar3;
    eng::Ref<eng::Object> dustbin;
    eng::Sprite dustbinOpen;
    eng::Sprite dusbinclose;
    eng::Ref<eng::Text> bintext;  // the amount charged, over the bin

    // The result screen's doubling button and coin texts.
    eng::Ref<eng::Object> Coin2xButton;
    eng::Ref<eng::Text> levelComplete_earnedNow;
    eng::Ref<eng::Button> nextbtn;
    eng::Ref<eng::Button> restartbtn;
    // The rest of the result screen and the experience level-up pop-up.
    eng::Ref<eng::Object> WonPopup;
    eng::Ref<eng::Object> confetti;
    eng::Ref<eng::Object> trans;
    eng::Ref<eng::Object> achivementBtn;  // child 0: a pointer shown once
    eng::Ref<eng::Object> levelupPopup;
    eng::Ref<eng::Text> experience_No;
    eng::Ref<eng::Text> LevelupCoins;
    eng::Ref<eng::Text> LevelupGem;
    eng::Ref<eng::Text> levelstatus;
    eng::Ref<eng::Text> levelcomplete_earningText;
    eng::Ref<eng::Text> levelComplete_tips;
    eng::Ref<eng::Text> levelComplete_bonus;
    eng::Ref<eng::Text> levelComplete_customerserved;
    eng::Ref<eng::Text> levelComplete_customerlost;
    eng::Ref<eng::Text> levelComplete_currentBalance;

    int TotalCoin() const { return totalcoins; }
    void TotalCoin(int value);

    void AddCustomer();
    eng::Routine CreateCustomer();
    void startNorMalGame();
    // A world start that arranges its own "AddCustomer" schedule marks the normal
    // game as started, so a tutorial that ends later adds no second schedule.
    void markNormalGameStarted() { normalGameplay = true; }
    void TimeUP();
    void UpdateXp(int xp);
    void AfterCustomerServed();
    int AvailableSlots() const;
    void CloseTutorial(eng::Object* toClose);
    // Doubling the level's coins after a rewarded video.
    void OnClick_Coin2X();
    void Coin2X();
    // Counts a text up from start to start + count, a step a frame, for at most a
    // second of game time; with `end` the Next and Restart buttons become usable.
    eng::Routine textcounter(int start, int count, eng::Ref<eng::Text> text, bool end);
    // The end of the level: waits for the last coins, shows the result and its
    // stars, the level-up pop-up when the experience level rose, then GameEnd.
    eng::Routine End();
    eng::Routine starsAnim();
    // Decides and records the result, once per level.
    void GameEnd();
    void OnClickOk_LevelUPPopup();
    void ResumeClicked();
    // The world's progress record (nullptr when the scene has none).
    virtual DataController* worldRecord();

    // Coins: a collected coin's money reaches the total and the bar, stars come
    // at 100 %, 125 % and 150 % of the target, and the bin charges the total.
    void playcoinbarAnim(int coins);
    void destroycoins();
    void bindetuction(int amount);
    void changeimage();
    // The target the bar and the stars are measured against: the level's coin
    // target, or 1 when the level has none above 0.
    static int ratioTarget();

    virtual void OnVisibleDirtyItems(int id) {}
    virtual void OnWinExtraWork() {}
    // One dessert less in the world record's stock (never below 0), saved.
    virtual void UpdateCupcake();
    // The world record's cupcake stock (0 without a record).
    virtual int GetCupcakeCount();
    virtual void UpdateTaskCount() {}
    virtual void NextButtonClick();

    // Seconds between "AddCustomer" calls of the base start and of the
    // normal-game start after a tutorial.
    static float baseStartInterval(LevelDetail::Difficulty difficulty, int level);
    static float normalGameInterval(LevelDetail::Difficulty difficulty, int level);

    static void describe(eng::TypeBuilder<_GameManager>& t);
    static void describeLevelEnd(eng::TypeBuilder<_GameManager>& t);

protected:
    virtual void StartGame();

private:
    // The template of the next customer (nullptr when the pool is empty), and
    // whether it was taken from the pool.
    _CustomerOrderController* chooseCustomer(bool& fromPool);
    void takeStarBack(eng::Ref<eng::Object>& mark, eng::Ref<eng::Object>& bigStar, bool& got);
    // Logs a coin target the level cannot be measured against.
    void checkCoinTarget() const;
    bool specialCustomerDue() const;
    // The difficulty of the current level (false, logged, when the table lacks it).
    bool currentDifficulty(LevelDetail::Difficulty& out) const;

    int delay = 0;
    bool SpecialCustomerDone = false;
    int totalcoins = 0;
    bool normalGameplay = false;
    // One bar particle per arriving coin, oldest first: each "destroycoins"
    // removes the oldest.
    std::deque<eng::Ref<eng::Object>> barParticles_;
    // The end of the level: the result decided (doubling is possible only
    // from then on) and the doubling paid.
    bool resultDecided_ = false;
    bool doubled_ = false;
};

}  // namespace fk
