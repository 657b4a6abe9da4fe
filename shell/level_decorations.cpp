/*
 * Runs two independent behaviours of the level map. _animtionController waits out a delay,
 * compares its level with the current count, and then switches on its effects and hides an object,
 * as its flags ask. characterSpriteChange picks one of three endless routines when it starts,
 * according to fadeANim and IsSprite; later changes to those two flags do not switch routine.
 */
#include "shell/level_decorations.hpp"

#include "platform/draw/sprite_renderer.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"
#include "state/my_constants.hpp"

namespace fk {

void _animtionController::start() {
    if (_LevelUnlock) invoke("Level_Item_Unlock", CelebrationDelay);
}

void _animtionController::Level_Item_Unlock() {
    // Only the level that has just been opened celebrates.
    if (RequiredLevelCount != MyConstants::currentWorldLEevelCount) return;
    // Particles need both flags, since their test sits inside this one; hiding ToCLose below
    // depends on neither.
    if (_PlayAnimation) {
        if (eng::Animator* a = _animator.get()) a->setEnabled(true);
        if (_PlayParticles)
            if (eng::ParticleSystem* p = _particles.get()) p->Play();
    }
    if (_hasCloseObj)
        if (eng::Object* o = ToCLose.get()) o->setActive(false);
}

void _animtionController::describe(eng::TypeBuilder<_animtionController>& t) {
    t.field("_LevelUnlock", &_animtionController::_LevelUnlock);
    t.field("_PlayAnimation", &_animtionController::_PlayAnimation);
    t.field("_PlayParticles", &_animtionController::_PlayParticles);
    t.field("_hasCloseObj", &_animtionController::_hasCloseObj);
    t.field("ToCLose", &_animtionController::ToCLose);
    t.field("_animator", &_animtionController::_animator);
    t.field("_particles", &_animtionController::_particles);
    t.field("RequiredLevelCount", &_animtionController::RequiredLevelCount);
    t.method("Level_Item_Unlock", &_animtionController::Level_Item_Unlock);
}

// ---- animated characters ----

void characterSpriteChange::start() {
    if (!fadeANim) startRoutine(swapPictures());
    else if (IsSprite) startRoutine(fadeSprite());
    else startRoutine(fadeImage());
}

void characterSpriteChange::show(const eng::Sprite& picture) {
    if (IsSprite) {
        if (auto* r = get<eng::SpriteRenderer>()) r->setSprite(picture);
    } else if (auto* image = get<eng::Image>()) {
        image->setSprite(picture);
    }
}

eng::Routine characterSpriteChange::swapPictures() {
    // With no pictures the loop could wait only on delay, and the frame yield at its end is
    // skipped when midDelay is positive.
    if (imgs.empty()) co_return;
    for (;;) {
        for (const eng::Sprite& picture : imgs) {
            show(picture);
            co_await eng::seconds(midDelay);
        }
        // The last picture stays up through this pause too. With three pictures, midDelay 0.1 and
        // delay 1, it holds for 1.1 seconds, or 1.2 with reverseImgs, because the way back begins
        // by showing it again.
        co_await eng::seconds(delay);
        if (reverseImgs)
            for (auto it = imgs.rbegin(); it != imgs.rend(); ++it) {
                show(*it);
                co_await eng::seconds(midDelay);
            }
        // Without any delay a pass still leaves the frame to the rest of the game.
        if (midDelay <= 0 && delay <= 0) co_await eng::nextFrame();
    }
}

eng::Routine characterSpriteChange::fadeSprite() {
    // Alpha alternates 0, 1, 0, so the character fades out first. Each fade takes one second
    // whatever midDelay is: at 1.5 the result is held for half a second, while below 1 the next
    // fade starts before this one is due to end.
    for (float alpha = 0;; alpha = 1 - alpha) {
        eng::tween(object()).fadeTo(alpha, 1.0f);
        co_await eng::seconds(midDelay);
        if (midDelay <= 0) co_await eng::nextFrame();
    }
}

eng::Routine characterSpriteChange::fadeImage() {
    for (;;) {
        // Here delay is the length of the fade and midDelay the time between fade starts: 0.5 and
        // 2 give half a second of fading, then 1.5 seconds of rest at normal speed.
        eng::tween(object()).fadeTo(1.0f, delay).unscaled();
        co_await eng::seconds(midDelay);
        eng::tween(object()).fadeTo(fadeAmount, delay).unscaled();
        co_await eng::seconds(midDelay);
        if (midDelay <= 0) co_await eng::nextFrame();
    }
}

void characterSpriteChange::describe(eng::TypeBuilder<characterSpriteChange>& t) {
    t.field("imgs", &characterSpriteChange::imgs);
    t.field("delay", &characterSpriteChange::delay);
    t.field("midDelay", &characterSpriteChange::midDelay);
    t.field("fadeAmount", &characterSpriteChange::fadeAmount);
    t.field("reverseImgs", &characterSpriteChange::reverseImgs);
    t.field("fadeANim", &characterSpriteChange::fadeANim);
    t.field("IsSprite", &characterSpriteChange::IsSprite);
}

}  // namespace fk
