// A plainer start-up: opens the build's second scene 3 seconds after it starts.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class MainMenuSceneManager : public eng::Behaviour {
public:
    static constexpr float DelaySeconds = 3;

    void start() override;
    void SceneChange();

    static void describe(eng::TypeBuilder<MainMenuSceneManager>& t);
};

}  // namespace fk
