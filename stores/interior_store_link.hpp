// What a world's kitchen store needs of that world's decor store: its interior
// tab opens the decor list as if its first tab had been picked. The decor store
// publishes itself in its world's slot when it starts; a slot whose store has
// gone, or has not started yet, is skipped.
#pragma once

#include "platform/core/object.hpp"

namespace fk {

class InteriorStoreLink {
public:
    virtual ~InteriorStoreLink() = default;
    virtual void setNotFromButtons(bool on) = 0;
    virtual void OnClickStoreInterior(int tab) = 0;
};

struct InteriorStoreSlots {
    // Behaviours that also implement InteriorStoreLink.
    static inline eng::Ref<eng::Behaviour> burger;
    static inline eng::Ref<eng::Behaviour> sports;
};

}  // namespace fk
