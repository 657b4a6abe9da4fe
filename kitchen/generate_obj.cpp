/*
 * Turns a tap on the generator into a shown kitchen object, and lets the same tap advance a
 * lesson. start may ask for sequence 0 under TutorialPref; OnMouseDown then accepts taps in open
 * play, or, while the game is paused or a lesson runs, when that lesson is at this generator's key
 * and step. AppearObj shows the object without these tests.
 */
#include "kitchen/generate_obj.hpp"

#include "kitchen/progress_counts.hpp"
#include "kitchen/source_support.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"

namespace fk {

void _GenerateObj::start() {
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(Tutorial);
    if (canCallTutorial && tut) tut->CheckPref(TutorialPref, 0);
}

void _GenerateObj::OnMouseDown() {
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(Tutorial);
    bool runs = sources::tutorialRuns(tut);
    // A paused level still takes the tap its running tutorial points at.
    if ((gamePaused() || runs) && !sources::tutorialAt(tut, TutorialPref, TutorialCount)) return;
    // Comes before the obj test, so a generator without an object still moves the lesson on.
    if (runs) tut->UpdateCount();
    if (!obj) return;
    if (!obj->activeSelf()) obj->setActive(true);
    // Runs even when the object was already active, since its picture or tap area can be off by
    // itself.
    if (enableImage) EnableImage();
}

void _GenerateObj::AppearObj() {
    if (obj) obj->setActive(true);
    if (disableMe) object().setActive(false);
}

void _GenerateObj::EnableImage() {
    if (!obj) return;
    if (auto* picture = obj->get<eng::SpriteRenderer>()) picture->setEnabled(true);
    if (auto* area = obj->get<eng::Collider2D>()) area->setEnabled(true);
}

void _GenerateObj::describe(eng::TypeBuilder<_GenerateObj>& t) {
    t.field("obj", &_GenerateObj::obj);
    t.field("disableMe", &_GenerateObj::disableMe);
    t.field("enableImage", &_GenerateObj::enableImage);
    t.field("canCallTutorial", &_GenerateObj::canCallTutorial);
    t.field("TutorialPref", &_GenerateObj::TutorialPref);
    t.field("TutorialCount", &_GenerateObj::TutorialCount);
    t.field("Tutorial", &_GenerateObj::Tutorial);
    t.method("OnMouseDown", &_GenerateObj::OnMouseDown);
    t.method("AppearObj", &_GenerateObj::AppearObj);
    t.method("EnableImage", &_GenerateObj::EnableImage);
}

}  // namespace fk
