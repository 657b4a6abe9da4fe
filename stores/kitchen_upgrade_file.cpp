/*
 * Reads and writes one named element of the store save document, and mirrors it in the shared
 * level and dirty tables of MyConstants and in this object's items. A load goes from path to
 * document to element and then through the entries by position; where the element is missing, it
 * may be written first and then loaded once more. Whole-element writes rebuild the children from
 * memory, while queued writes find a single entry by its ID, so ids and order have to agree. The
 * caller must set Filename, totalbutton and items first, as they decide where the data goes and
 * how many entries count.
 */
#include "stores/kitchen_upgrade_file.hpp"

#include <algorithm>
#include <map>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/xml_document.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"

namespace fk {

namespace {

constexpr const char* Owner = "Kitchen store";
constexpr const char* Entry = "Ingredient";

using Xml = eng::XmlDocument;

// The map is built on first use, so it does not depend on the order in which static objects are
// initialised. Its key is the element name, which gives each name one file object.
std::map<std::string, eng::Ref<KitchenUpgradeFile>>& keptFiles() {
    static std::map<std::string, eng::Ref<KitchenUpgradeFile>> files;
    return files;
}

// Asked again at each write, so a queued write follows the message that stands when it runs, not
// the one that stood when it was queued.
bool fromGamePlay() { return MyConstants::message == KitchenUpgradeFile::FromGamePlay; }

}  // namespace

// A new file object has totalbutton 0 and no items, so loading it before the caller fills these in
// would read no entries.
KitchenUpgradeFile& KitchenUpgradeFile::forElement(const std::string& elementName) {
    if (KitchenUpgradeFile* file = find(elementName)) return *file;
    eng::Object* holder = eng::createObject("KitchenUpgradeFile " + elementName);
    // The map above outlives a scene change, so the object it refers to has to outlive it too.
    holder->keepAcrossLoads();
    auto* file = holder->add<KitchenUpgradeFile>();
    file->ElementName = elementName;
    keptFiles()[elementName] = file;
    return *file;
}

KitchenUpgradeFile* KitchenUpgradeFile::find(const std::string& elementName) {
    auto it = keptFiles().find(elementName);
    return it == keptFiles().end() ? nullptr : it->second.get();
}

// Keeps loops within the table's ids whatever the scene data says: -1 gives 0, 12 gives 12 and 40
// gives 27.
int KitchenUpgradeFile::entryCount() const { return std::clamp(totalbutton, 0, MaxItems); }

void KitchenUpgradeFile::refreshPath() { xmlFilePath = MyConstants::pathForDocumentsFile(Filename); }

void KitchenUpgradeFile::LoadDetails() { load(true); }

// An element that already exists takes the levels in memory, but a newly added one is written at
// level 0, and the load then brings those zeros into the tables. The load may not create, so a
// failed write is not tried again.
void KitchenUpgradeFile::Savetask() {
    writeElement(false);
    load(false);
}

// The nested call after creating passes false, so the recursion ends after one step even if the
// new element still cannot be found.
void KitchenUpgradeFile::load(bool mayCreate) {
    refreshPath();
    // Any world's element makes the file ours; one without this world's is normal.
    Xml::LoadResult loaded =
        mayCreate ? SaveDocument::loadOwn(xmlFilePath, Owner,
                                          {ElementName, "BakeryStore", "BurgerStore", "SportsStore", "GourmetStore"})
                  : SaveDocument::load(xmlFilePath, Owner);
    // A pugixml node is just a handle into its document, so `loaded` has to stay in scope while
    // `element` is used. A failed load leaves the handle empty and takes the same branch as a
    // missing element.
    pugi::xml_node element;
    if (loaded.status == Xml::LoadStatus::Loaded) element = Xml::child(loaded.document.root(), ElementName);
    if (!element) {
        // Created once per load; a folder that cannot be written leaves memory as it is.
        if (mayCreate && writeElement(false)) {
            load(false);
            return;
        }
        eng::logWarning(Owner, ": no ", ElementName, " in ", xmlFilePath, "; keeping the levels in memory");
        return;
    }

    // Entries are matched to items by their order, never past the store's items.
    const int limit = std::min({entryCount(), static_cast<int>(items.size()), MaxItems});
    bool idsOutOfPlace = false;
    int n = 0;
    // Comments and text between entries are skipped without using up a position, so n stays the
    // number of the item.
    for (pugi::xml_node entry = element.first_child(); entry && n < limit; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        ++n;
        Item& item = items[static_cast<size_t>(n - 1)];
        int level = Xml::readInt(entry, "UpgradeCount", 0, xmlFilePath);
        // With TotalUpdates 3, a stored 7 becomes 3 and a stored -2 becomes 0. The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp does not allow.
        level = std::clamp(level, 0, std::max(item.TotalUpdates, 0));
        // Levels go into keys that already exist; an id unknown to the table is passed over rather
        // than added.
        if (auto it = MyConstants::IngredientCount.find(n); it != MyConstants::IngredientCount.end())
            it->second = level;
        // An entry without the attribute counts as not seen, and this replaces the flag the item
        // had before the load.
        bool seen = false;
        if (pugi::xml_attribute a = entry.attribute("Seen")) Xml::parseBool(a.value(), seen);
        item.seen = seen;
        if (auto it = MyConstants::DirtyIngredients.find(n); it != MyConstants::DirtyIngredients.end())
            it->second = Xml::readBool(entry, "IsDirty", false, xmlFilePath);
        // The level has already been taken by position; the id is just checked. Ids 1, 3, 2 fill
        // items 1, 2, 3 in that order and set the flag because of the second entry.
        int id = 0;
        if (!Xml::parseInt(entry.attribute("ID").value(), id) || id != n) idsOutOfPlace = true;
    }
    // Items the element has no entry for start over, rather than keep the levels
    // another world's store left in the shared table.
    for (int id = n + 1; id <= limit; ++id) {
        // With two entries and a limit of 5, ids 3, 4 and 5 are cleared here.
        if (auto it = MyConstants::IngredientCount.find(id); it != MyConstants::IngredientCount.end()) it->second = 0;
        if (auto it = MyConstants::DirtyIngredients.find(id); it != MyConstants::DirtyIngredients.end())
            it->second = false;
    }
    // Entry writes find their entry by "ID": put the ids back in step with the order.
    if (idsOutOfPlace) {
        eng::logWarning(Owner, ": ", ElementName, " entries out of id order in ", xmlFilePath, "; rewriting them");
        // The tables now hold what was just read, so writing from memory keeps the levels and
        // numbers the entries afresh.
        writeElement(true);
    }
}

// Loads the document before changing it, so that the elements of other worlds are written back
// along with this one. The result is that of the final write, which load() uses to decide whether
// a second read is worthwhile.
bool KitchenUpgradeFile::writeElement(bool levelsFromMemory) {
    refreshPath();
    Xml::LoadResult loaded = SaveDocument::load(xmlFilePath, Owner);
    Xml document = loaded.status == Xml::LoadStatus::Loaded ? std::move(loaded.document) : SaveDocument::create();
    pugi::xml_node root = document.root();
    pugi::xml_node element = Xml::child(root, ElementName);
    // Remembered before the element is added, because afterwards a new element and an emptied one
    // look the same.
    const bool fresh = !element;
    if (fresh)
        element = root.append_child(ElementName.c_str());
    else
        element.remove_children();

    const bool writeSeen = !fromGamePlay();
    for (int id = 1; id <= entryCount(); ++id) {
        auto level = MyConstants::IngredientCount.find(id);
        if (level == MyConstants::IngredientCount.end()) continue;
        pugi::xml_node entry = element.append_child(Entry);
        Xml::writeInt(entry, "ID", id);
        if (writeSeen) {
            size_t at = static_cast<size_t>(id - 1);
            Xml::writeBool(entry, "Seen", at < items.size() && items[at].seen);
        }
        // The level table is shared between worlds. If it still holds level 2 for id 4 from
        // another store, a new element must not inherit it, so it gets 0 unless the caller vouches
        // for memory.
        if (fresh && !levelsFromMemory) {
            Xml::writeString(entry, "UpgradeCount", "0");
            Xml::writeString(entry, "IsDirty", "false");
        } else {
            auto dirty = MyConstants::DirtyIngredients.find(id);
            Xml::writeInt(entry, "UpgradeCount", level->second);
            Xml::writeBool(entry, "IsDirty", dirty != MyConstants::DirtyIngredients.end() && dirty->second);
        }
    }
    return SaveDocument::write(document, xmlFilePath, Owner);
}

void KitchenUpgradeFile::UpdateCount(int id) { saves.save(id); }

// Run by the save queue. It reads the document again at write time, so entries saved by earlier
// writes are kept.
void KitchenUpgradeFile::writeEntry(int id) {
    refreshPath();
    Xml::LoadResult loaded = SaveDocument::load(xmlFilePath, Owner);
    pugi::xml_node element;
    if (loaded.status == Xml::LoadStatus::Loaded) element = Xml::child(loaded.document.root(), ElementName);
    auto level = MyConstants::IngredientCount.find(id);
    if (level == MyConstants::IngredientCount.end()) {
        // Not an item of the table: the file is written back as it was.
        if (loaded.status == Xml::LoadStatus::Loaded) SaveDocument::write(loaded.document, xmlFilePath, Owner);
        return;
    }
    pugi::xml_node entry = element ? Xml::childByAttribute(element, Entry, "ID", std::to_string(id)) : pugi::xml_node();
    if (!entry) {
        // A store-side write (a purchase, a seen badge) must not be lost: the whole
        // element goes from memory. A report from play has no seen flags to trust.
        if (!fromGamePlay() && writeElement(true)) return;
        eng::logWarning(Owner, ": no entry ", id, " of ", ElementName, " in ", xmlFilePath, "; not written");
        return;
    }
    // The level comes from the table now, so an id queued before a further change is written with
    // its newest level. During play the existing Seen attribute is left untouched.
    Xml::writeInt(entry, "UpgradeCount", level->second);
    if (!fromGamePlay()) {
        // An id below 1 wraps round to a huge index and fails the size test, so items is not read
        // out of range.
        size_t at = static_cast<size_t>(id - 1);
        Xml::writeBool(entry, "Seen", at < items.size() && items[at].seen);
    }
    auto dirty = MyConstants::DirtyIngredients.find(id);
    Xml::writeBool(entry, "IsDirty", dirty != MyConstants::DirtyIngredients.end() && dirty->second);
    SaveDocument::write(loaded.document, xmlFilePath, Owner);
}

// Queued writes wait for a delay, and a paused app may not come back to finish it, so they are
// written at once. Resuming needs no work.
void KitchenUpgradeFile::onApplicationPause(bool paused) {
    if (paused) saves.writePending();
}

void KitchenUpgradeFile::onApplicationQuit() { saves.writePending(); }

// items and xmlFilePath are left out because they are filled at run time: the store pushes the
// items, and refreshPath derives the path from Filename.
void KitchenUpgradeFile::describe(eng::TypeBuilder<KitchenUpgradeFile>& t) {
    t.saveFileField("Filename", &KitchenUpgradeFile::Filename);
    t.field("ElementName", &KitchenUpgradeFile::ElementName);
    t.field("totalbutton", &KitchenUpgradeFile::totalbutton);
    t.method("LoadDetails", &KitchenUpgradeFile::LoadDetails);
    t.method("Savetask", &KitchenUpgradeFile::Savetask);
    t.method("UpdateCount", &KitchenUpgradeFile::UpdateCount);
    t.method("CheckInQueue", &KitchenUpgradeFile::CheckInQueue);
}

}  // namespace fk
