/*
 * Save owners load an XML document here, fill it from memory and write it back whole. Loading
 * separates a usable document from a missing or corrupt file, and writing reports success or
 * failure per file. The world-element path chains both around the caller's fill function, so one
 * world's record changes while its siblings are carried over.
 */
#include "state/save_document.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/save_care.hpp"

namespace fk {

namespace {

eng::XmlDocument::DateTimeFields fieldsOf(const eng::DateTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

eng::DateTime dateTimeOf(const eng::XmlDocument::DateTimeFields& f) {
    eng::DateTime t;
    t.year = f[0];
    t.month = f[1];
    t.day = f[2];
    t.hour = f[3];
    t.minute = f[4];
    t.second = f[5];
    return t;
}

}  // namespace

eng::XmlDocument SaveDocument::create() { return eng::XmlDocument(RootName); }

eng::XmlDocument::LoadResult SaveDocument::load(const std::filesystem::path& file, std::string_view owner) {
    return eng::XmlDocument::loadOrSetAside(file, owner);
}

eng::XmlDocument::LoadResult SaveDocument::loadOwn(const std::filesystem::path& file, std::string_view owner,
                                                   std::initializer_list<std::string_view> ownElements) {
    // One matching element anywhere directly below the root is enough to accept the file without a
    // copy. Text and comment nodes don't count as content, so a root holding only those is treated
    // as empty.
    eng::XmlDocument::LoadResult loaded = load(file, owner);
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return loaded;
    bool anyChild = false;
    for (pugi::xml_node c : loaded.document.root().children()) {
        if (c.type() != pugi::node_element) continue;
        anyChild = true;
        for (std::string_view own : ownElements)
            if (own == c.name()) return loaded;
    }
    if (anyChild) eng::keepCopyOfFile(file, std::string(owner) + ": none of its records are in the file");
    return loaded;
}

bool SaveDocument::write(const eng::XmlDocument& document, const std::filesystem::path& file, std::string_view owner) {
    std::string error;
    if (document.save(file, &error)) {
        eng::reportWriteSuccess(file);
        return true;
    }
    eng::reportWriteFailure(file, std::string(owner) + ": could not write " + file.string() + ": " + error);
    return false;
}

// Adds a new element on each call and replaces none, so call it once per freshly built document.
pugi::xml_node SaveDocument::appendTime(pugi::xml_node root) {
    pugi::xml_node time = root.append_child(TimeElement);
    eng::XmlDocument::writeDateTime(time, "value", fieldsOf(eng::engine().deviceClock().now()));
    return time;
}

double SaveDocument::secondsSince(pugi::xml_node timeElement, const std::string& where) {
    eng::DateTime now = eng::engine().deviceClock().now();
    // Reading "now" back as the fallback makes a bad time count as no time at all.
    eng::XmlDocument::DateTimeFields saved = eng::XmlDocument::readDateTime(timeElement, "value", fieldsOf(now), where);
    // Saved times hold whole seconds, so now is cut to whole seconds too. A tick is 100 ns, hence
    // 1e7: saved 10:00:00 and now 10:01:30.4 give 90. The result is negative if the device clock
    // was set back.
    eng::DateTime nowWhole = dateTimeOf(fieldsOf(now));
    return static_cast<double>(nowWhole.ticks() - dateTimeOf(saved).ticks()) / 1e7;
}

bool SaveDocument::writeWorldElement(const std::filesystem::path& file, std::string_view owner,
                                     std::string_view elementName,
                                     const std::function<void(pugi::xml_node element, bool fresh)>& fill) {
    eng::XmlDocument::LoadResult loaded = load(file, owner);
    // Without a loaded document the file restarts with this world's element alone.
    eng::XmlDocument document =
        loaded.status == eng::XmlDocument::LoadStatus::Loaded ? std::move(loaded.document) : create();
    pugi::xml_node root = document.root();
    pugi::xml_node element = eng::XmlDocument::child(root, elementName);
    const bool fresh = !element;
    if (!fresh) {
        // Old attributes and children must go before the fill, or stale values would mix with the
        // new ones.
        element.remove_attributes();
        element.remove_children();
        root.append_move(element);
    } else {
        element = root.append_child(std::string(elementName).c_str());
    }
    fill(element, fresh);
    return write(document, file, owner);
}

}  // namespace fk
