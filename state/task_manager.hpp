// The task list of the world being played. Picking a world on the globe reads
// that world's tasks from "Task.dat" into the rows of the task pop-up; from
// then on stations, plates, level controllers and stores count task ids
// through it. A task whose counter reaches its target can be claimed for its
// coins and experience and then leaves the pop-up. Progress is written one
// record at a time through the save queue.
//
// One per run, on the achievements canvas kept across scenes; a later copy
// removes itself. Task ids mean something only within the current world:
// callers ask CheckStatus first and count only while it answers false.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/save_queue.hpp"

namespace fk {

class TAskFilling;

// One row of the task pop-up, filled from the file.
class _TaskDetail : public eng::Behaviour {
public:
    std::string id;
    bool isUnlock = false;
    bool Completed = false;
    bool hasclaimed = false;
    int curentcount = 0;
    int TotalReqCount = 0;
    std::string detail;    // description key
    std::string hintText;  // hint key
    int coinsearned = 0;
    int xpearned = 0;

    eng::Ref<eng::Text> task;
    eng::Ref<eng::Text> coins;
    eng::Ref<eng::Text> xp;
    eng::Ref<eng::Image> Tick;
    eng::Ref<eng::Object> ClaimBtn;
    eng::Ref<eng::Image> bg;
    eng::Ref<eng::Image> book;
    eng::Ref<eng::Button> HintBtn;  // the row's hint button, wired by the list

    // Also the looked-up description in `task`.
    void Detail(const std::string& v);
    void coinsEarned(int v);
    void xpEarned(int v);
    void completed(bool v) { Completed = v; }
    void hasClaimed(bool v) { hasclaimed = v; }
    void curentCount(int v) { curentcount = v; }

    void LoadTask(pugi::xml_node e);
    // Writes the row's progress into `d` and returns it.
    pugi::xml_node SaveTask(pugi::xml_node d) const;

    eng::Button* claimButton() const;

    static void describe(eng::TypeBuilder<_TaskDetail>& t);
};

class _TaskManager : public eng::Behaviour {
public:
    static inline eng::Ref<_TaskManager> _taskManager;

    std::map<std::string, eng::Ref<_TaskDetail>> task;
    std::string Filename = "Task.dat";
    eng::Ref<TAskFilling> fill;
    eng::Ref<eng::Object> TaskPopup;
    eng::Ref<eng::Object> contents;  // parent of the rows, with a rectangle
    eng::Ref<eng::Object> hintpopup;
    eng::Ref<eng::Text> hintText;
    eng::Ref<eng::Text> Task;  // the pop-up's title
    eng::Sprite bgimg;
    eng::Sprite taskbookimg;
    eng::Sprite graybg;
    eng::Sprite graytaskbook;
    int nooftasktobeclaimed = 0;
    int currentTasks = 0;
    eng::Ref<eng::Object> NotClaimedText;  // the screen's badge, handed over by the UI hub

    SaveQueue<std::string> saves{*this, 1.0f, SaveQueueBusy::UntilCheckInQueue,
                                 [this](const std::string& id) { writeRecord(id); }};

    // The tasks of MyConstants::CurrentWorld, replacing the rows shown.
    void LoadDetails();
    bool CheckStatus(const std::string& id, const std::string& n) const;
    // Each returns true when the task completed with this call.
    bool IncreaseTaskCount(const std::string& id, const std::string& n);
    bool IncreaseTaskCountByAmount(const std::string& id, const std::string& n, int count);
    // Sets the counter of an open task; never completes it.
    void reset(const std::string& id, int counter);
    // Writes "Task.dat" whole from the definitions.
    void reset();

    int NoOfTaskToBeClaimed() const { return nooftasktobeclaimed; }
    void NoOfTaskToBeClaimed(int value);
    void SetSize(int currentTask);

    void OnClick();
    void OnClickCross();
    void OnclickHint();
    void onclickcross(eng::Object* obj);
    // Pays the row of `id` once: only a completed, unclaimed row pays.
    void OnClickClaim(const std::string& id);
    void reloadText();

    void Savetask(const std::string& id);
    void CheckInQueue() { saves.CheckInQueue(); }

    // The world whose rows are loaded; their records are written there.
    const std::string& loadedWorld() const { return loadedWorld_; }

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    static void describe(eng::TypeBuilder<_TaskManager>& t);

private:
    _TaskDetail* row(const std::string& id) const;
    void bindRow(_TaskDetail& row);
    void showClaimable(_TaskDetail& row);
    void showOpen(_TaskDetail& row);
    bool countUp(const std::string& id, int amount);
    void writeRecord(const std::string& id);

    bool duplicate_ = false;
    std::string loadedWorld_;
};

}  // namespace fk
