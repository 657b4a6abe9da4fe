// Moves a sprite tree to another sorting layer: a customer's whole body goes
// with it from seat layer to seat layer ("L" + seat number, "L5").
#pragma once

#include <string>

#include "platform/core/types.hpp"

namespace fk {

class LayerManager : public eng::Behaviour {
public:
    eng::Ref<eng::Object> root;  // its own object, set when it starts

    // Gives `root` and every object below it, inactive ones included, the
    // sorting layer `layer`: each object's sprite renderer, or else its other
    // renderer; objects without one are walked through.
    void MoveToLayer(eng::Object* root, const std::string& layer);

    void start() override;

    static void describe(eng::TypeBuilder<LayerManager>& t);
};

}  // namespace fk
