// The splash: after a moment it checks for a network behind its test panel.
// With one, the ads start with the stored consent and the main menu opens;
// without one, the try-again panel holds the player until a check succeeds.
// Every wait is game time, so an unanswered consent dialog holds it too.
#pragma once

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"

namespace fk {

class SplashManager : public eng::Behaviour {
public:
    static constexpr const char* MenuScene = "mainmeny";
    static constexpr float StartSeconds = 3;
    static constexpr float TestSeconds = 3;
    static constexpr float MenuSeconds = 1;

    eng::Ref<eng::Object> networkConnectionTestPanel;
    eng::Ref<eng::Object> networkConnectionTryAgainPanel;

    void start() override;
    void NetworkTestTryAgain();
    void NetworkTestExit();

    static void describe(eng::TypeBuilder<SplashManager>& t);

private:
    eng::Routine Begin();
    eng::Routine CheckConnection();
};

}  // namespace fk
