// An object generator: a tap shows a hidden kitchen object (a pot, a basket)
// and can also switch on its picture and tap area.
#pragma once

#include <string>

#include "kitchen/game_play_tutorial.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GenerateObj : public eng::Behaviour {
public:
    eng::Ref<eng::Object> obj;
    bool disableMe = false;    // AppearObj also hides the generator
    bool enableImage = false;  // a tap also enables the object's picture and tap area
    bool canCallTutorial = false;
    std::string TutorialPref;
    int TutorialCount = 0;
    eng::Ref<_GamePlayTutorial> Tutorial;

    void start() override;
    void onTap() override { OnMouseDown(); }
    void OnMouseDown();
    void AppearObj();
    void EnableImage();

    static void describe(eng::TypeBuilder<_GenerateObj>& t);
};

}  // namespace fk
