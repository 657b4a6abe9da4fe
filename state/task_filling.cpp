/*
 * Writes the task definitions as XML and merges them into an existing file. On start LoadDetails
 * either has Savetask write everything from `gameplays` or appends to the loaded document what it
 * lacks. Both ways build their nodes with appendWorld and appendTask, so new files and later
 * additions share one layout. Tasks already in the file are not rewritten, which preserves the
 * player's progress.
 */
#include "state/task_filling.hpp"

#include "platform/storage/xml_document.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"

namespace fk {

namespace {

using eng::XmlDocument;

// The id is an attribute and the other values are child elements, the layout _TaskDetail::LoadTask
// reads back. fileName is not written.
void appendTask(pugi::xml_node world, const Task& t) {
    pugi::xml_node e = world.append_child("Task");
    XmlDocument::writeString(e, "id", t.id);
    XmlDocument::writeBool(e.append_child("IsUnlock"), "", t.IsUnlock);
    XmlDocument::writeBool(e.append_child("Completed"), "", t.Completed);
    XmlDocument::writeInt(e.append_child("CurrentCount"), "", t.CurrentCount);
    XmlDocument::writeString(e.append_child("Detail"), "", t.Detail);
    XmlDocument::writeInt(e.append_child("CoinsEarned"), "", t.CoinsEarned);
    XmlDocument::writeInt(e.append_child("XpEarned"), "", t.XpEarned);
    XmlDocument::writeBool(e.append_child("hasClaimed"), "", t.hasClaimed);
    XmlDocument::writeInt(e.append_child("TotalCount"), "", t.TotalCount);
    XmlDocument::writeString(e.append_child("hintText"), "", t.hintText);
}

// The name attribute is the key by which LoadDetails and _TaskManager find a world, so it must
// equal the world's identifier.
void appendWorld(pugi::xml_node root, const Category& c) {
    pugi::xml_node world = root.append_child("GamePlay");
    XmlDocument::writeString(world, "name", c.GamePlayName);
    for (const Task& t : c.Tasks) appendTask(world, t);
}

// Counts elements alone, as children() also returns comments and text, which are not tasks.
size_t elementCount(pugi::xml_node parent) {
    size_t n = 0;
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element) ++n;
    return n;
}

}  // namespace

void Task::describe(eng::FieldList<Task>& f) {
    f.field("id", &Task::id);
    f.field("IsUnlock", &Task::IsUnlock);
    f.field("Completed", &Task::Completed);
    f.field("CurrentCount", &Task::CurrentCount);
    f.field("Detail", &Task::Detail);
    f.field("CoinsEarned", &Task::CoinsEarned);
    f.field("XpEarned", &Task::XpEarned);
    f.field("hasClaimed", &Task::hasClaimed);
    f.field("TotalCount", &Task::TotalCount);
    f.field("hintText", &Task::hintText);
    f.field("fileName", &Task::fileName);
}

void Category::describe(eng::FieldList<Category>& f) {
    f.field("GamePlayName", &Category::GamePlayName);
    f.field("Tasks", &Category::Tasks);
}

void TAskFilling::start() { LoadDetails(); }

void TAskFilling::Savetask() {
    // No definitions, no file.
    if (gameplays.empty()) return;
    eng::XmlDocument document = SaveDocument::create();
    SaveDocument::appendTime(document.root());
    for (const Category& c : gameplays) appendWorld(document.root(), c);
    SaveDocument::write(document, MyConstants::pathForDocumentsFile(Filename), Filename);
}

void TAskFilling::LoadDetails() {
    const std::string path = MyConstants::pathForDocumentsFile(Filename);
    XmlDocument::LoadResult loaded = SaveDocument::loadOwn(path, Filename, {"GamePlay"});
    if (loaded.status != XmlDocument::LoadStatus::Loaded) {
        // A file that could not be loaded is replaced whole by the definitions, which already hold
        // everything the merge would add.
        Savetask();
        return;
    }
    // Without definitions there is nothing to merge, and the file is left untouched.
    if (gameplays.empty()) return;
    pugi::xml_node root = loaded.document.root();
    for (const Category& c : gameplays) {
        pugi::xml_node world = XmlDocument::childByAttribute(root, "GamePlay", "name", c.GamePlayName);
        if (!world) {
            appendWorld(root, c);
            continue;
        }
        // Tasks are found by id, so a task inserted among the others is added
        // without shifting anyone's progress; the file's own tasks stay.
        const bool sizeDiffers = elementCount(world) != c.Tasks.size();
        bool added = false;
        for (const Task& t : c.Tasks)
            if (!XmlDocument::childByAttribute(world, "Task", "id", t.id)) {
                // Goes to the end of its world, whatever its place in the definitions.
                appendTask(world, t);
                added = true;
            }
        // Moves the changed world to the end of the file. Worlds are looked up by name, so their
        // order doesn't matter to the lookups.
        if (added || sizeDiffers) root.append_move(world);
    }
    // Written at each successful merge, even when nothing was added.
    SaveDocument::write(loaded.document, path, Filename);
}

void TAskFilling::describe(eng::TypeBuilder<TAskFilling>& t) {
    t.field("gameplays", &TAskFilling::gameplays);
    t.saveFileField("Filename", &TAskFilling::Filename);
    t.method("LoadDetails", &TAskFilling::LoadDetails);
    t.method("Savetask", &TAskFilling::Savetask);
}

}  // namespace fk
