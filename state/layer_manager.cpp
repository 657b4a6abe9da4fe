/*
 * Walks an object tree, parent before children, and writes one sorting layer name to a renderer on
 * each object that has one.
 */
#include "state/layer_manager.hpp"

#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"

namespace fk {

void LayerManager::start() { root.reset(&object()); }

// The parameter hides the field `root`, so the tree passed in is moved, whatever start() stored.
void LayerManager::MoveToLayer(eng::Object* root, const std::string& layer) {
    if (!root) return;
    if (auto* sprite = root->get<eng::SpriteRenderer>())
        sprite->sortingLayer = layer;
    else if (auto* other = root->get<eng::Renderer>())
        other->sortingLayer = layer;
    for (size_t i = 0; i < root->childCount(); ++i) MoveToLayer(root->child(i), layer);
}

void LayerManager::describe(eng::TypeBuilder<LayerManager>& t) { t.field("root", &LayerManager::root); }

}  // namespace fk
