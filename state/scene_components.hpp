// Small designer components of the 2D scenes: a flickering light and a switch
// for a 2D collider; and two empty types.
#pragma once

#include "platform/core/types.hpp"
#include "platform/core/world2d.hpp"

namespace fk {

// Draws a new light intensity from 4 to 5 every frame. The engine has no
// light component yet, so the intensity is only kept here.
class LightControl : public eng::Behaviour {
public:
    float nRand = 0;  // the last intensity
    void update() override;
    static void describe(eng::TypeBuilder<LightControl>& t);
};

// Switches a 2D collider on when its object starts, unless toclose is set.
class CloseParentCollider : public eng::Behaviour {
public:
    bool toclose = false;
    eng::Ref<eng::Collider2D> colObj;
    void start() override;
    static void describe(eng::TypeBuilder<CloseParentCollider>& t);
};

struct EmptyClass {};

class test : public eng::Behaviour {};

}  // namespace fk
