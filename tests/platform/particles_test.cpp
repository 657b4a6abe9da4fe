// Particle systems: bursts, rates, lifetimes, stopping, and the quads they draw.
#include <gtest/gtest.h>

#include "anim_test_types.hpp"
#include "platform/anim/particles.hpp"
#include "platform/draw/draw_list.hpp"

using namespace eng;

namespace {

// Particle systems are run in game time by TestDriver and checked on two levels: the live
// particles they hold, and the batches buildDrawList makes from them. This helper joins the two by
// the path of the object that drew a batch. It returns null when the object drew nothing, which
// the tests use as a result of its own. The pointer leads into the list, so it must not be used
// after the list is built again.
const DrawBatch* batchOf(const DrawList& list, const std::string& source) {
    for (const auto& b : list.batches())
        if (b.source() == source) return &b;
    return nullptr;
}

TEST(Particles, ABurstMakesThatManyParticlesThatDieAfterTheirLifetime) {
    TestDriver d(anim_testing::animContent());
    Object* o = createObject("Burst");
    o->setPosition({1, 2, 0});
    auto* ps = o->add<ParticleSystem>();
    // Without a steady rate only the burst makes particles, so their number is exact.
    ps->rate = 0;
    ps->burstCount = 6;
    ps->loop = false;
    // The cycle ends after 0.1 s but its particles live for 0.5 s, so the system stops playing
    // long before it is empty.
    ps->duration = 0.1f;
    ps->lifetime = 0.5f;
    ps->startSpeed = 2;
    ps->direction = 0;
    // With no spread all particles take the same path, so one expected position fits each of them.
    ps->spread = 0;
    ps->startSize = 0.2f;
    ps->endSize = 0.6f;
    ps->endColor = {1, 0, 0, 0};
    ps->sprite.name = "anim_frame_a";
    ps->Play();
    // The burst happens inside Play, before any frame has run.
    EXPECT_EQ(ps->particleCount(), 6u);

    d.advance(0.25);
    ASSERT_EQ(ps->particleCount(), 6u);
    EXPECT_FALSE(ps->isPlaying()) << "a cycle that does not loop ends";
    for (const auto& p : ps->particles()) {
        // They start at x = 1 and move 2 * 0.25 = 0.5 units.
        EXPECT_NEAR(p.position.x, 1.5f, 1e-3) << "two units a second along +x";
        EXPECT_NEAR(p.position.y, 2, 1e-4);
    }

    // Halfway through their lives: size and colour halfway too, in screen pixels.
    DrawList list;
    buildDrawList(d.engine(), list);
    const DrawBatch* b = batchOf(list, "/Burst");
    ASSERT_NE(b, nullptr);
    // Each particle is a quad of 4 vertices and 6 indices, so 6 particles give 24 and 36.
    EXPECT_EQ(b->vertices.size(), 24u);
    EXPECT_EQ(b->indices.size(), 36u);
    EXPECT_EQ(std::filesystem::path(b->texture.file).filename(), "anim_frame_a.png");
    // The screen's 1080 pixels of height show twice the camera's half height in units.
    const float pixelsPerUnit = 1080 / (2 * d.engine().camera.halfHeight);
    Vec2 centre = d.engine().worldToScreen({1.5f, 2});
    // Halfway from 0.2 to 0.6 the size is 0.4 units. Vertices 0 and 2 are opposite corners, so
    // they give both the width and the centre.
    EXPECT_NEAR(b->vertices[2].pos.x - b->vertices[0].pos.x, 0.4f * pixelsPerUnit, 0.5f);
    EXPECT_NEAR((b->vertices[0].pos.x + b->vertices[2].pos.x) / 2, centre.x, 0.5f);
    EXPECT_NEAR((b->vertices[0].pos.y + b->vertices[2].pos.y) / 2, centre.y, 0.5f);
    // Green and alpha both fall from 1 to 0 over the lifetime, which gives 0.5 at the midpoint.
    EXPECT_NEAR(b->vertices[0].color.g, 0.5f, 0.01f);
    EXPECT_NEAR(b->vertices[0].color.a, 0.5f, 0.01f);

    // This brings the age to 0.25 + 0.3 = 0.55 s, past the lifetime of 0.5 s.
    d.advance(0.3);
    EXPECT_EQ(ps->particleCount(), 0u);
    d.advance(1);
    EXPECT_EQ(ps->particleCount(), 0u) << "nothing new after the burst";
    buildDrawList(d.engine(), list);
    // Building into the same list replaces its contents, so the old batch must be gone.
    EXPECT_EQ(batchOf(list, "/Burst"), nullptr);
}

TEST(Particles, ARateEmitsSteadilyAndStopEndsTheEmission) {
    TestDriver d(anim_testing::animContent());
    ASSERT_TRUE(d.loadScene("AnimParticles"));
    auto* fountain = d.find("/Fountain")->get<ParticleSystem>();
    auto* sparks = d.find("/Sparks")->get<ParticleSystem>();
    EXPECT_TRUE(fountain->isPlaying()) << "playOnAwake";
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_EQ(sparks->particleCount(), 0u);

    d.advance(1);
    // 20 a second living half a second: about ten alive at any time.
    EXPECT_GE(fountain->particleCount(), 9u);
    // One particle either way allows for births and deaths falling on different sides of a frame.
    EXPECT_LE(fountain->particleCount(), 11u);
    for (const auto& p : fountain->particles()) EXPECT_LT(p.age, 0.5f);

    sparks->Play();
    EXPECT_EQ(sparks->particleCount(), 4u);
    DrawList list;
    buildDrawList(d.engine(), list);
    std::vector<std::string> order;
    for (const auto& b : list.batches())
        if (b.source() == "/Fountain" || b.source() == "/Sparks" || b.source() == "/Cover") order.push_back(b.source());
    EXPECT_EQ(order, (std::vector<std::string>{"/Sparks", "/Cover", "/Fountain"}))
        << "in sorting order among the sprites, not in scene order";

    fountain->Stop();
    EXPECT_FALSE(fountain->isPlaying());
    size_t atStop = fountain->particleCount();
    d.step();
    // Particles already in the air live on after Stop and may die during this step, so the number
    // can fall but not rise.
    EXPECT_LE(fountain->particleCount(), atStop) << "no new particles";
    // Waiting longer than the half second of life empties the fountain completely.
    d.advance(0.55);
    EXPECT_EQ(fountain->particleCount(), 0u);
    EXPECT_EQ(sparks->particleCount(), 4u) << "the other emitter's particles live on";
    // Stop is not final: the same system can be played again.
    fountain->Play();
    EXPECT_TRUE(fountain->isPlaying());
    d.advance(0.2);
    EXPECT_GT(fountain->particleCount(), 0u);
}

TEST(Particles, SpreadUsesTheEngineRandomSourceRepeatably) {
    auto run = [] {
        // Each run builds a new engine, so its random source starts from the same seed both times.
        TestDriver d(anim_testing::animContent());
        auto* ps = createObject("Spray")->add<ParticleSystem>();
        ps->rate = 0;
        ps->spread = 90;
        ps->burstCount = 8;
        ps->Play();
        d.step();
        std::vector<float> xs;
        for (const auto& p : ps->particles()) {
            // The spread of 90 degrees is the full width of the cone, 45 to each side. At speed 2
            // the upward part is then at least 2 * cos 45, about 1.41, less a little for rounding.
            EXPECT_GE(p.velocity.y, 2 * std::cos(45 * kDegToRad) - 1e-4) << "inside the cone around straight up";
            xs.push_back(p.velocity.x);
        }
        return xs;
    };
    std::vector<float> first = run();
    EXPECT_EQ(first, run()) << "the same seed sprays the same way";
    // Without this check, a spread that did nothing would also pass as repeatable.
    EXPECT_NE(first.front(), first.back());
}

}  // namespace
