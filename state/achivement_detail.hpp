// One row of the achievement pop-up: the achievement's id, banner name,
// target and reward (designer values), its progress, and the row's texts, bar,
// claim button and claimed mark. The setters keep the row's texts in step.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class AchivementDetail : public eng::Behaviour {
public:
    int id = 0;
    std::string detail;  // the banner's name for it, shown as written
    int totalcount = 0;
    int currentcount = 0;
    bool completed = false;
    bool hasclaimed = false;
    int coinsearned = 0;
    int xpearned = 0;

    eng::Ref<eng::Text> DetailText;
    eng::Ref<eng::Text> hintText;
    eng::Ref<eng::Text> CurrentCountText;
    eng::Ref<eng::Text> coinsText;
    eng::Ref<eng::Text> XpText;
    eng::Ref<eng::Text> rewardText;
    eng::Ref<eng::Image> greenbar;
    eng::Ref<eng::Object> bar;  // its parent holds the bar and the claim button
    eng::Ref<eng::Button> claimBTn;
    eng::Ref<eng::Object> tick;
    eng::Ref<eng::Image> bg;
    eng::Ref<eng::Image> pizza;

    int CurrentCount() const { return currentcount; }
    // Also "v / target" in the count text and the bar's fill.
    void CurrentCount(int v);
    bool HasClaimed() const { return hasclaimed; }
    // A completed row's claim button works exactly while it is unclaimed.
    void HasClaimed(bool v);
    void CoinsEarned(int v);
    void XpEarned(int v);
    void Detail(const std::string& v);
    void Completed(bool v) { completed = v; }
    void TotalCount(int v) { totalcount = v; }

    // Reads one `Task` record of "Achivements.dat".
    void LoadTask(pugi::xml_node e);

    // Looks up the row's name and hint and writes its rewards.
    void localize();

    // Row parts.
    void showClaimButton(bool shown);
    void showBarHolder(bool shown);
    eng::Object* barHolder() const;

    // The row as the designer laid it out, for a list that starts again.
    void rememberLook();
    void restoreLook();

    void start() override;

    static void describe(eng::TypeBuilder<AchivementDetail>& t);

private:
    bool lookKept_ = false;
    eng::Sprite pizzaLook_;
    eng::Sprite bgLook_;
    eng::Color rewardColour_ = eng::Color::white();
};

}  // namespace fk
