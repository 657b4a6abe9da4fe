// Two decorations of the level map: the celebration of a newly opened level
// (_animtionController) and the endlessly animated characters
// (characterSpriteChange).
#pragma once

#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/anim/particles.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"

namespace fk {

// Celebrates once the world's opened-level count reaches RequiredLevelCount,
// two seconds after the map starts.
class _animtionController : public eng::Behaviour {
public:
    static constexpr float CelebrationDelay = 2.0f;

    bool _LevelUnlock = false;
    bool _PlayAnimation = false;
    bool _PlayParticles = false;
    bool _hasCloseObj = false;
    eng::Ref<eng::Object> ToCLose;
    eng::Ref<eng::Animator> _animator;  // left disabled in the scene
    eng::Ref<eng::ParticleSystem> _particles;
    int RequiredLevelCount = 0;

    void Level_Item_Unlock();

    void start() override;

    static void describe(eng::TypeBuilder<_animtionController>& t);
};

// Swaps through its pictures (forwards, and back again with reverseImgs), or
// fades in and out, for as long as the scene runs. Game time throughout,
// except the UI image's cross-fade, which ignores the time scale.
class characterSpriteChange : public eng::Behaviour {
public:
    std::vector<eng::Sprite> imgs;
    float delay = 0;
    float midDelay = 0;
    float fadeAmount = 0;
    bool reverseImgs = false;
    bool fadeANim = false;
    bool IsSprite = false;  // a world sprite; otherwise a UI image

    void start() override;

    static void describe(eng::TypeBuilder<characterSpriteChange>& t);

private:
    eng::Routine swapPictures();
    eng::Routine fadeSprite();
    eng::Routine fadeImage();
    void show(const eng::Sprite& picture);
};

}  // namespace fk
