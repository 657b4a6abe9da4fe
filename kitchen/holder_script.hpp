// Marks a seat or a holder as taken.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class HolderScript : public eng::Behaviour {
public:
    bool isFull = false;
    static void describe(eng::TypeBuilder<HolderScript>& t) { t.field("isFull", &HolderScript::isFull); }
};

}  // namespace fk
