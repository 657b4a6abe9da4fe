/*
 * Deals random pictures into columns of rows, forces one chosen picture into each middle row, and
 * animates the first three columns when tapped. Starting checks the content once and deals a first
 * set; a tap puts the columns at their start height, starts the cooldown and runs the timed
 * routine, which ends by dealing again. The list member is the draw pool shared by fill and
 * selectimgs. A failed check leaves valid_ false, which makes dealing and spinning do nothing.
 */
#include "stores/slot_machine.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/controls.hpp"

namespace fk {

namespace {

// The first behaviour that can hold a sprite takes the picture, and later ones on the same row are
// left alone. A row without one is passed over.
void showPicture(eng::Object* row, const eng::Sprite& picture) {
    if (!row) return;
    for (const auto& b : row->behaviours())
        if (auto* holder = dynamic_cast<eng::SpriteHolder*>(b.get())) {
            holder->setSprite(picture);
            return;
        }
}

}  // namespace

// These checks are what let selectimgs index without testing: columns exist, child 1 is there, and
// the fixed picture is in range. A column may not have more rows than there are pictures, since 7
// rows and 6 pictures would empty the pool before the last draw.
bool SlotMachine::contentValid() const {
    const std::string where = "spinner '" + object().path() + "': ";
    if (imgs1.size() < MovedColumns || items.empty() || a.size() < imgs1.size()) {
        eng::logError(where, imgs1.size(), " columns (", MovedColumns, " or more), ", items.size(),
                      " pictures and ", a.size(), " fixed positions (one per column); the spinner is switched off");
        return false;
    }
    for (size_t i = 0; i < imgs1.size(); ++i) {
        const eng::Object* column = imgs1[i].get();
        if (!column || column->childCount() < 2 || column->childCount() > items.size()) {
            eng::logError(where, "column ", i, " needs 2 to ", items.size(),
                          " rows; the spinner is switched off");
            return false;
        }
        // The sign is tested before the cast, because a negative value would turn into a huge
        // unsigned one.
        if (a[i] < 0 || static_cast<size_t>(a[i]) >= items.size()) {
            eng::logError(where, "column ", i, " fixes picture ", a[i], " of ", items.size(),
                          "; the spinner is switched off");
            return false;
        }
    }
    return true;
}

void SlotMachine::setInteractable(bool on) {
    if (auto* button = get<eng::Button>()) button->interactable = on;
}

void SlotMachine::start() {
    setInteractable(false);
    valid_ = contentValid();
    if (!valid_) return;  // the button stays off
    selectimgs();
}

// Appends without clearing, so the caller empties the list first; otherwise pictures would be in
// the pool twice.
void SlotMachine::fill() { list.insert(list.end(), items.begin(), items.end()); }

void SlotMachine::selectimgs() {
    if (!valid_) return;
    eng::Random& random = eng::engine().random;
    list.clear();
    fill();
    for (const auto& ref : imgs1) {
        eng::Object* column = ref.get();
        // The test comes before the decrement, so three rows are visited as 2, 1, 0 and an
        // unsigned counter cannot run below zero.
        for (size_t c = column->childCount(); c-- > 0;) {
            const int pick = random.range(0, static_cast<int>(list.size()));
            showPicture(column->child(c), list[static_cast<size_t>(pick)]);
            // Drawing without putting back keeps the dealt pictures of a column from repeating:
            // with 5 pictures and 3 rows, the draws are from 5, 4 and 3.
            list.erase(list.begin() + pick);
        }
        list.clear();
        fill();
    }
    // Must follow the random deal, which would otherwise overwrite the fixed picture. That picture
    // may then appear a second time in another row of its column.
    for (size_t i = 0; i < imgs1.size(); ++i) showPicture(imgs1[i]->child(1), items[static_cast<size_t>(a[i])]);
    setInteractable(true);
}

void SlotMachine::OnClickSpin() {
    if (!valid_) return;
    for (int i = 0; i < MovedColumns; ++i)
        if (eng::Object* column = imgs1[static_cast<size_t>(i)].get()) column->setLocalPosition({0, StartHeight, 0});
    if (Timer* cooldown = timer.get()) cooldown->ChestClick();
    else eng::logWarning("spinner '", object().path(), "': no timer; the spin starts no cooldown");
    // Stays off until selectimgs turns it on again at the end of the routine, so a second tap
    // cannot start an overlapping spin.
    setInteractable(false);
    startRoutine(spin());
}

// The columns follow one another 0.1 seconds apart. Column 0 is nudged at 0 and rolls at 0.1,
// column 1 is nudged at 0.1 and rolls at 0.2, column 2 is nudged at 0.2 and rolls at 0.3. The new
// pictures are dealt at 0.3, as the last roll begins.
eng::Routine SlotMachine::spin() {
    auto column = [this](int i) { return imgs1[static_cast<size_t>(i)].get(); };
    // The target is worked out from the height at the time of the call: a column placed at -60
    // moves to -61.
    auto nudge = [](eng::Object* c) {
        if (c) eng::tween(c).moveLocalY(c->localPosition().y - 1, Nudge).ease(eng::Ease::Linear);
    };
    auto roll = [](eng::Object* c) {
        if (c) eng::tween(c).moveLocalY(EndHeight, Roll).ease(eng::Ease::Linear);
    };
    nudge(column(0));
    co_await eng::seconds(Nudge);
    nudge(column(1));
    roll(column(0));
    co_await eng::seconds(Nudge);
    nudge(column(2));
    roll(column(1));
    co_await eng::seconds(Nudge);
    roll(column(2));
    selectimgs();
}

void SlotMachine::describe(eng::TypeBuilder<SlotMachine>& t) {
    t.field("imgs1", &SlotMachine::imgs1);
    t.field("items", &SlotMachine::items);
    t.field("a", &SlotMachine::a);
    t.field("timer", &SlotMachine::timer);
    t.method("OnClickSpin", &SlotMachine::OnClickSpin);
    t.method("fill", &SlotMachine::fill);
    t.method("selectimgs", &SlotMachine::selectimgs);
}

}  // namespace fk
