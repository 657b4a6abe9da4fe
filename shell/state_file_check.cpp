/*
 * Decides whether a block of bytes is acceptable as one of the game's save files, and changes
 * nothing itself. check() finds the layout function for the file name, limits the size, parses the
 * document, tests its root and depth, and then lets the layout function go through the records.
 * The layout functions return nothing: they report through a shared Checker, where the first
 * failure message stays and an empty message means the file passed. A further save file needs its
 * own entry in layouts().
 */
#include "shell/state_file_check.hpp"

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "platform/storage/save_care.hpp"
#include "platform/storage/xml_document.hpp"
#include "shell/full_reset.hpp"
#include "state/data_controller.hpp"
#include "state/save_document.hpp"
#include "state/selection_files_controller.hpp"

namespace fk {

namespace {

using Xml = eng::XmlDocument;

// Limits of what the game holds; a file beyond them was not written by it.
constexpr int MaxExperienceLevel = 1000;
constexpr int MaxAchievementId = 1000;
constexpr int MaxRecords = 1000;
constexpr int MaxWorldCategories = 16;
// The interior file uses this limit too, both for its item IDs and for the number of items in a
// world.
constexpr int MaxKitchenItems = 27;
constexpr int MaxKitchenLevel = 100;
constexpr int MaxDecorLevel = 3;
constexpr int MaxBestStars = 3;

// One failed rule ends the check; the first message is kept.
struct Checker {
    std::string why;
    bool ok() const { return why.empty(); }
    // Returns false in every case, so a rule can end with "return fail(...)". The message must not
    // be empty, because ok() takes an empty text for a pass.
    bool fail(const std::string& message) {
        if (why.empty()) why = message;
        return false;
    }

    // An attribute (or with `attribute` empty, the element's own text) holding
    // a whole number within [lo, hi].
    bool whole(pugi::xml_node node, const char* attribute, int lo, int hi, bool required = true) {
        const bool own = *attribute == '\0';
        pugi::xml_attribute a = own ? pugi::xml_attribute() : node.attribute(attribute);
        // A missing attribute that is not required returns true and records nothing; a required
        // one records the message and returns false. Own text skips this test and goes straight to
        // the parser.
        if (!own && !a) return !required || fail(std::string(node.name()) + " has no " + attribute);
        const std::string text = own ? node.text().get() : a.value();
        int value = 0;
        if (!Xml::parseInt(text, value)) return fail(std::string(node.name()) + " " + attribute + " '" + text + "' is not a whole number");
        // Both ends are allowed: with 0 to 3, "3" passes and "4" fails.
        if (value < lo || value > hi)
            return fail(std::string(node.name()) + " " + attribute + " " + text + " is outside " + std::to_string(lo) +
                        " to " + std::to_string(hi));
        return true;
    }
    bool number(pugi::xml_node node, const char* attribute, bool required = true) {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return !required || fail(std::string(node.name()) + " has no " + attribute);
        double value = 0;
        // The finite test is needed beside the sign test, because a NaN compares false with "< 0"
        // and would otherwise get through, as would positive infinity.
        if (!Xml::parseDouble(a.value(), value) || !std::isfinite(value) || value < 0)
            return fail(std::string(node.name()) + " " + attribute + " '" + a.value() + "' is not a number of 0 or more");
        return true;
    }
    // Follows the same convention as whole(): an empty attribute name means the element's own
    // text, and a missing optional attribute passes.
    bool flag(pugi::xml_node node, const char* attribute, bool required = true) {
        const bool own = *attribute == '\0';
        pugi::xml_attribute a = own ? pugi::xml_attribute() : node.attribute(attribute);
        if (!own && !a) return !required || fail(std::string(node.name()) + " has no " + attribute);
        bool value = false;
        const std::string text = own ? node.text().get() : a.value();
        if (!Xml::parseBool(text, value)) return fail(std::string(node.name()) + " " + attribute + " '" + text + "' is not a flag");
        return true;
    }
    // The one child element `name` of `parent`, with its own text a value of the kind `read` checks.
    bool childText(pugi::xml_node parent, const char* name, const std::function<bool(pugi::xml_node)>& read) {
        pugi::xml_node c = Xml::child(parent, name);
        // A missing child fails here, so `read` is given only elements that exist and judges
        // nothing but their value.
        if (!c) return fail(std::string(parent.name()) + " has no " + name);
        return read(c);
    }
};

// Leaves out text and comment nodes, so callers can count the result and take its first entry as a
// record.
std::vector<pugi::xml_node> elements(pugi::xml_node parent) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element) out.push_back(c);
    return out;
}

// Counts levels of elements, with a leaf as 1. A root holding a task that holds a flag element
// gives 3; the text inside the flag does not count.
int depthOf(pugi::xml_node node) {
    int deepest = 0;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element) deepest = std::max(deepest, depthOf(c));
    return deepest + 1;
}

// The root's records: each must be one of `allowed` (or the write time), and
// at least one of them must be there.
bool rootRecords(Checker& c, pugi::xml_node root, const std::set<std::string>& allowed) {
    bool any = false;
    for (pugi::xml_node e : elements(root)) {
        const std::string name = e.name();
        // The write time is passed over before `any` is set, so a file holding nothing else fails
        // as having no records.
        if (name == SaveDocument::TimeElement) continue;
        if (!allowed.count(name)) return c.fail("the file holds a '" + name + "' record, which is not this file's");
        any = true;
    }
    return any || c.fail("the file holds none of this file's records");
}

bool worldsOnce(Checker& c, pugi::xml_node root) {
    std::set<std::string> seen;
    for (pugi::xml_node e : elements(root))
        if (std::string(e.name()) != SaveDocument::TimeElement && !seen.insert(e.name()).second)
            return c.fail(std::string("the world record ") + e.name() + " is there twice");
    return true;
}

void checkWallet(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"Currency"})) return;
    std::vector<pugi::xml_node> wallets;
    for (pugi::xml_node e : elements(root))
        if (std::string(e.name()) == "Currency") wallets.push_back(e);
    // At least one wallet is certain after rootRecords(), so this catches a second one. It also
    // makes front() below valid.
    if (wallets.size() != 1) {
        c.fail("the wallet is there " + std::to_string(wallets.size()) + " times");
        return;
    }
    pugi::xml_node w = wallets.front();
    // The chain stops at the first field that fails. Its result is not needed, because whole() has
    // already recorded the message in the checker.
    c.whole(w, "TargetExperienceLevel", 0, INT_MAX) && c.whole(w, "TotalCurrency", 0, INT_MAX) &&
        c.whole(w, "TotalGems", 0, INT_MAX) && c.whole(w, "CurrentExperienceLevel", 0, MaxExperienceLevel);
}

void checkProgress(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"Burger", "SportsGamePlay", "Bakery", "Gourmet"}) || !worldsOnce(c, root)) return;
    for (pugi::xml_node world : elements(root)) {
        if (std::string(world.name()) == SaveDocument::TimeElement) continue;
        std::vector<pugi::xml_node> data = elements(world);
        // The empty test has to come first, since front() on an empty vector is undefined.
        if (data.empty() || std::string(data.front().name()) != "Data") {
            c.fail(std::string(world.name()) + " has no Data");
            return;
        }
        pugi::xml_node d = data.front();
        // The range ends one past the last level, so with 40 levels a count of 41 is accepted and
        // 42 is not.
        if (!c.whole(d, "LevelCount", 1, DataController::LevelsPerWorld + 1)) return;
        for (pugi::xml_attribute a : d.attributes()) {
            const std::string name = a.name();
            // The rfind() call at position 0 tests for a prefix. "Level12" leaves "12" to be
            // parsed as the level number, whereas "LevelCount" shares the prefix without naming a
            // level and is set apart.
            if (name.rfind("Level", 0) == 0 && name != "LevelCount") {
                int level = 0;
                if (!Xml::parseInt(name.substr(5), level) || level < 1 || level > DataController::LevelsPerWorld) {
                    c.fail(std::string(world.name()) + " has stars of a level that does not exist: " + name);
                    return;
                }
                if (!c.whole(d, a.name(), 0, MaxBestStars)) return;
            } else if (name == "TipTime") {
                if (!c.number(d, a.name())) return;
            } else if (!c.whole(d, a.name(), 0, INT_MAX)) {
                return;
            }
        }
    }
}

void checkStatusList(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"StatusData", "DailyCount"})) return;
    int slots = 0, counts = 0;
    for (pugi::xml_node e : elements(root)) {
        const std::string name = e.name();
        if (name == "StatusData") {
            ++slots;
            // A missing attribute reads as empty text and is compared with the known states like
            // any other value.
            const std::string s = e.attribute("Status").value();
            if (s != SelectionFilesController::Bought && s != SelectionFilesController::Unlocked &&
                s != SelectionFilesController::Locked) {
                c.fail("world status '" + s + "' is not one the game knows");
                return;
            }
        } else if (name == "DailyCount") {
            ++counts;
            if (!c.whole(e, "Count", 0, INT_MAX)) return;
        }
    }
    // rootRecords() is satisfied by a daily count alone, so the lower bound here is what refuses a
    // list without a single slot. The daily count itself may be missing but not repeated.
    if (slots < 1 || slots > SelectionFilesController::Slots)
        c.fail(std::to_string(slots) + " world slots, where the list has 1 to " +
               std::to_string(SelectionFilesController::Slots));
    else if (counts > 1)
        c.fail("the daily count is there twice");
}

void checkAchievements(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"Task"})) return;
    std::set<int> ids;
    for (pugi::xml_node e : elements(root)) {
        if (std::string(e.name()) != "Task") continue;
        if (!c.whole(e, "id", 1, MaxAchievementId)) return;
        // The range check above has already shown that the ID is a whole number, so as_int() can
        // be relied on here. IDs are compared as numbers, not as text.
        if (!ids.insert(e.attribute("id").as_int()).second) {
            c.fail(std::string("achievement ") + e.attribute("id").value() + " is there twice");
            return;
        }
        // The empty attribute name makes flag() read the child's own text, as these values are
        // stored as elements and not as attributes.
        auto isFlag = [&c](pugi::xml_node n) { return c.flag(n, ""); };
        if (!c.childText(e, "Completed", isFlag) || !c.childText(e, "HasClaimed", isFlag) ||
            !c.childText(e, "CurrentCount", [&c](pugi::xml_node n) { return c.whole(n, "", 0, INT_MAX); }))
            return;
    }
    if (ids.size() > MaxRecords) c.fail("too many achievements");
}

void checkTasks(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"GamePlay"})) return;
    std::set<std::string> worlds;
    for (pugi::xml_node world : elements(root)) {
        if (std::string(world.name()) != "GamePlay") continue;
        const std::string name = world.attribute("name").value();
        // A missing name reads as empty, so one test covers both cases; the insert then refuses a
        // name that an earlier world has used.
        if (name.empty() || !worlds.insert(name).second) {
            c.fail("a task world without a name of its own: '" + name + "'");
            return;
        }
        // A new set for each world, so task IDs need to be unique only within their own world: two
        // worlds may both have a task "1".
        std::set<std::string> tasks;
        for (pugi::xml_node t : elements(world)) {
            const std::string id = t.attribute("id").value();
            if (std::string(t.name()) != "Task" || id.empty() || !tasks.insert(id).second) {
                c.fail("world " + name + " holds a record that is not a task of its own");
                return;
            }
            auto isFlag = [&c](pugi::xml_node n) { return c.flag(n, ""); };
            if (!c.childText(t, "CurrentCount", [&c](pugi::xml_node n) { return c.whole(n, "", 0, INT_MAX); }) ||
                !c.childText(t, "Completed", isFlag) || !c.childText(t, "hasClaimed", isFlag))
                return;
        }
        if (tasks.size() > MaxRecords) {
            c.fail("too many tasks in " + name);
            return;
        }
    }
    if (worlds.size() > MaxWorldCategories) c.fail("too many task worlds");
}

void checkKitchenStore(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"BurgerStore", "SportsStore", "BakeryStore", "GourmetStore"}) || !worldsOnce(c, root))
        return;
    for (pugi::xml_node world : elements(root)) {
        if (std::string(world.name()) == SaveDocument::TimeElement) continue;
        std::vector<pugi::xml_node> entries = elements(world);
        // Counted before the entries are read, so an overlong list is refused without going
        // through it.
        if (entries.size() > MaxKitchenItems) {
            c.fail(std::string(world.name()) + " has more items than a kitchen store");
            return;
        }
        for (pugi::xml_node e : entries) {
            if (std::string(e.name()) != "Ingredient") {
                c.fail(std::string(world.name()) + " holds a '" + e.name() + "' record");
                return;
            }
            // The last argument makes Seen optional: an entry without it passes, but if it is
            // there it must be a valid flag. The other three are required.
            if (!c.whole(e, "ID", 1, MaxKitchenItems) || !c.whole(e, "UpgradeCount", 0, MaxKitchenLevel) ||
                !c.flag(e, "IsDirty") || !c.flag(e, "Seen", false))
                return;
        }
    }
}

void checkInterior(Checker& c, pugi::xml_node root) {
    if (!rootRecords(c, root, {"BurgerStore", "SportsStore", "BakeryStore", "GourmetStore"}) || !worldsOnce(c, root))
        return;
    for (pugi::xml_node world : elements(root)) {
        if (std::string(world.name()) == SaveDocument::TimeElement) continue;
        // Both counters start again for each world, so the limits below apply to a world and not
        // to the whole file.
        int items = 0, totals = 0;
        for (pugi::xml_node e : elements(world)) {
            const std::string name = e.name();
            if (name == "Items") {
                ++items;
                if (!c.whole(e, "ID", 1, MaxKitchenItems) || !c.whole(e, "UpgradeCount", 0, MaxDecorLevel) ||
                    !c.flag(e, "isDirty"))
                    return;
            } else if (name == "OverAllDetails") {
                ++totals;
                // TipTime goes through number() because it may have a fraction, which whole()
                // refuses; the other totals are whole numbers.
                if (!c.whole(e, "Tips", 0, INT_MAX) || !c.whole(e, "WaitingTime", 0, INT_MAX) ||
                    !c.whole(e, "ExtraClient", 0, INT_MAX) || !c.number(e, "TipTime") ||
                    !c.whole(e, "TotalUpgrades", 0, INT_MAX))
                    return;
            } else {
                c.fail(std::string(world.name()) + " holds a '" + name + "' record");
                return;
            }
        }
        // A world may have up to 27 items and at most one totals record. Neither kind is required,
        // so only the upper limits are tested.
        if (items > MaxKitchenItems || totals > 1) {
            c.fail(std::string(world.name()) + " has more records than a decor store");
            return;
        }
    }
}

const std::map<std::string, void (*)(Checker&, pugi::xml_node)>& layouts() {
    // Built at the first call and kept for the rest of the run, which makes returning a reference
    // valid.
    static const std::map<std::string, void (*)(Checker&, pugi::xml_node)> table = {
        {"Currency.dat", checkWallet},
        {"GamePlayData.dat", checkProgress},
        {"GamePlayStatus.dat", checkStatusList},
        {"Achivements.dat", checkAchievements},
        {"Task.dat", checkTasks},
        {"StoreData.dat", checkKitchenStore},
        {FullReset::InteriorFilename, checkInterior},
    };
    return table;
}

}  // namespace

bool StateFileCheck::check(const std::string& localFile, std::string_view bytes, std::string& why) {
    // The name must match a key exactly, without any folder in front. An unknown name is refused
    // before the bytes are looked at.
    auto layout = layouts().find(localFile);
    if (layout == layouts().end()) {
        why = "'" + localFile + "' is not a save file of the game";
        return false;
    }
    // Tested before parsing, so an oversized block never costs the time and memory of building a
    // document.
    if (bytes.size() > eng::MaxSaveFileBytes) {
        why = "the file is larger than a save file may be";
        return false;
    }
    pugi::xml_document doc;
    // The size is passed along because a string_view need not end in a zero byte. The parser works
    // on its own copy and leaves the caller's bytes as they are.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        why = std::string("not a well-formed document: ") + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != SaveDocument::RootName) {
        why = std::string("the root element is '") + (root ? root.name() : "") + "', not '" + SaveDocument::RootName + "'";
        return false;
    }
    // Comes before the layout function, so a document nested too deeply is turned down as a whole,
    // even where the extra depth lies in elements that no rule reads.
    if (depthOf(root) > eng::MaxSaveDepth) {
        why = "the document is nested deeper than a save file";
        return false;
    }
    Checker c;
    layout->second(c, root);
    // Copied on success too, which clears any text the caller had in `why`; a true result
    // therefore comes with an empty reason.
    why = c.why;
    return c.ok();
}

}  // namespace fk
