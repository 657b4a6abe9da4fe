/*
 * Opens as many level buttons as the world's progress record allows and paints their stars, then
 * turns a tap into a chosen level for the gameplay scene. SetLevel and OnClickNext both go through
 * choose, which keeps the number inside the level table and copies that row's targets into
 * MyConstants. show_target reads them back from there, so a level has to be chosen first. start
 * stores the open level count that OnClickNext later compares and chooses from.
 */
#include "shell/level_manager.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/event_system.hpp"
#include "shell/shell_events.hpp"
#include "state/data_controller.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/selection_files_controller.hpp"
#include "state/ui_controller.hpp"

namespace fk {

namespace {

// A null object gives null, so lookups can be chained (stars inside a button) without a check at
// each step.
eng::Object* childAt(eng::Object* o, int index) { return o ? o->child(static_cast<size_t>(index)) : nullptr; }

void setShown(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void LevelInfo::describe(eng::FieldList<LevelInfo>& f) {
    f.field("TargetCoins", &LevelInfo::TargetCoins);
    f.field("TargetCustomers", &LevelInfo::TargetCustomers);
    f.field("TargetTime", &LevelInfo::TargetTime);
    f.field("isUnlock", &LevelInfo::isUnlock);
}

void _LevelManager::start() {
    const SelectionFilesController* worlds = SelectionFilesController::_selectionfilecontroller.get();
    // The tests run left to right: the list must exist and WorldId must lie inside it before the
    // slot is read. An empty slot also ends as null.
    const DataController* record = worlds && WorldId >= 0 && WorldId < static_cast<int>(worlds->Gameplays.size())
                                       ? worlds->Gameplays[static_cast<size_t>(WorldId)].get()
                                       : nullptr;
    // Returning here leaves the buttons as the scene laid them out and keeps the level count
    // stored earlier.
    if (!record) {
        eng::logError("level map: no progress record for world ", WorldId, "; every level stays locked");
        return;
    }
    eng::Object* buttons = levelbuttons.get();
    for (size_t i = 0; i < levelinfo.size(); ++i) {
        eng::Object* button = childAt(buttons, static_cast<int>(i));
        eng::Button* control = button ? button->get<eng::Button>() : nullptr;
        // i counts from 0 and levelCount from 1: with levelCount 3, indices 0 to 2 are open and
        // index 3 is the first locked one. A count of 0 locks every button.
        if (static_cast<int>(i) > record->levelCount - 1) {
            if (control) control->interactable = false;
            setShown(childAt(button, LockChild), true);
            setShown(childAt(button, NumberChild), false);
            continue;
        }
        levelinfo[i].isUnlock = true;
        if (control) control->interactable = true;
        // A record written by hand may hold any number; a level shows at most three stars.
        const int best = i < record->Levelstars.size() ? std::clamp(record->Levelstars[i], 0, MaxStars) : 0;
        eng::Object* stars = childAt(button, StarsChild);
        // With best 2, star children 0 and 1 turn golden and the third keeps the picture it has in
        // the scene.
        for (int s = 0; s < best; ++s)
            if (eng::Object* star = childAt(stars, s))
                if (auto* picture = star->get<eng::Image>()) picture->setSprite(goldenstar);
        setShown(childAt(button, LockChild), false);
        eng::Object* number = childAt(button, NumberChild);
        setShown(number, true);
        if (number)
            if (auto* label = number->get<eng::Text>()) label->text = std::to_string(i + 1);
    }
    // Passed on as recorded, even when it exceeds the level table; choose clamps it when
    // OnClickNext uses it.
    MyConstants::currentWorldLEevelCount = record->levelCount;
}

int _LevelManager::tappedLevel() const {
    // The button whose click is being delivered; the last selected control may be another.
    eng::Object* sender = eng::ui::currentSender();
    // Levels count from 1, so 0 is free to mean that no click is being delivered; SetLevel then
    // keeps the earlier choice.
    if (!sender) return 0;
    // The button's place among the level buttons, even when a part of it was the sender.
    const eng::Object* button = sender;
    while (button->parent() && button->parent() != levelbuttons.get()) button = button->parent();
    // The climb reached the top without meeting levelbuttons, so the sender lies outside that
    // group and its own place among its siblings counts.
    if (!button->parent()) button = sender;
    return button->siblingIndex() + 1;
}

bool _LevelManager::choose(int chosen) {
    const int last = static_cast<int>(levelinfo.size());
    if (last == 0) {
        eng::logWarning("level map: no levels in the table; nothing chosen");
        return false;
    }
    // With 40 levels, 0 becomes 1 and 55 becomes 40. The empty-table check has to come first:
    // clamp needs its lower bound not to exceed the upper one, and the row below is read at Level
    // - 1.
    Level = std::clamp(chosen, 1, last);
    const LevelInfo& info = levelinfo[static_cast<size_t>(Level - 1)];
    MyConstants::TargetCoins = info.TargetCoins;
    MyConstants::TargetCustomers = info.TargetCustomers;
    MyConstants::TargetTime = info.TargetTime;
    MyConstants::CurrentLevel = Level;
    return true;
}

void _LevelManager::SetLevel(int) {
    // The first-run tutorial always plays level 1.
    if (shell::tutorialDone() == 0) {
        choose(1);
        return;
    }
    const int tapped = tappedLevel();
    if (tapped == 0) return;
    choose(tapped);
}

void _LevelManager::OnClickNext(int) {
    // A count equal to LevelsPerWorld still chooses a level; only a higher one brings the final
    // pop-up, and the earlier choice then stays as it was.
    if (MyConstants::currentWorldLEevelCount > DataController::LevelsPerWorld) {
        setShown(FinalPopup.get(), true);
        return;
    }
    if (choose(MyConstants::currentWorldLEevelCount)) show_target();
}

void _LevelManager::show_target() {
    shell::showOnTop(TargetPopup);
    progress_ui::setText(goal, std::to_string(MyConstants::TargetCoins));
    progress_ui::setText(level, "Level " + std::to_string(MyConstants::CurrentLevel));
}

void _LevelManager::loadscene(const std::string& name) {
    eng::Prefs& prefs = eng::engine().prefs();
    // Written only while the flag is still 0, so another stored value is left alone. This happens
    // before the hub is looked up, so it holds even if no scene is loaded.
    if (prefs.getInt(shell::TutorialDoneKey, 0) == 0) prefs.setInt(shell::TutorialDoneKey, 1);
    shell::logBoth("Level Selection End " + shell::activeScene());
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->Loadingon(name);
    else eng::logError("level map: no UI hub in the scene; '", name, "' not loaded");
}

void _LevelManager::describe(eng::TypeBuilder<_LevelManager>& t) {
    t.field("levelinfo", &_LevelManager::levelinfo);
    t.field("levelbuttons", &_LevelManager::levelbuttons);
    t.field("WorldId", &_LevelManager::WorldId);
    t.field("goldenstar", &_LevelManager::goldenstar);
    t.field("TargetPopup", &_LevelManager::TargetPopup);
    t.field("goal", &_LevelManager::goal);
    t.field("level", &_LevelManager::level);
    t.field("FinalPopup", &_LevelManager::FinalPopup);
    t.method("SetLevel", &_LevelManager::SetLevel);
    t.method("OnClickNext", &_LevelManager::OnClickNext);
    t.method("show_target", &_LevelManager::show_target);
    t.method("loadscene", &_LevelManager::loadscene);
}

}  // namespace fk
