// Content packages: data files that carry scenes (and named assets) which are
// not built into the game, fetched from a content server through a cache that
// survives restarts, and mounted so that their scenes load by name.
//
// A package file is one JSON object:
//   { "package": NAME, "format": 1, "scenes": { SCENE: FILE TEXT, ... },
//     "templates": { TEMPLATE: FILE TEXT, ... }, "assets": { ASSET: TEXT, ... },
//     "pictures": { PICTURE: BASE64 OF A PNG FILE, ... } }
// Every picture must decode as a PNG, or the package is refused.
// Nothing in a package is run: a scene from it passes the same content check
// as shipped content before it can be loaded.
// Its content hash is 128 bits (the first half of the SHA-256 of the file's
// bytes), printed as 32 lower-case hex digits; the empty text reads as the
// all-zero hash. A manifest package holds an asset naming each package's hash:
//   { "packages": { NAME: HASH TEXT, ... } }
// The cache keeps one file per address and hash under packageCacheFolder().
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class HttpRequest;
class SceneManager;

struct ContentHash {
    std::array<std::uint8_t, 16> bytes{};
    std::string text() const;
    bool zero() const;
    bool operator==(const ContentHash&) const = default;
    // The empty text is the all-zero hash; anything but 32 hex digits is nullopt.
    static std::optional<ContentHash> parse(std::string_view text);
    static ContentHash of(std::string_view bytes);
};

class ContentPackage {
public:
    // nullptr and `error` when the bytes are not a package.
    static std::shared_ptr<const ContentPackage> parse(std::string_view bytes, std::string& error);
    // The file text of a package (the build tool writes these).
    static std::string write(const std::string& name, const std::map<std::string, std::string>& scenes,
                             const std::map<std::string, std::string>& assets,
                             const std::map<std::string, std::string>& templates = {},
                             const std::map<std::string, std::string>& pictures = {});

    const std::string& name() const { return name_; }
    const ContentHash& hash() const { return hash_; }
    const std::map<std::string, std::string>& scenes() const { return scenes_; }
    const std::map<std::string, std::string>& templates() const { return templates_; }
    // Picture name to the bytes of its PNG file.
    const std::map<std::string, std::string>& pictures() const { return pictures_; }
    const std::string* asset(const std::string& name) const;

    // The hash the manifest asset gives for `package`; nullopt when the asset is
    // missing or unreadable, or does not name the package.
    std::optional<ContentHash> manifestHash(const std::string& manifestAsset, const std::string& package) const;

private:
    std::string name_;
    ContentHash hash_;
    std::map<std::string, std::string> scenes_;
    std::map<std::string, std::string> templates_;
    std::map<std::string, std::string> assets_;
    std::map<std::string, std::string> pictures_;
};

// A package name that may be appended to a server address: letters, digits, '_', '-', '.', not starting with '.'.
bool plainPackageName(std::string_view name);

// Where cached packages live (the engine sets it to "PackageCache" in its save folder).
void setPackageCacheFolder(std::filesystem::path folder);
const std::filesystem::path& packageCacheFolder();

// A package request, polled once per frame on the game thread.
class PackageRequest {
public:
    enum class Mode { Plain, Cached, CacheOnly };
    // Plain: downloads, no cache (the manifest). Cached: from the cache when it
    // holds this address with this hash, otherwise downloaded, checked against
    // the hash and cached. CacheOnly: from the cache or failed, nothing sent.
    static std::shared_ptr<PackageRequest> start(const std::string& url, Mode mode, ContentHash hash = {});
    ~PackageRequest();

    bool finished();
    float progress();  // 0 to 1
    // The package once finished with one; nullptr otherwise.
    std::shared_ptr<const ContentPackage> package();
    const std::string& error() const { return error_; }
    bool fromCache() const { return fromCache_; }

private:
    void complete(const std::string& bytes);
    std::string url_;
    Mode mode_ = Mode::Plain;
    ContentHash hash_;
    std::shared_ptr<HttpRequest> http_;
    std::shared_ptr<const ContentPackage> package_;
    std::string error_;
    bool finished_ = false;
    bool fromCache_ = false;
};

// A package's scenes and templates, loadable by name while this lives (and
// unloaded when it goes), and its pictures, found by the engine's asset lookup
// meanwhile (their files are written once per process to a scratch folder).
// Mounting checks every scene and template first; a package with a bad one is
// not mounted. Never shadows built-in content.
class MountedPackage {
public:
    static std::unique_ptr<MountedPackage> mount(SceneManager& scenes, std::shared_ptr<const ContentPackage> package,
                                                 std::string& error, bool check = true);
    ~MountedPackage();
    const ContentPackage& package() const { return *package_; }

private:
    friend int mountPackageFolder(SceneManager& scenes, const std::filesystem::path& folder);
    MountedPackage() = default;
    SceneManager* scenes_ = nullptr;
    std::weak_ptr<int> alive_;
    int owner_ = 0;
    std::filesystem::path pictureRoot_;
    std::shared_ptr<const ContentPackage> package_;
};

// Mounts every package with scenes among the files of a folder for good (the test driver's way to
// reach packaged scenes directly; the build's own packages, so their scenes
// are not checked again). Returns how many were mounted.
int mountPackageFolder(SceneManager& scenes, const std::filesystem::path& folder);

}  // namespace eng
