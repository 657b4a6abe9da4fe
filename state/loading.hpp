// The loading overlay: one object kept for the whole run, through which most
// scene changes pass. It covers the screen with one of its tips, waits 3
// seconds of game time and loads the next scene in the background, then
// uncovers the new scene. The overlay object's first child is the cover.
//
// Lives in the first scene that holds it; a copy in a later scene removes
// itself. Reached through loading::_loading.
#pragma once

#include <string>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class loading : public eng::Behaviour {
public:
    // Empty until the first overlay wakes (and in scenes run without one).
    static inline eng::Ref<loading> _loading;

    // How long the cover shows before the load begins, in game seconds.
    static constexpr float CoverSeconds = 3;

    std::string SceneName;
    std::vector<eng::Ref<eng::Text>> tips;

    // Covers the screen and changes to SceneName. The overlay's object must be
    // active. Ignored while a change runs; a scene that does not exist is
    // logged and the game stays where it is.
    void LoadScene();
    // A change is on its way (from LoadScene until the new scene is uncovered).
    bool IsLoading() const { return running_; }

    void awake() override;
    void start() override;
    void onDisable() override;

    static void describe(eng::TypeBuilder<loading>& t);

private:
    eng::Routine ShowAndLoad(std::string sceneName);
    eng::Object* cover() const;
    void showTip();

    bool running_ = false;
};

}  // namespace fk
