/*
 * Gives the stations one shared way to put a part on a plate, draw a progress bar and read content
 * arrays of the wrong length. Lookups that don't fit are clamped and logged rather than stopping
 * the level, and each station keeps its own guard, so the log names the object at fault once per
 * array.
 */
#include "kitchen/source_support.hpp"

#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/graphic.hpp"

namespace fk::sources {

bool place(OrderManager& holder, eng::Object& part) {
    // On a refusal isEmpty is left alone, so a plate that was empty before still counts as empty.
    if (!holder.AddIngredient(itemOf(&part))) {
        eng::destroy(&part);
        return false;
    }
    holder.isEmpty = false;
    return true;
}

void showBar(eng::Object* bar, float fill) {
    if (!bar) return;
    if (auto* image = bar->get<eng::Image>()) image->fillAmount = fill;
    // Only x changes, so the bar keeps its height. An object carrying both an Image and a sprite
    // gets both treatments.
    if (bar->get<eng::SpriteRenderer>()) {
        eng::Vec3 s = bar->localScale();
        bar->setLocalScale({fill, s.y, s.z});
    }
}

_IngredientDetail* itemOf(const eng::Object* o) { return o ? o->get<_IngredientDetail>() : nullptr; }

int ArrayGuard::index(const eng::Behaviour& owner, int value, size_t entries, const char* array) {
    if (entries > 0 && value >= 0 && static_cast<size_t>(value) < entries) return value;
    // With 3 entries, 5 becomes 2 and -1 becomes 0. With no entries the result is -1, which
    // callers must test before indexing.
    int clamped = entries == 0 ? -1 : (value < 0 ? 0 : static_cast<int>(entries) - 1);
    // insert tells whether the name is new, so only the first misfit of an array is logged. index
    // and count share this set of names.
    if (reported_.insert(array).second) {
        if (entries == 0)
            eng::logError(owner.object().path(), ": content error: ", array, " is empty; nothing is used");
        else
            eng::logError(owner.object().path(), ": content error: ", array, " has ", entries, " entries, none for ",
                          value, "; using entry ", clamped);
    }
    return clamped;
}

// Unlike an index, a count may equal the size: 3 of 3 passes unchanged, while 5 of 3 becomes 3 and
// -2 becomes 0.
int ArrayGuard::count(const eng::Behaviour& owner, int value, size_t available, const char* list) {
    int most = static_cast<int>(available);
    if (value >= 0 && value <= most) return value;
    int clamped = value < 0 ? 0 : most;
    if (reported_.insert(list).second)
        eng::logError(owner.object().path(), ": content error: asks for ", value, " of its ", available, " ", list,
                      "; using ", clamped);
    return clamped;
}

}  // namespace fk::sources
