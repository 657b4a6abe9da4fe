// The title screen "mainmeny": writes the first-run settings, applies the
// stored language and volumes, starts the menu music, and offers Play (to the
// globe through the loading overlay), the store, maker and privacy links and
// plain open and close buttons for its pop-ups.
#pragma once

#include <string>

#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/draw/sprite_renderer.hpp"

namespace fk {

class loading;

class _MainMenuManager : public eng::Behaviour {
public:
    static constexpr const char* PlayScene = "Selection";
    static constexpr const char* FirstRunKey = "FirstTimeGameStart";
    static constexpr const char* InteriorTutorialKey = "StoreInteriorTutorial";

    // Play has been tapped.
    bool enable = false;
    // The loading overlay's object; when the scene leaves it empty, the
    // overlay kept for the run is used.
    eng::Ref<eng::Object> loading;
    eng::Ref<eng::Object> support;
    eng::Ref<eng::SpriteRenderer> glass1;
    eng::Ref<eng::SpriteRenderer> glass2;
    eng::Ref<eng::SpriteRenderer> glass3;
    eng::Sprite cola;

    void start() override;

    void OnClickPlay();
    void OnClickOpen(eng::Object* toOpen);
    void onClickCross(eng::Object* toCLose);
    void OnClicRateUs();
    void OnClickMoreGameBtn();
    void OnClickPrivacyBtn();
    void GlassImageChange();

    static void describe(eng::TypeBuilder<_MainMenuManager>& t);

private:
    fk::loading* overlay() const;
};

}  // namespace fk
