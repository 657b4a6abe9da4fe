// Switches an object's tap area (its 2D collider), if it has one.
#pragma once

#include "platform/core/object.hpp"
#include "platform/core/world2d.hpp"

namespace fk {

inline void switchTapArea(eng::Object* o, bool on) {
    if (auto* area = o ? o->get<eng::Collider2D>() : nullptr) area->setEnabled(on);
}

}  // namespace fk
