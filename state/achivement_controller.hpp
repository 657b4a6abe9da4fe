// The achievement list: one global set of counters that the whole game
// advances (dishes served, customers lost, coins spent...). An achievement
// whose counter reaches its target is completed, slides in its unlock banner
// and waits in the pop-up until its reward is claimed. Progress lives in
// "Achivements.dat", one record per achievement, each written on its own
// through the save queue.
//
// One per run, on the achievements canvas that is kept across scenes; a later
// copy removes itself. Callers ask CheckStatus first and count only while it
// answers false; the label they pass is for their own reading.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"
#include "state/achivement_detail.hpp"
#include "state/save_queue.hpp"

namespace fk {

class AchivementController : public eng::Behaviour {
public:
    static inline eng::Ref<AchivementController> _achivementController;

    // Reward text of a row completed by the load or by counting one at a time,
    // and of one completed by counting an amount.
    static constexpr eng::Color Gold{1, 224.f / 255.f, 109.f / 255.f, 1};
    static constexpr eng::Color Black{0, 0, 0, 1};

    std::map<int, eng::Ref<AchivementDetail>> achivement;
    std::string Filename = "Achivements.dat";
    std::string xmlFilePath;
    eng::Ref<eng::Object> TaskPopup;
    eng::Ref<eng::Object> contents;      // parent of the rows
    eng::Ref<eng::Object> topbar;        // the unlock banner; its first child holds the text
    eng::Ref<eng::Object> topbarParent;  // banners go here; its parent slides
    eng::Ref<eng::Object> canvas;        // kept across scenes
    eng::Sprite pizzasp;
    eng::Sprite bgsp;
    int nooftasktobeclaimed = 0;
    eng::Ref<eng::Text> header;
    eng::Ref<eng::Text> back;
    eng::Ref<eng::Object> NotClaimedText;  // the screen's badge, handed over by the UI hub

    SaveQueue<int> saves{*this, 0.4f, SaveQueueBusy::UntilCheckInQueue, [this](const int& id) { writeRecord(id); }};

    // True when `id` is not in the list or is completed.
    bool CheckStatus(int id, const std::string& n) const;
    // Each returns true when the achievement completed with this call.
    bool IncreaseTaskCount(int id, const std::string& n);
    bool IncreaseTaskCountByGivenAmount(int id, const std::string& n, int count);
    bool DecreaseTaskCount(int id, const std::string& n);
    // Sets the counter of an open achievement; never completes it.
    void reset(int id, int counter);
    // Every row back to its first-run state; the list goes on counting.
    void reset();

    int NoOfTaskToBeClaimed() const { return nooftasktobeclaimed; }
    void NoOfTaskToBeClaimed(int value);

    void OnClick();
    void OnClickCross();
    // Pays the row of `id` once: only a completed, unclaimed row pays.
    void OnClickClaim(int id);
    void reloadText();

    void LoadDetails();
    void Savetask(int id);
    void CheckInQueue() { saves.CheckInQueue(); }
    void DestroyAchivements();

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    static void describe(eng::TypeBuilder<AchivementController>& t);

private:
    enum class CompletedBy { Load, One, Amount };

    AchivementDetail* row(int id) const;
    std::vector<AchivementDetail*> rows() const;
    const std::string& filePath();
    void writeFirstRunFile();
    void writeRecord(int id);
    void bindClaim(AchivementDetail& row);
    void showOpen(AchivementDetail& row);
    void showCompleted(AchivementDetail& row, CompletedBy by);
    void complete(AchivementDetail& row, CompletedBy by);
    void showBanner(const AchivementDetail& row);

    bool duplicate_ = false;
    bool pausedByOpen_ = false;  // the pop-up's own open set the scene's pause
    std::vector<eng::Ref<AchivementDetail>> designOrder_;  // the rows as laid out, for reset()
};

}  // namespace fk
