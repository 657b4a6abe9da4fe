// Callback order, activation, destruction and liveness of the object model.
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using testing_support::journal;
using testing_support::Recorder;

namespace {

// The tests load small scenes or build objects by hand, then compare the journal with an exact
// list. The journal is one list shared by all Recorder behaviours, each adding its label and the
// callback that ran, so it shows order across objects. Loading a scene already runs its first
// frame, with wakes, starts and updates. Tests that care only about later events therefore clear
// the journal after loading.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    TestDriver driver{testing_support::testContent()};
};

TEST_F(Lifecycle, AllWakesBeforeAnyStartThenPriorityThenSceneOrder) {
    ASSERT_TRUE(driver.loadScene("Order"));
    std::vector<std::string> expected = {
        "A.awake", "A.enable", "C.awake", "C.enable", "B.awake", "B.enable",  // tree order; Off stays asleep
        "B.start", "A.start", "C.start",                                      // B's type starts first
        "A.update", "C.update", "B.update",                                   // updates in scene order
    };
    EXPECT_EQ(journal(), expected);
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
    ASSERT_TRUE(driver.loadScene("Order"));
    journal().clear();
    // Waking and enabling happen inside setActive itself, while start and update wait for the next
    // frame.
    driver.find("/A/Off")->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Off.awake", "Off.enable"}));
    driver.step();
    // The other recorders update in this step too but add no line, so a Recorder notes only its
    // first update.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Off.awake", "Off.enable", "Off.start", "Off.update"}));
    journal().clear();
    driver.find("/A")->setActive(false);
    // Switching off a parent disables the whole active tree below it at once, parent before
    // children.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.disable", "C.disable", "Off.disable"}));
}

// Enables its target in its first update.
struct Enabler : Behaviour {
    Behaviour* target = nullptr;
    // The target is cleared after use, so this acts once and later updates do nothing.
    void update() override {
        if (target) target->setEnabled(true);
        target = nullptr;
    }
};

// Behaviours that woke but cannot start yet wait over quiet frames, and start on
// the first frame after whatever lets them: being enabled, their object (or one
// above it) activated, from outside the frame or from another behaviour's update.
TEST_F(Lifecycle, WaitingBehavioursStartOnTheFrameAfterTheChangeThatFreesThem) {
    ASSERT_TRUE(driver.loadScene("Order"));
    Object* holder = createObject("Holder");
    auto made = [&](const std::string& label, Object* parent) {
        auto* r = createObject(label, parent)->add<Recorder>();
        r->label = label;
        return r;
    };
    Recorder* off = made("Off1", nullptr);
    off->setEnabled(false);
    Recorder* under = made("Under", holder);
    // Under has already woken when its holder goes inactive, so it waits for its start without
    // being disabled itself.
    holder->setActive(false);
    Recorder* byUpdate = made("ByUpdate", nullptr);
    byUpdate->setEnabled(false);
    // Several frames pass so that the behaviours must stay on the waiting list, not just miss a
    // single frame.
    driver.step(5);
    EXPECT_FALSE(off->started() || under->started() || byUpdate->started()) << "nothing freed them";

    journal().clear();
    off->setEnabled(true);
    driver.step();
    EXPECT_TRUE(off->started());
    // Freeing one waiting behaviour must not start the others.
    EXPECT_FALSE(under->started());
    holder->setActive(true);
    driver.step();
    EXPECT_TRUE(under->started());

    // Enabled by another behaviour's update: started at the next frame's starts.
    static bool registered = false;
    // The registry outlives the test, so the flag keeps a repeated run from adding the type again.
    if (!registered) registry().add<Enabler>("TestEnabler");
    registered = true;
    createObject("Enabler")->add<Enabler>()->target = byUpdate;
    driver.step();  // the enabler starts; its first update enables the other
    // Starts come before updates within a frame. An enable made during the updates has missed this
    // frame's starts and has to wait for the next.
    EXPECT_FALSE(byUpdate->started());
    driver.step();
    EXPECT_TRUE(byUpdate->started());
    // There is no awake line for any of the three, because they woke before the journal was
    // cleared. ByUpdate is enabled one frame before it starts, and it does not update in between.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Off1.enable", "Off1.start", "Off1.update", "Under.enable",
                                                   "Under.start", "Under.update", "ByUpdate.enable", "ByUpdate.start",
                                                   "ByUpdate.update"}));
}

TEST_F(Lifecycle, CopyTakesCallsFromItsCreatorBeforeItsOwnStart) {
    ASSERT_TRUE(driver.loadScene("Order"));
    journal().clear();
    Object* a = driver.find("/A");
    // The copy and its active children wake before instantiate returns, so the creator can call
    // methods on it right away. Off is copied inactive and stays asleep.
    Object* copy = instantiate(*a, nullptr);
    copy->get<Recorder>()->Ping();
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.enable", "C.awake", "C.enable", "A.Ping"}));
    EXPECT_FALSE(copy->get<Recorder>()->started());
    driver.step();
    EXPECT_TRUE(copy->get<Recorder>()->started());
    // Only the object's name gets the suffix. The label is copied as it is, so the journal still
    // says A for the copy.
    EXPECT_EQ(copy->name(), "A(Clone)");
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndReferencesReadEmpty) {
    ASSERT_TRUE(driver.loadScene("Order"));
    Object* a = driver.find("/A");
    Ref<Object> objRef(a);
    // This refers to a behaviour on a child, which must go empty although only the parent is
    // destroyed.
    Ref<Recorder> childRef(a->find("C")->get<Recorder>());
    static Ref<Recorder> published;  // a static that publishes a scene object
    // The static outlives the scene and even the test, so it must read as empty afterwards and
    // never as a dangling pointer.
    published = a->get<Recorder>();
    journal().clear();

    destroy(a);
    EXPECT_TRUE(objRef) << "still there until the frame ends";
    EXPECT_TRUE(driver.find("/A"));
    driver.step();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(published);
    EXPECT_EQ(driver.find("/A"), nullptr);
    // All disables come before the first destroy, with the parent first in both rounds. Off is
    // missing because it never woke.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.disable", "C.disable", "A.destroy", "C.destroy"}));
}

TEST_F(Lifecycle, DelayedDestroyAndDestroyingOneBehaviour) {
    ASSERT_TRUE(driver.loadScene("Order"));
    Ref<Object> b(driver.find("/B"));
    // The delay runs in game time: the object is still there after 0.4 s and gone by 0.4 + 0.2 =
    // 0.6 s.
    destroy(b.get(), 0.5f);
    driver.advance(0.4);
    EXPECT_TRUE(b);
    driver.advance(0.2);
    EXPECT_FALSE(b);

    Object* a = driver.find("/A");
    Ref<Recorder> rec(a->get<Recorder>());
    destroy(rec.get());
    // Destroying a single behaviour also waits for the end of the frame.
    driver.step();
    EXPECT_FALSE(rec);
    EXPECT_TRUE(driver.find("/A")) << "the object stays";
    EXPECT_EQ(a->get<Recorder>(), nullptr);
}

TEST_F(Lifecycle, SceneChangeEndsTheOldSceneAndPublishedReferences) {
    ASSERT_TRUE(driver.loadScene("Order"));
    Ref<Recorder> fromOld(driver.find("/A")->get<Recorder>());
    journal().clear();
    ASSERT_TRUE(driver.loadScene("Second"));
    EXPECT_FALSE(fromOld);
    EXPECT_EQ(driver.engine().scenes().activeName(), "Second");
    // The old scene is taken down before anything in the new one wakes, so its first disable opens
    // the journal.
    EXPECT_EQ(journal().front(), "A.disable");
}

TEST_F(Lifecycle, KeptObjectsSurviveSceneLoads) {
    ASSERT_TRUE(driver.loadScene("Kept"));
    Object* keeper = driver.find("/Keeper");
    // This has to be called before the next load, which would otherwise end the object with its
    // scene.
    keeper->keepAcrossLoads();
    Ref<Object> ref(keeper);
    journal().clear();
    ASSERT_TRUE(driver.loadScene("Order"));
    EXPECT_TRUE(ref);
    EXPECT_EQ(findObject("Keeper"), ref.get());
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "K.awake"), 0) << "not woken again";
}

TEST_F(Lifecycle, TransformsAndReparenting) {
    ASSERT_TRUE(driver.loadScene("Order"));
    Object* parent = createObject("P");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalScale({2, 2, 1});
    parent->setLocalRotation(90);
    Object* child = createObject("Q", parent);
    child->setLocalPosition({1, 0, 0});
    // The local point (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by the
    // parent to (10, 2).
    Vec3 w = child->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(child->rotation(), 90, 1e-4);

    child->setParent(nullptr, true);  // keeps the world place
    EXPECT_NEAR(child->position().x, 10, 1e-4);
    EXPECT_NEAR(child->position().y, 2, 1e-4);
    // With no parent to scale it, the child takes over the factor of 2 to keep its size in the
    // world.
    EXPECT_NEAR(child->localScale().x, 2, 1e-4);
    child->setParent(parent, false);  // keeps the local values
    // The local x stays 10 although the child now moves in the world, because it is read in the
    // parent's space again.
    EXPECT_NEAR(child->localPosition().x, 10, 1e-4);

    Object* second = createObject("R", parent);
    // Q already has index 0 under this parent, so R comes after it until it is moved to the front.
    EXPECT_EQ(second->siblingIndex(), 1);
    second->setAsFirstSibling();
    EXPECT_EQ(parent->child(0), second);
    EXPECT_EQ(parent->find("Q"), child);

    LogCapture log;
    parent->setParent(child);  // a cycle is refused
    // The refused call leaves the old parent in place, here none, and only writes to the log.
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(log.contains("own descendant"));
}

TEST_F(Lifecycle, LookupByNameAndType) {
    ASSERT_TRUE(driver.loadScene("Order"));
    EXPECT_EQ(findObject("C"), driver.find("/A/C"));
    EXPECT_EQ(findObject("Off"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(driver.find("/A/Off")->name(), "Off");
    // These are A, B and C. B has the type EarlyRecorder, which counts as a Recorder too, and
    // passing true adds the inactive Off.
    EXPECT_EQ(findAll<Recorder>().size(), 3u);
    EXPECT_EQ(findAll<Recorder>(true).size(), 4u);
    EXPECT_EQ(findFirst<testing_support::EarlyRecorder>()->label, "B");
    // The search begins at the object itself, so C finds its own Recorder before that of A.
    EXPECT_EQ(driver.find("/A/C")->getInParent<Recorder>()->label, "C");
}

TEST_F(Lifecycle, MethodsByNameOnlyWhenRegistered) {
    ASSERT_TRUE(driver.loadScene("Order"));
    Recorder* a = driver.find("/A")->get<Recorder>();
    journal().clear();
    EXPECT_TRUE(a->call("Ping"));
    EXPECT_TRUE(a->call("PingWith", 7));
    EXPECT_TRUE(a->call("PingWith", 7.0f)) << "a whole float is taken as an integer";
    LogCapture log;
    // The method exists in the class, but only registered names can be called this way.
    EXPECT_FALSE(a->call("awake"));
    EXPECT_FALSE(a->call("PingWith", std::string("x")));
    // The two failed calls left no line, so a wrong name or argument type runs nothing.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.Ping", "A.Ping7", "A.Ping7"}));
    EXPECT_TRUE(log.contains("no method 'awake'"));
    EXPECT_TRUE(log.contains("takes an integer"));
}

}  // namespace
