// The animation module's per-frame system: it ticks the enabled animators and
// animations and simulates the particle systems, at the engine's systems step.
// Components join when enabled and leave when disabled; the system attaches
// itself to whichever engine is running when one joins (tests make a new
// engine per case), and entries of destroyed components read empty and go.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/engine.hpp"

namespace eng {

class Animator;
class Animation;
class ParticleSystem;

template <class T>
class LiveList {
public:
    void add(T* item) {
        for (const auto& r : items_)
            if (r.get() == item) return;
        items_.push_back(Ref<T>(item));
    }
    void remove(T* item) {
        for (auto& r : items_)
            if (r.get() == item) r.reset();
    }
    template <class F>
    void forEach(F&& f) {
        ++depth_;
        for (size_t i = 0; i < items_.size(); ++i)  // by index: f may add
            if (T* t = items_[i].get()) f(*t);
        if (--depth_ == 0) std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    }
    void clear() { items_.clear(); }

private:
    std::vector<Ref<T>> items_;
    int depth_ = 0;
};

class AnimSystem final : public System {
public:
    LiveList<Animator> animators;
    LiveList<Animation> animations;
    LiveList<ParticleSystem> particles;

    // Makes sure the running engine updates this system.
    void attach();
    void update(Engine& engine) override;
    void clear() override;
};

AnimSystem& animSystem();

}  // namespace eng
