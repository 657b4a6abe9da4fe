// The visibility pass judges again only what changed since the last frame. These
// cases make each kind of change to sprites that were left alone for a while and
// check that the calls come on the frame a full check would give them, in its
// order, and that sprites nobody touched are not placed again.
#include <functional>

#include "draw_fixture.hpp"
#include "platform/core/scene.hpp"

using namespace eng;

namespace {

using draw_testing::DrawTest;

// Records visibility calls of every probe in one shared list.
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

class OrderProbe : public Behaviour {
public:
    void onBecameVisible() override { heard().push_back("visible " + object().name()); }
    void onBecameInvisible() override { heard().push_back("invisible " + object().name()); }
};

// Runs a change once, in its late update: after that frame's check.
class LateChange : public Behaviour {
public:
    std::function<void()> act;
    void lateUpdate() override {
        if (!act) return;
        auto f = std::move(act);
        act = nullptr;
        f();
    }
};

class VisibilityChangeTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        static bool registered = false;
        if (!registered) {
            registry().add<OrderProbe>("TestOrderProbe");
            registry().add<LateChange>("TestLateChange");
        }
        registered = true;
        heard().clear();
        ASSERT_TRUE(d().loadScene("DrawEmpty"));
    }
    SpriteRenderer* probed(const std::string& name, Vec2 at, Object* parent = nullptr) {
        SpriteRenderer* r = sprite(name, "square", at);
        if (parent) r->object().setParent(parent, false);
        r->object().add<OrderProbe>();
        return r;
    }
    // What the probes heard in one more frame.
    std::vector<std::string> frameHeard() {
        heard().clear();
        d().step();
        return heard();
    }
    static size_t judged() { return spriteVisibility().judgedAtLastCheck(); }
};

using Heard = std::vector<std::string>;

TEST_F(VisibilityChangeTest, EachKindOfChangeIsSeenOnItsFrame) {
    Object* holder = createObject("Holder");
    SpriteRenderer* child = probed("Child", {20, 0}, holder);
    SpriteRenderer* lone = probed("Lone", {0, 0});
    d().step(3);
    ASSERT_FALSE(child->isVisible());
    ASSERT_TRUE(lone->isVisible());

    struct Step {
        const char* what;
        std::function<void()> change;
        Heard expected;
    };
    const Step steps[] = {
        {"the parent moves the child into view", [&] { holder->setLocalPosition({-20, 0, 0}); }, {"visible Child"}},
        {"the parent turns it out about its own centre", [&] { holder->setLocalRotation(180); }, {"invisible Child"}},
        {"turned back", [&] { holder->setLocalRotation(0); }, {"visible Child"}},
        {"the parent scaled it far out", [&] { holder->setLocalScale({3, 1, 1}); }, {"invisible Child"}},
        {"the same scale set again", [&] { holder->setLocalScale({3, 1, 1}); }, {}},
        {"scaled back", [&] { holder->setLocalScale({1, 1, 1}); }, {"visible Child"}},
        {"a picture too small to reach the view", [&] {
             lone->object().setLocalPosition({9.5f, 0, 0});
         },
         {"invisible Lone"}},
        {"a wider size reaches back in", [&] { lone->setSize({2, 1}); }, {"visible Lone"}},
        {"its own size again, flipped: out again", [&] {
             lone->setSize({0, 0});
             lone->setFlip(true, false);
         },
         {"invisible Lone"}},
        {"another picture, wider again", [&] { lone->setSprite(Sprite{"wide"}); }, {"visible Lone"}},
        {"the renderer switched off", [&] { lone->setEnabled(false); }, {"invisible Lone"}},
        {"and on", [&] { lone->setEnabled(true); }, {"visible Lone"}},
        {"the holder deactivated", [&] { holder->setActive(false); }, {"invisible Child"}},
        {"and activated", [&] { holder->setActive(true); }, {"visible Child"}},
        {"re-parented under an object far away", [&] {
             Object* far = createObject("Far");
             far->setLocalPosition({40, 0, 0});
             child->object().setParent(far, false);
         },
         {"invisible Child"}},
        {"nothing changes", [] {}, {}},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(frameHeard(), s.expected) << s.what;
    }
}

TEST_F(VisibilityChangeTest, AStillSpriteIsNotPlacedAgainUntilSomethingChanges) {
    for (int i = 0; i < 20; ++i) probed("Still" + std::to_string(i), {static_cast<float>(i) - 10, 0});
    SpriteRenderer* mover = probed("Mover", {30, 0});
    d().step(3);
    EXPECT_EQ(frameHeard(), Heard{});
    EXPECT_EQ(judged(), 0u) << "nothing changed";

    mover->object().setLocalPosition({0, 0, 0});
    EXPECT_EQ(frameHeard(), Heard{"visible Mover"});
    EXPECT_EQ(judged(), 1u) << "only the sprite that moved";

    mover->object().setLocalPosition({0, 0, 0});  // the same place again is no move
    d().step();
    EXPECT_EQ(judged(), 0u);

    // A picture set straight into the field (as the loader does) is not news to
    // the pass; the setter is.
    mover->picture.name = "wide";
    d().step();
    EXPECT_EQ(judged(), 0u);
    mover->setSprite(Sprite{"wide"});
    d().step();
    EXPECT_EQ(judged(), 1u);

    // The camera moving judges every sprite again.
    heard().clear();
    find("/Main Camera")->setLocalPosition({100, 0, -10});
    d().step(2);  // the view is taken after the camera's own late update
    EXPECT_EQ(heard().size(), 20u) << "every sprite in view left it (the still ones from -9 to 9, and the mover)";
    d().step();
    EXPECT_EQ(judged(), 0u);
}

TEST_F(VisibilityChangeTest, CallsOfOneFrameComeInTheOrderOfAFullCheck) {
    SpriteRenderer* a = probed("A", {30, 0});
    SpriteRenderer* b = probed("B", {30, 1});
    SpriteRenderer* c = probed("C", {30, 2});
    d().step(2);
    // Moved in the reverse order: the entries still come in scene order.
    for (SpriteRenderer* r : {c, b, a}) r->object().setLocalPosition({0, r->object().localPosition().y, 0});
    EXPECT_EQ(frameHeard(), (Heard{"visible A", "visible B", "visible C"}));
    // B leaves and comes back: now it is the last of the visible ones.
    b->object().setLocalPosition({30, 1, 0});
    EXPECT_EQ(frameHeard(), Heard{"invisible B"});
    b->object().setLocalPosition({0, 1, 0});
    EXPECT_EQ(frameHeard(), Heard{"visible B"});
    // Exits come in the order the sprites came into view, whatever the order of the moves.
    for (SpriteRenderer* r : {a, b, c}) r->object().setLocalPosition({30, r->object().localPosition().y, 0});
    EXPECT_EQ(frameHeard(), (Heard{"invisible A", "invisible C", "invisible B"}));
}

TEST_F(VisibilityChangeTest, ChangesAfterTheCheckAndDestroyedSpritesAreSafe) {
    SpriteRenderer* a = probed("A", {0, 0});
    SpriteRenderer* b = probed("B", {30, 0});
    auto* late = createObject("Late")->add<LateChange>();
    d().step(2);
    ASSERT_TRUE(a->isVisible());
    // Moved after the check and destroyed at the end of the same frame: no call, no crash.
    late->act = [&] {
        b->object().setLocalPosition({0, 0, 0});
        destroy(&b->object());
    };
    EXPECT_EQ(frameHeard(), Heard{});
    EXPECT_EQ(frameHeard(), Heard{});
    // A renderer given a new picture after the check and destroyed with its behaviour alone.
    late->act = [&] {
        a->setSprite(Sprite{"wide"});
        destroy(a);
    };
    EXPECT_EQ(frameHeard(), Heard{});
    EXPECT_EQ(frameHeard(), Heard{});
    // A move after the check is seen at the next one.
    SpriteRenderer* c = probed("C", {30, 0});
    d().step();
    late->act = [&] { c->object().setLocalPosition({0, 0, 0}); };
    EXPECT_EQ(frameHeard(), Heard{});
    EXPECT_EQ(frameHeard(), Heard{"visible C"});
    // A sprite made between frames is judged once it has started, that frame.
    SpriteRenderer* made = probed("Made", {0, 0});
    EXPECT_EQ(frameHeard(), Heard{"visible Made"});
    EXPECT_TRUE(made->isVisible());
}

}  // namespace
