// Scene files, loading, templates and copies, and the content check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/content_check.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/sample/sample_types.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using testing_support::Holder;
using testing_support::Recorder;

namespace {

// Background parses run on a real thread, so these loops give it real time.
bool stepUntilDone(TestDriver& d, const std::shared_ptr<const SceneLoad>& load) {
    // Each pass runs one frame and then sleeps a millisecond, so a parse on another thread gets
    // processor time between frames. The limit of 5000 passes turns a load that never finishes
    // into a false result instead of a hung run. A load already done on entry costs no frame.
    for (int i = 0; i < 5000 && !load->done; ++i) {
        d.step();
        if (!load->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return load->done;
}

// The fragments must sit together in one error line, in whatever order. A file name in one line
// and its field in another do not count, which is how the tests show that a single message names
// both. An empty report gives false.
bool anyLine(const ContentReport& r, std::initializer_list<const char*> fragments) {
    for (const auto& e : r.errors) {
        bool all = true;
        for (const char* f : fragments) all = all && e.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(SceneLoad, ByNameAndByBuildIndexAtTheEndOfTheFrame) {
    TestDriver d(testing_support::testContent());
    // The returned handle is how a caller follows a load: both flags are read from it before and
    // after the step that carries the load out.
    auto load = d.engine().scenes().load("Second");
    EXPECT_FALSE(load->done);
    EXPECT_EQ(d.find("/Only"), nullptr) << "nothing changes before the frame ends";
    d.step();
    EXPECT_TRUE(load->done);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(d.engine().scenes().activeName(), "Second");
    EXPECT_EQ(d.engine().scenes().active()->buildIndex(), 1);

    auto byIndex = d.engine().scenes().load(0);
    d.step();
    EXPECT_TRUE(byIndex->done);
    EXPECT_EQ(d.engine().scenes().activeName(), "Order");
    // The flag is read with no step in between, so an index without a scene has to be reported by
    // the call itself and not at the end of the frame.
    EXPECT_TRUE(d.engine().scenes().load(7)->failed);
}

TEST(SceneLoad, ReloadBuildsTheSceneAfresh) {
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Second"));
    // A Ref reads as empty once its object is destroyed, where a plain pointer would keep its old
    // value and prove nothing. Together with the second lookup under the same path this shows that
    // a new object took the old one's place.
    Ref<Object> before(d.find("/Only"));
    d.engine().scenes().reload();
    d.step();
    EXPECT_FALSE(before);
    EXPECT_TRUE(d.find("/Only"));
}

TEST(SceneLoad, BackgroundLoadReportsProgressUntilDone) {
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Order"));
    auto load = d.engine().scenes().loadInBackground("Second");
    std::vector<float> progress;
    int frames = 0;
    // Progress is noted before each step, so the list holds only values seen while the load was
    // unfinished; the final 1 is checked on its own below. Sorted order permits equal neighbours:
    // progress may stand still for many frames but may not go back.
    while (!load->done && frames < 5000) {
        EXPECT_EQ(d.engine().scenes().activeName(), "Order") << "the old scene runs meanwhile";
        progress.push_back(load->progress);
        d.step();
        ++frames;
        if (!load->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load->done);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(load->progress, 1.f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(d.engine().scenes().activeName(), "Second");
}

// On the simulated clock a background load lands on a frame the frame count
// decides, however fast or slow the parse was: the same frame on every run.
TEST(SceneLoad, HeadlessBackgroundLoadFinishesOnTheSameFrameEveryRun) {
    for (int run = 0; run < 5; ++run) {
        TestDriver d(testing_support::testContent());
        ASSERT_TRUE(d.loadScene("Order"));
        d.step(run);  // starting on different frames changes nothing
        // Taken before the request, so the difference below counts from the frame in which the
        // load was asked for. With run 3, for example, the count starts three frames later than
        // with run 0 and the difference is still 2.
        const uint64_t begun = d.engine().time.frameCount;
        auto load = d.engine().scenes().loadInBackground("Second");
        // Unlike stepUntilDone there is no sleep between these two steps. The second one has to
        // land the load even if the parse thread has had hardly any real time, so a slow machine
        // may make the step longer but may not add a frame.
        d.step();
        EXPECT_FALSE(load->done) << "run " << run << ": it never lands on the frame it began";
        EXPECT_EQ(d.engine().scenes().activeName(), "Order");
        d.step();
        ASSERT_TRUE(load->done) << "run " << run;
        EXPECT_FALSE(load->failed);
        EXPECT_EQ(d.engine().time.frameCount - begun, 2u);
        EXPECT_EQ(d.engine().scenes().activeName(), "Second");
    }
}

TEST(SceneLoad, UnknownOrBrokenSceneFailsCleanlyAndTellsTheWaiter) {
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Order"));
    struct Case {
        std::string name;
        bool background;
        const char* message;
    };
    // Unknown and unparsable scenes are tried both ways, since both kinds of load must end in the
    // same failed state. The name with a path in it would lead back to an existing scene file if
    // it were simply joined to the folder, so it has to be refused as a name.
    const Case cases[] = {
        {"NoSuchScene", false, "unknown scene 'NoSuchScene'"},
        {"NoSuchScene", true, "unknown scene 'NoSuchScene'"},
        {"../scenes/Order", false, "unknown scene"},
        {"Garbled", false, "scenes/Garbled.json"},
        {"Garbled", true, "scenes/Garbled.json"},
    };
    for (const auto& c : cases) {
        // One capture per case, so the failure line looked for below has to come from this case's
        // load and not from an earlier one.
        LogCapture log;
        auto load = c.background ? d.engine().scenes().loadInBackground(c.name) : d.engine().scenes().load(c.name);
        // This serves both kinds of load: a foreground one needs one step at most, and one that
        // failed at the call needs none. The result is ignored here because done is checked next
        // with the scene's name in the message.
        stepUntilDone(d, load);
        EXPECT_TRUE(load->done) << c.name;
        EXPECT_TRUE(load->failed) << c.name;
        EXPECT_NE(load->error.find(c.message), std::string::npos) << load->error;
        EXPECT_TRUE(log.contains("scene load failed")) << c.name;
        EXPECT_EQ(d.engine().scenes().activeName(), "Order") << "the running scene stays";
    }
}

TEST(SceneFile, ProblemsNameTheFileTheObjectAndTheField) {
    TestDriver d(testing_support::testContent());
    ContentReport r = d.engine().scenes().checkScene("Bad");
    EXPECT_TRUE(anyLine(r, {"scenes/Bad.json", "object /Root", "unknown key 'colour'"}));
    EXPECT_TRUE(anyLine(r, {"scenes/Bad.json", "object /Root", "unknown type 'NoSuchType'"}));
    EXPECT_TRUE(anyLine(r, {"object /Root", "TestHolder", "field count", "expected an integer"}));
    EXPECT_TRUE(anyLine(r, {"object /Root", "TestHolder", "field nosuchfield", "unknown field"}));
    EXPECT_TRUE(anyLine(r, {"object /Root", "field part", "dangling reference '/Root/Missing'"}));
    EXPECT_TRUE(anyLine(r, {"object /Root/Child", "field recorder", "has no component"}));
    EXPECT_TRUE(anyLine(r, {"object /Root/Child", "field click", "method 'NoSuchMethod'"}));
    // Seven expectations above and seven lines in the report: a problem reported twice, or a
    // complaint about something that is in order, fails here even though each search succeeded.
    EXPECT_EQ(r.errors.size(), 7u);

    // Loading it anyway keeps defaults and carries on.
    LogCapture log;
    // The check and the load treat the same file differently. The check lists the problems, while
    // the load logs them, still builds /Root with its Holder and leaves count at 0, because the
    // value in the file was not an integer.
    ASSERT_TRUE(d.loadScene("Bad"));
    EXPECT_EQ(d.find("/Root")->get<Holder>()->count, 0);
    EXPECT_TRUE(log.contains("unknown type 'NoSuchType'"));
}

TEST(SceneFile, TemplateInSceneWithOverridesAndInternalReferences) {
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Second"));
    Object* o = d.find("/FromTemplate");
    ASSERT_TRUE(o);
    Holder* h = o->get<Holder>();
    EXPECT_EQ(h->count, 9) << "the scene's value replaces the template's";
    // The expected part is looked up below this very object. A reference still pointing at the
    // template's own Part would be a valid pointer and would fail only in a comparison like this
    // one.
    EXPECT_EQ(h->part.get(), o->find("Part"));
    EXPECT_EQ(h->recorder.get(), o->find("Part")->get<Recorder>());
    EXPECT_FLOAT_EQ(o->position().x, 4);
}

TEST(Copies, TemplateCopiesPointIntoThemselvesAndKeepOutsideReferences) {
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Second"));
    Object* tpl = d.engine().scenes().templateRoot("Holder");
    ASSERT_TRUE(tpl);
    Object* outside = d.find("/Only");
    // Two copies of one template, one without a parent and one placed under a scene object, so
    // that a reference leading into the wrong copy can be told from a right one.
    Object* a = instantiate(*tpl, nullptr);
    Object* b = instantiate(*tpl, outside, Vec3{2, 3, 0});
    Holder* ha = a->get<Holder>();
    Holder* hb = b->get<Holder>();
    EXPECT_EQ(ha->part.get(), a->find("Part"));
    EXPECT_EQ(hb->part.get(), b->find("Part"));
    EXPECT_EQ(hb->recorder.get(), b->find("Part")->get<Recorder>());
    EXPECT_EQ(b->parent(), outside);
    EXPECT_FLOAT_EQ(b->position().x, 2);

    // A scene object copied with its current values; references out of the tree stay.
    ha->count = 41;
    // The source now holds both kinds of reference: part leads to its own child, outside to an
    // object that is not being copied. The copy must redirect the first to its own child and keep
    // the second as it is.
    ha->outside = outside;
    ha->points = {{1, 2}, {3, 4}};
    Object* c = instantiate(*a, nullptr);
    Holder* hc = c->get<Holder>();
    EXPECT_EQ(hc->count, 41);
    EXPECT_EQ(hc->outside.get(), outside);
    EXPECT_EQ(hc->points.size(), 2u);
    EXPECT_EQ(hc->part.get(), c->find("Part"));
    EXPECT_NE(hc->part.get(), ha->part.get());
    // The suffix is added to the name of whatever is copied, so a copy of a copy carries it twice:
    // Holder, Holder(Clone), Holder(Clone)(Clone). Paths to copies have to include it.
    EXPECT_EQ(c->name(), "Holder(Clone)(Clone)");
    EXPECT_FALSE(tpl->get<Holder>()->started()) << "templates never run";
}

TEST(Copies, MethodCallsBoundInContentReachTheirTarget) {
    // The journal is reached without a driver and can still hold lines from earlier tests, so it
    // is emptied before its last line is used as evidence.
    testing_support::journal().clear();
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Second"));
    Holder* h = d.find("/FromTemplate")->get<Holder>();
    // The binding is filled in by hand here: a target object, a method name and an argument. The
    // method is found by its name on the target, and the 3 at the end of the journal line shows
    // that the argument arrived.
    h->click.target = d.find("/Only");
    h->click.method = "PingWith";
    h->click.arg = 3;
    EXPECT_TRUE(h->click.invoke());
    EXPECT_EQ(testing_support::journal().back(), "S.Ping3");
}

TEST(ContentCheck, RealContentIsClean) {
    TestDriver d(testing_support::gameContent());
    ContentReport r = checkAllContent(d.engine());
    // Each error becomes a failure of its own, so one run lists every content problem instead of
    // stopping at the first.
    for (const auto& e : r.errors) ADD_FAILURE() << e;
}

// A content folder of hostile files written by a test, removed afterwards.
class HostileContent {
public:
    HostileContent() {
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one program. Process ids are reused, so a folder left by an earlier run
        // is cleared before the new one is filled.
        dir_ = std::filesystem::temp_directory_path() / ("fk-hostile-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(counter_++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        // An empty build list to start from; a test that needs another one writes over it.
        write("scenes/build.json", R"({"scenes": []})");
    }
    ~HostileContent() {
        // With an error code remove_all reports a failed removal instead of throwing. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before anything reads it. Opening truncates, so writing a name again replaces its text.
        // The folder must exist already: a stream does not create one.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    DriverOptions options() const {
        DriverOptions o = testing_support::testContent();
        // Only the content folder is exchanged; the other settings stay those of the test content.
        o.contentDir = dir_;
        return o;
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
};

// The text is built with loops, so making it needs no deep call stack. Each level opens an object
// and an array and the second loop closes both: a depth of 50000 gives 100002 nested brackets,
// counting the outer object and its list.
std::string nestedChildren(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST(SceneFile, HostileValuesAreContentErrorsThatNameTheFileObjectAndField) {
    struct Case {
        const char* scene;
        std::string text;
        std::vector<const char*> fragments;
    };
    // The two huge integers are 2 to the 40th and 2 to the 64th less one; both are whole numbers,
    // so the complaint is that they do not fit. 1e300 and -3e12 are written with an exponent and
    // read as floats, so they are refused for their kind, although -3e12 is a whole number in
    // value.
    const std::vector<Case> cases = {
        {"TypeNotText", R"({"objects": [{"name": "Root", "components": [{"type": 5}]}]})",
         {"scenes/TypeNotText.json", "object /Root", "type must be a text"}},
        {"NameNotText", R"({"objects": [{"name": ["Root"], "components": []}]})",
         {"scenes/NameNotText.json", "field name", "expected a text"}},
        {"HugeInteger", R"({"objects": [{"name": "Root", "components": [{"type": "TestHolder", "count": 1099511627776}]}]})",
         {"scenes/HugeInteger.json", "object /Root", "field count", "does not fit"}},
        {"HugeUnsigned", R"({"objects": [{"name": "Root", "components": [{"type": "TestHolder", "count": 18446744073709551615}]}]})",
         {"scenes/HugeUnsigned.json", "field count", "does not fit"}},
        {"HugeFloat", R"({"objects": [{"name": "Root", "components": [{"type": "TestHolder", "count": 1e300}]}]})",
         {"scenes/HugeFloat.json", "field count", "expected an integer"}},
        {"NegativeFloat", R"({"objects": [{"name": "Root", "components": [{"type": "TestHolder", "count": -3e12}]}]})",
         {"scenes/NegativeFloat.json", "field count", "expected an integer"}},
        {"Deep", nestedChildren(50000), {"scenes/Deep.json", "nested deeper"}},
    };
    // Declared before the driver and so destroyed after it: the folder stays in place for as long
    // as the driver may read from it.
    HostileContent content;
    for (const Case& c : cases) content.write(std::string("scenes/") + c.scene + ".json", c.text);
    TestDriver d(content.options());
    for (const Case& c : cases) {
        // Adds the scene's name to every failure in this pass, since the expectations below do not
        // mention it themselves.
        SCOPED_TRACE(c.scene);
        ContentReport r = d.engine().scenes().checkScene(c.scene);
        bool found = false;
        for (const auto& e : r.errors) {
            bool all = true;
            for (const char* f : c.fragments) all = all && e.find(f) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << (r.errors.empty() ? std::string("no errors") : r.errors[0]);
        // In play the same file is a logged error, never the end of the game.
        LogCapture log;
        // The first fragment is always the file's name, so the log has to say which file was
        // wrong. Only done is required, not failed, because a wrong field value need not stop a
        // scene from loading.
        auto load = d.engine().scenes().load(c.scene);
        d.step();
        EXPECT_TRUE(load->done);
        EXPECT_TRUE(log.contains(c.fragments[0]));
        // Both lookups may come back empty: a scene can fail as a whole, and a component without a
        // usable type is not built. Where a Holder does exist, its count must be the default. 2 to
        // the 64th less one, cut to 32 bits, would show up as -1.
        Object* root = d.find("/Root");
        Holder* h = root ? root->get<Holder>() : nullptr;
        if (h) {
            EXPECT_EQ(h->count, 0) << "a value that does not fit is not cut";
        }
    }
}

TEST(ContentCheck, EveryFileItReadsFailsTheCheckWhenItIsWrong) {
    HostileContent content;
    // One entry with a file, one that is not text and one without a file: the last two must each
    // be reported, so the first bad entry may not end the reading of the list.
    content.write("scenes/build.json", R"({"scenes": ["Here", 7, "Gone"]})");
    // The cycle is entered from the scene: Root uses LoopA, LoopA has a child made from LoopB, and
    // LoopB has a child made from LoopA again. Building it has to stop by itself.
    content.write("scenes/Here.json", R"({"objects": [{"name": "Root", "template": "LoopA"}]})");
    content.write("templates/LoopA.json", R"({"object": {"name": "A", "children": [{"template": "LoopB"}]}})");
    content.write("templates/LoopB.json", R"({"object": {"name": "B", "children": [{"template": "LoopA"}]}})");
    content.write("sorting_layers.json", R"({"layers": "Default"})");
    // Three different faults: a font whose file does not exist, one whose value is a number, and a
    // fallback naming a font that is not in the list.
    content.write("fonts.json", R"({"fonts": {"sans": "no-such-font.ttf", "odd": 3}, "fallback": ["serif"]})");
    TestDriver d(content.options());
    LogCapture log;
    ContentReport r = checkAllContent(d.engine());
    EXPECT_TRUE(anyLine(r, {"scenes/build.json", "7", "not a name"}));
    EXPECT_TRUE(anyLine(r, {"scenes/build.json", "'Gone' has no file"}));
    EXPECT_TRUE(anyLine(r, {"sorting_layers.json"}));
    EXPECT_TRUE(anyLine(r, {"fonts.json", "'sans'", "no-such-font.ttf"}));
    EXPECT_TRUE(anyLine(r, {"fonts.json", "'odd'", "needs a file name"}));
    EXPECT_TRUE(anyLine(r, {"fonts.json", "serif"}));
    // The cycle is written to the log and not to the report. The check therefore counts what was
    // logged while it ran and adds a line for it, without which the report would not mention the
    // cycle.
    EXPECT_TRUE(log.contains("refers to itself"));
    EXPECT_TRUE(anyLine(r, {"problem(s) logged during the check"})) << "the cycle fails the check too";

    // The same driver checks again after the file has changed, so the second check has to read the
    // build list from disk and not from what the first one found.
    content.write("scenes/build.json", "{\"scenes\": [");
    EXPECT_TRUE(anyLine(checkAllContent(d.engine()), {"scenes/build.json", "not a JSON object"}));
}

TEST(SampleScene, SpawnsCopiesOnATimerRunsARoutineAndTakesTaps) {
    TestDriver d(testing_support::gameContent());
    ASSERT_TRUE(d.loadScene("EngineSample"));
    auto* spawner = d.find("/Spawner")->get<SampleSpawner>();
    auto* counter = d.find("/Button")->get<SampleTapCounter>();
    Object* coins = d.find("/Coins");
    // The advances add up to 1.5, 3.5 and 6.5 seconds. One coin exists at the first point and
    // three at the second; the last stretch is long enough for more coins to appear if the limit
    // did not hold.
    d.advance(1.5);
    EXPECT_EQ(coins->childCount(), 1u);
    EXPECT_FALSE(spawner->announced);
    d.advance(2.0);
    EXPECT_EQ(coins->childCount(), 3u);
    EXPECT_TRUE(spawner->announced);
    d.advance(3.0);
    EXPECT_EQ(coins->childCount(), 3u) << "stops at maxCount";

    Object* coin = coins->child(0);  // copies share a name: a path finds the first
    EXPECT_EQ(coin->name(), "SampleCoin(Clone)");
    EXPECT_EQ(coin->get<SampleCoin>()->shine.get(), coin->find("Shine"));
    EXPECT_EQ(coin->get<SampleCoin>()->value, 5);

    EXPECT_TRUE(d.tap("/Button"));
    EXPECT_TRUE(d.tap("/Button"));
    EXPECT_EQ(counter->taps, 2);
    // The tap destroys the coin, after which the plain pointer may no longer be used; the Ref can
    // still be asked. The path is built while the coin is alive, and it leads to this coin because
    // it is the first child.
    Ref<Object> tapped(coin);
    EXPECT_TRUE(d.tap(coin->path()));
    EXPECT_FALSE(tapped);
    EXPECT_EQ(coins->childCount(), 2u);
}

}  // namespace
