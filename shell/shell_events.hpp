// Small helpers the globe and level screens share: the tap sound, the two
// analytics logs most screen events go to, and showing an object on top of
// its siblings.
#pragma once

#include <string>

#include "platform/core/types.hpp"

namespace fk::shell {

// The standard button tap; silent when the run has no sound service.
void tapSound();
// The app-analytics SDK and the social app events.
void logBoth(const std::string& name);
// The social app event alone.
void socialEvent(const std::string& name);
std::string activeScene();
// 1 once the first level has been started (0 while the first-run tutorial runs).
constexpr const char* TutorialDoneKey = "SelectionTutorialDone";
int tutorialDone();
void showOnTop(const eng::Ref<eng::Object>& o);

}  // namespace fk::shell
