// Scenes: files in content/scenes that the loader instantiates by type name with
// the designer's values, a build list of scene names, loading by name or index at
// the end of the frame or in the background, the kept-across-loads scene, and
// templates (content/templates) that are copied at run time.
//
// Scene file (JSON):
//   { "objects": [ OBJECT, ... ] }
//   OBJECT = { "name": "Plate", "active": true, "tag": "", "layer": 0,
//              "position": [x, y, z], "scale": [x, y, z], "rotation": degrees,
//              "template": "Coin",            // optional: start from a copy of a template
//              "components": [ { "type": "Spinner", "enabled": true, "speed": 2,
//                                "target": "/Root/Child", "prefab": "template:Coin" } ],
//              "children": [ OBJECT, ... ] }
// References are absolute paths inside the same file ("/Root/Child") or
// "template:Name". A template file holds one OBJECT under "object".
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/types.hpp"

namespace eng {

class Scene {
public:
    Scene(std::string name, int buildIndex, bool live) : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // A live scene's behaviours wake, start and update; templates and checked files are not live.
    bool live() const { return live_; }
    std::vector<Object*> roots() const;
    Object* addRoot(std::unique_ptr<Object> object, int index = -1);
    std::unique_ptr<Object> takeRoot(Object* object);
    int rootIndex(const Object* object) const;
    void moveRoot(Object* object, int index);
    Object* findPath(std::string_view path) const;  // "/Root/Child"

private:
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<Object>> roots_;
};

// The state of a scene load that callers poll once per frame.
struct SceneLoad {
    std::string name;
    float progress = 0;   // 0 .. 1
    bool done = false;    // finished, loaded or failed
    bool failed = false;
    std::string error;
};

// Collected problems of loading content; each line names the file, the object and the field.
struct ContentReport {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class SceneManager {
public:
    explicit SceneManager(std::filesystem::path contentDir);
    ~SceneManager();

    // The build list, from content/scenes/build.json ({"scenes": [names]}).
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    bool sceneExists(std::string_view name) const;

    // Loads at the end of the current frame. Unknown names fail cleanly.
    std::shared_ptr<const SceneLoad> load(const std::string& name);
    std::shared_ptr<const SceneLoad> load(int buildIndex);
    // Parses in the background; the scene replaces the active one once parsed.
    std::shared_ptr<const SceneLoad> loadInBackground(const std::string& name);
    void reload();
    // On a simulated clock (headless) a background load must not finish on a
    // frame that depends on the machine's speed: it then always finishes at the
    // end of the frame after the one it began in, waiting for the parse if need be.
    void setBackgroundLoadsFollowFrames(bool on) { loadsFollowFrames_ = on; }
    bool loadPending() const { return static_cast<bool>(pending_); }

    Scene* active() const { return active_.get(); }
    Scene* kept() const { return kept_.get(); }
    std::string activeName() const { return active_ ? active_->name() : std::string(); }

    // A template's root (loaded on first use); nullptr and a logged error when missing.
    Object* templateRoot(const std::string& name);
    std::vector<std::string> templateNames() const;
    std::vector<std::string> sceneNames() const;

    // Content added at run time (a downloaded package): scene files by name that
    // do not shadow built-in names. Returns false for a clash. Several owners may
    // add the same name; the latest one still there is the one loaded, and each
    // owner removes only its own copy.
    bool addSceneSource(const std::string& name, std::string jsonText, int owner = 0);
    void removeSceneSource(const std::string& name, int owner = 0);
    // Scenes whose files in content/scenes are delivered in content packages
    // (content/packages.json): loadable only while a package holding them is
    // mounted; the content check still reads their files.
    bool packagedScene(std::string_view name) const { return packaged_.count(name) > 0; }
    // Templates the same way: a package's templates load by name while it is
    // mounted; a packaged template's file is read only by the content check.
    bool addTemplateSource(const std::string& name, std::string jsonText, int owner);
    void removeTemplateSource(const std::string& name, int owner);
    bool packagedTemplate(std::string_view name) const { return packagedTemplates_.count(name) > 0; }
    // Pictures delivered in content packages; the content check of the files in
    // content/ takes them as present.
    bool packagedPicture(std::string_view name) const { return packagedPictures_.count(name) > 0; }
    bool checkingSources() const { return checkingSources_ > 0; }
    // Expires with the scene manager (for holders that may outlive it).
    std::weak_ptr<int> lifeToken() const { return alive_; }

    // Loads a file into a scene that is not live, reporting every problem (the content check).
    ContentReport checkScene(const std::string& name);
    ContentReport checkTemplate(const std::string& name);

    // Run by the engine at the end of each frame.
    void commitPending();

    // Builds objects from parsed JSON into a scene (used by loading and by tests).
    void buildInto(Scene& scene, const Json& doc, const std::string& fileName, ContentReport& report);

    const ContentReport& lastReport() const { return lastReport_; }

private:
    struct Pending;
    std::optional<std::string> readSceneText(const std::string& name, bool sourceFiles = false) const;
    std::unique_ptr<Scene> buildScene(const std::string& name, const Json& doc, ContentReport& report);
    void switchTo(std::unique_ptr<Scene> scene);

    std::filesystem::path contentDir_;
    std::vector<std::string> buildList_;
    std::map<std::string, std::vector<std::pair<int, std::string>>, std::less<>> extraSources_;
    std::set<std::string, std::less<>> packaged_;
    std::map<std::string, std::vector<std::pair<int, std::string>>, std::less<>> extraTemplates_;
    std::set<std::string, std::less<>> packagedTemplates_;
    std::set<std::string, std::less<>> packagedPictures_;
    int checkingSources_ = 0;  // inside the content check of a file in content/
    void dropTemplate(const std::string& name);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    std::unique_ptr<Scene> templates_;
    std::map<std::string, Object*, std::less<>> templateRoots_;
    std::vector<std::string> templatesLoading_;
    std::unique_ptr<Pending> pending_;
    ContentReport lastReport_;
    bool loadsFollowFrames_ = false;
};

// Shared object-tree operations used by the loader and by instantiate.
struct ObjectAccess {
    // Wakes and enables the behaviours of a freshly built tree (active parts only), in tree order.
    static void wakeTree(Object& root);
    static void wakeBehaviour(Behaviour& b);
    // Deep copy with field values and internal references remapped; nothing woken.
    static std::unique_ptr<Object> copyTree(const Object& source);
    // onDisable / onDestroy for a subtree that is going away, then the life tokens die.
    static void tearDown(Object& root);
    // Building blocks of the loader: nothing is woken.
    static void attachChild(Object& parent, std::unique_ptr<Object> child);
    static void setActiveFlag(Object& o, bool active);
    static void setEnabledFlag(Behaviour& b, bool enabled);
    static Behaviour* addUnwoken(Object& o, const TypeInfo& type);
    // Raises treeGeneration(); every change to the shape of a tree calls it.
    static void noteTreeChange();
};

}  // namespace eng
