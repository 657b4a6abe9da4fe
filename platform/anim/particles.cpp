/*
 * Emits, moves and draws the particles of one object. While enabled it is listed in the animation
 * system; simulate ages and moves the live particles first and then emits new ones, and the two
 * draw methods turn the same list into quads through fill. Positions are in world units for an
 * emitter in the world, but offsets from the emitter for one on a canvas, so emit and drawOnCanvas
 * must agree on this.
 */
#include "platform/anim/particles.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/rect_transform.hpp"

namespace eng {

namespace {
constexpr size_t kMaxParticles = 5000;  // a typo in a rate must not take the frame down
}

// Starts a new cycle even if one is running, with an immediate burst. Particles already alive
// stay.
void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    owed_ = 0;
    emit(burstCount);
}

// Ends emission only; live particles go on moving until their lifetime is over.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::onEnable() {
    animSystem().attach();
    animSystem().particles.add(this);
    // Runs on each enable, not just the first.
    if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
    animSystem().particles.remove(this);
    emitting_ = false;
    // Live particles vanish at once, so enabling again starts from none.
    particles_.clear();
}

// Adds up to count particles and drops those beyond kMaxParticles.
void ParticleSystem::emit(int count) {
    if (count <= 0 || !hasEngine()) return;
    Random& random = engine().random;
    // World particles keep their birthplace, so a moving emitter leaves them behind. On a canvas
    // they start at zero because drawOnCanvas adds the emitter's place when drawing.
    Vec2 origin = onCanvas() ? Vec2{0, 0} : object().position().xy();
    float base = direction + object().rotation();
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        // The spread is centred on the direction: 90 with a spread of 30 gives angles from 75 to
        // 105 degrees, plus the object's rotation.
        float angle = (base + random.range(-spread / 2, spread / 2)) * kDegToRad;
        particles_.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * startSpeed, 0});
    }
}

// New particles are added after this loop, so they are first drawn at their origin with age 0.
void ParticleSystem::simulate(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    float life = lifetime;
    std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });
    if (!emitting_) return;
    // Emission is counted through the cycle, so a long frame still makes its share.
    float left = dt;
    // Each round covers the rest of the step or of the cycle, whichever is shorter. With duration
    // 1, rate 10 and 0.9 already passed, a looping step of 0.3 emits about 1, bursts for the new
    // cycle, then emits about 2 more.
    for (int guard = 0; emitting_ && left > 0 && guard < 1000; ++guard) {
        float toEnd = duration - cycleTime_;
        float step = std::min(left, std::max(0.f, toEnd));
        owed_ += rate * step;
        if (left < toEnd) {
            cycleTime_ += left;
            left = 0;
        } else {
            // Set exactly, not summed, so rounding can't hide the end of the cycle from the test
            // below.
            cycleTime_ = duration;
            left -= step;
        }
        // The fraction is carried over. At rate 10 and 0.016 s a frame, 0.16 is owed each time and
        // the first particle comes on the seventh frame.
        int whole = static_cast<int>(owed_);
        owed_ -= static_cast<float>(whole);
        emit(whole);
        if (cycleTime_ < duration) break;
        if (!loop) {
            emitting_ = false;
            break;
        }
        cycleTime_ = 0;
        emit(burstCount);
        if (duration <= 0) break;  // a zero-length cycle bursts once per frame
    }
}

bool ParticleSystem::onCanvas() const {
    // Asked at every emission and by both draw passes; it depends only on the
    // parents and their behaviours, which change the tree generation.
    if (onCanvasGeneration_ == treeGeneration()) return onCanvas_;
    bool rect = false, found = false;
    // Climbs from the object itself to the nearest Canvas. A RectTransform anywhere on the way
    // counts, including one on the canvas object.
    for (const Object* o = &object(); o && !found; o = o->parent()) {
        if (o->get<RectTransform>()) rect = true;
        if (o->get<Canvas>()) found = true;
    }
    onCanvas_ = found && rect;
    onCanvasGeneration_ = treeGeneration();
    return onCanvas_;
}

const std::string& ParticleSystem::texture() {
    // A failed lookup is remembered too, so a missing picture is warned about once and not every
    // frame.
    if (!textureLooked_ || textureFor_ != sprite.name) {  // the file is looked up once per picture name
        textureLooked_ = true;
        textureFor_ = sprite.name;
        texture_ = sprite.empty() ? std::string() : engine().assetPath("picture", sprite.name).string();
        if (!sprite.empty() && texture_.empty()) logWarning("particles on ", object().path(), ": no picture '", sprite.name, "'");
    }
    return texture_;
}

template <class ToScreen>
void ParticleSystem::fill(DrawList& out, ToScreen toScreen, float pixelsPerUnit) {
    DrawBatch& batch = out.nextUncleared();  // both vectors are set in full below
    batch.texture.file = texture();
    // The batch may be reused from earlier drawing, so what it held before must be replaced.
    batch.texture.bitmap.reset();
    if (batch.origin.get() != &object()) batch.origin.reset(&object());
    batch.vertices.resize(particles_.size() * 4);
    batch.indices.resize(particles_.size() * 6);
    Vertex* v = batch.vertices.data();
    int* idx = batch.indices.data();
    int first = 0;
    for (const auto& p : particles_) {
        // The share of life used up. With lifetime 2, age 0.5 and sizes 1 to 0, t is 0.25 and the
        // size 0.75; at 100 pixels per unit half is 37.5.
        float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
        float half = lerp(startSize, endSize, t) * pixelsPerUnit / 2;
        Color c = lerp(startColor, endColor, t);
        Vec2 at = toScreen(p.position);
        v[0] = {{at.x - half, at.y - half}, {0, 0}, c};
        v[1] = {{at.x + half, at.y - half}, {1, 0}, c};
        v[2] = {{at.x + half, at.y + half}, {1, 1}, c};
        v[3] = {{at.x - half, at.y + half}, {0, 1}, c};
        // Two triangles share the diagonal from corner 0 to corner 2; first moves on by 4 vertices
        // for each particle.
        idx[0] = first, idx[1] = first + 1, idx[2] = first + 2, idx[3] = first, idx[4] = first + 2, idx[5] = first + 3;
        v += 4;
        idx += 6;
        first += 4;
    }
}

void ParticleSystem::drawWorld(const WorldView& view, DrawList& out) {
    if (particles_.empty()) return;
    fill(out, [&view](Vec2 p) { return view.toScreen(p); }, view.pixelsPerUnit);
}

void ParticleSystem::drawOnCanvas(const UiNode& node, const Canvas& canvas, DrawList& out) {
    if (particles_.empty()) return;
    // The emitter's pivot on the canvas; an object without a RectTransform of its
    // own emits from the middle of its parent's rectangle.
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = node.object->get<RectTransform>()) pivot = rt->pivot;
    Vec2 local{node.rect.x + pivot.x * node.rect.w, node.rect.y + pivot.y * node.rect.h};
    Vec2 origin = node.toCanvas.apply(local);
    Vec2 scale = node.toCanvas.scale;  // a scaled pop-up scales its particles with it
    const Canvas::ScreenMapping toScreen = canvas.screenMapping();
    // A negative scale mirrors the positions, but the size must stay positive. Size follows the x
    // scale alone, so quads stay square.
    float pixels = toScreen.scale * std::abs(scale.x);
    fill(out, [&](Vec2 p) { return toScreen(Vec2{origin.x + p.x * scale.x, origin.y + p.y * scale.y}); }, pixels);
}

// The names are registered as strings apart from the members, so renaming a member alone leaves
// its registered name as it was.
void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("loop", &ParticleSystem::loop);
    t.field("duration", &ParticleSystem::duration);
    t.field("burstCount", &ParticleSystem::burstCount);
    t.field("rate", &ParticleSystem::rate);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("direction", &ParticleSystem::direction);
    t.field("spread", &ParticleSystem::spread);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("endSize", &ParticleSystem::endSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("sprite", &ParticleSystem::sprite);
    t.method("Play", &ParticleSystem::Play);
    t.method("Stop", &ParticleSystem::Stop);
}

}  // namespace eng
