/*
 * Reads, writes, fetches and mounts content packages: JSON documents holding scenes, templates,
 * assets and pictures, identified by a hash of their bytes. A PackageRequest gets the bytes from
 * the disk cache or over HTTP, compares their hash unless the mode is Plain, and hands them to
 * ContentPackage::parse. MountedPackage then registers the parsed contents with a scene manager
 * under an owner number and withdraws them when destroyed. The cache folder is shared by all
 * requests and has to be set before they start; while it is empty, nothing is cached.
 */
#include "platform/core/content_package.hpp"

#include <SDL_image.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/net/http.hpp"
#include "platform/storage/atomic_file.hpp"

namespace eng {

namespace {

// Written by ContentPackage::write and demanded by parse, so changing it makes packages already
// written unreadable.
constexpr int PackageFormat = 1;

std::filesystem::path& cacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Numbers start at 1 and differ for each mount in the process, so two mounts of the same package
// can be told apart.
int nextOwner() {
    static int owner = 0;
    return ++owner;
}

// Three bytes become four characters, rounded up: 4 bytes give 4 * ((4 + 2) / 3) = 8.
// EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator and is
// not counted in n.
std::string toBase64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Each four characters decode to three bytes, padding included. "TQ==" first gives 3 bytes; its
// two '=' take two off again, leaving the single byte "M".
std::optional<std::string> fromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    size_t size = static_cast<size_t>(n);
    // The decoder counts the padding as zero bytes.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
    out.resize(size);
    return out;
}

// A picture name that can be a file name: letters, digits, '_' and '-'.
bool plainPictureName(std::string_view name) {
    // Neither dots nor slashes pass, so pictureFolder can append ".png" and get a file directly
    // inside its pictures folder.
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Decodes the whole picture; empty when it is a readable PNG, the reason otherwise.
std::string pngProblem(const std::string& bytes) {
    // The stream reads from the caller's bytes without copying them, so they must outlive it.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return SDL_GetError();
    if (!IMG_isPNG(rw)) {
        SDL_RWclose(rw);
        return "not a PNG file";
    }
    // The 1 hands the stream over to the loader, which closes it on failure too; closing it here
    // as well would free it twice. Loading the pixels finds damage that the signature test above
    // cannot see.
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!surface) return IMG_GetError();
    SDL_FreeSurface(surface);
    return {};
}

// The scratch folder of one package's pictures: written once per process and hash.
std::filesystem::path pictureFolder(const ContentPackage& package, std::string& error) {
    // Being static, it is destroyed at normal process exit and takes the whole scratch folder with
    // it.
    struct Scratch {
        std::filesystem::path base;
        std::set<std::string> written;
        ~Scratch() {
            std::error_code ec;
            if (!base.empty()) std::filesystem::remove_all(base, ec);
        }
    };
    static Scratch scratch;
    std::error_code ec;
    // The process id keeps programs running at the same time out of each other's folders, which
    // matters because each deletes its own at exit.
    if (scratch.base.empty())
        scratch.base = std::filesystem::temp_directory_path(ec) / ("fourkitchens-pictures-" + std::to_string(getpid()));
    const std::filesystem::path root = scratch.base / package.hash().text();
    if (scratch.written.count(package.hash().text())) return root;
    std::filesystem::create_directories(root / "pictures", ec);
    for (const auto& [name, bytes] : package.pictures()) {
        std::ofstream out(root / "pictures" / (name + ".png"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out write errors, such as a full disk, that would otherwise stay hidden
        // in the stream's buffer.
        if (!out.flush()) {
            error = "cannot write picture '" + name + "' under " + root.string();
            return {};
        }
    }
    // Recorded only once all pictures are written, so a failed attempt is repeated by the next
    // mount instead of being taken as complete.
    scratch.written.insert(package.hash().text());
    return root;
}

// The address is hashed because it may hold characters a file name cannot. Copies from one address
// share the part before the dash, which is how complete finds the older ones.
std::filesystem::path cacheFile(const std::string& url, const ContentHash& hash) {
    return packageCacheFolder() / (ContentHash::of(url).text() + "-" + hash.text() + ".pkg");
}

}  // namespace

// Two lowercase digits per byte, high half first and leading zeros kept: 5 becomes "05" and 167
// becomes "a7".
std::string ContentHash::text() const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool ContentHash::zero() const {
    for (std::uint8_t b : bytes)
        if (b) return false;
    return true;
}

// Empty text is accepted and gives a default-built hash; otherwise exactly 32 hex digits of either
// case are needed. "a7" gives 10 * 16 + 7 = 167.
std::optional<ContentHash> ContentHash::parse(std::string_view text) {
    ContentHash h;
    if (text.empty()) return h;
    if (text.size() != 32) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < 16; ++i) {
        const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        h.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return h;
}

// SHA-256 cut to its leading bytes, as many as ContentHash holds. Whatever produces hashes for a
// manifest has to cut them the same way.
ContentHash ContentHash::of(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    ContentHash h;
    std::copy(digest, digest + h.bytes.size(), h.bytes.begin());
    return h;
}

// Dots are allowed inside a name but not in front, so "menu.v2" passes while ".." and hidden file
// names do not.
bool plainPackageName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// All or nothing: the first problem sets error and returns null, so a half-filled package never
// gets out. error is left untouched on success.
std::shared_ptr<const ContentPackage> ContentPackage::parse(std::string_view bytes, std::string& error) {
    if (!jsonDepthWithin(bytes)) {
        error = "nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
        return nullptr;
    }
    auto doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a content package";
        return nullptr;
    }
    auto package = std::make_shared<ContentPackage>();
    auto name = doc.find("package");
    auto format = doc.find("format");
    if (name == doc.end() || !name->is_string() || !plainPackageName(name->get<std::string>())) {
        error = "a content package without a plain name";
        return nullptr;
    }
    if (format == doc.end() || *format != PackageFormat) {
        error = "a content package of an unknown format";
        return nullptr;
    }
    package->name_ = name->get<std::string>();
    // A part that is absent stays an empty table; one that is present must be an object of texts.
    // Scene and template texts are kept as they are, and their own JSON is not looked at here.
    for (const char* part : {"scenes", "templates", "assets"}) {
        auto it = doc.find(part);
        if (it == doc.end()) continue;
        if (!it->is_object()) {
            error = std::string("the package's ") + part + " are not a table";
            return nullptr;
        }
        auto& into = std::string_view(part) == "scenes"      ? package->scenes_
                     : std::string_view(part) == "templates" ? package->templates_
                                                             : package->assets_;
        for (auto& [key, value] : it->items()) {
            if (!value.is_string()) {
                error = std::string("package entry '") + key + "' is not a text";
                return nullptr;
            }
            into[key] = value.get<std::string>();
        }
    }
    if (auto pictures = doc.find("pictures"); pictures != doc.end()) {
        if (!pictures->is_object()) {
            error = "the package's pictures are not a table";
            return nullptr;
        }
        for (auto& [key, value] : pictures->items()) {
            if (!plainPictureName(key)) {
                error = "package picture '" + key + "' is not a plain name";
                return nullptr;
            }
            // A value that is not a string takes the same path as bad base64 and gets the same
            // message.
            std::optional<std::string> png = value.is_string() ? fromBase64(value.get<std::string>()) : std::nullopt;
            if (!png) {
                error = "package picture '" + key + "' is not base64 text";
                return nullptr;
            }
            if (std::string why = pngProblem(*png); !why.empty()) {
                error = "package picture '" + key + "' does not decode: " + why;
                return nullptr;
            }
            package->pictures_[key] = std::move(*png);
        }
    }
    package->hash_ = ContentHash::of(bytes);
    return package;
}

// The counterpart of parse. Maps and JSON objects are both sorted by key, so equal input gives
// equal bytes and thus an equal hash. Pictures go in as base64 because dump throws on strings that
// are not UTF-8. Names are not checked here, but parse refuses those that are not plain.
std::string ContentPackage::write(const std::string& name, const std::map<std::string, std::string>& scenes,
                                  const std::map<std::string, std::string>& assets,
                                  const std::map<std::string, std::string>& templates,
                                  const std::map<std::string, std::string>& pictures) {
    nlohmann::json doc = {{"package", name}, {"format", PackageFormat}, {"scenes", scenes}, {"assets", assets}};
    if (!templates.empty()) doc["templates"] = templates;
    if (!pictures.empty()) {
        nlohmann::json encoded = nlohmann::json::object();
        for (const auto& [picture, png] : pictures) encoded[picture] = toBase64(png);
        doc["pictures"] = std::move(encoded);
    }
    return doc.dump();
}

// The pointer leads into the package's own table, so it is good only while the package lives.
const std::string* ContentPackage::asset(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

// The manifest is an asset whose text is JSON again, with a "packages" object from package name to
// hex hash. Whatever is missing or malformed on the way gives no value.
std::optional<ContentHash> ContentPackage::manifestHash(const std::string& manifestAsset,
                                                        const std::string& package) const {
    const std::string* text = asset(manifestAsset);
    if (!text || !jsonDepthWithin(*text)) return std::nullopt;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto packages = doc.find("packages");
    if (packages == doc.end() || !packages->is_object()) return std::nullopt;
    auto entry = packages->find(package);
    if (entry == packages->end() || !entry->is_string()) return std::nullopt;
    auto hash = ContentHash::parse(entry->get<std::string>());
    // A zero hash counts as no entry, so callers never get one to ask for.
    if (!hash || hash->zero()) return std::nullopt;
    return hash;
}

void setPackageCacheFolder(std::filesystem::path folder) { cacheFolder() = std::move(folder); }
const std::filesystem::path& packageCacheFolder() { return cacheFolder(); }

// A cache hit returns a request that is already finished. Otherwise CacheOnly finishes at once
// with an error, and the other modes start a download that the caller must poll through finished,
// progress or package.
std::shared_ptr<PackageRequest> PackageRequest::start(const std::string& url, Mode mode, ContentHash hash) {
    auto r = std::shared_ptr<PackageRequest>(new PackageRequest());
    r->url_ = url;
    r->mode_ = mode;
    r->hash_ = hash;
    if (mode != Mode::Plain && !packageCacheFolder().empty()) {
        const auto file = cacheFile(url, hash);
        if (auto bytes = readFile(file)) {
            // The file name only claims the hash, so the bytes are hashed again. A damaged copy is
            // removed and the request goes on as if it had not been cached.
            if (ContentHash::of(*bytes) == hash) {
                // Must be set before complete runs, or in Cached mode the file just read would be
                // written back.
                r->fromCache_ = true;
                r->complete(*bytes);
                return r;
            }
            logWarning("package cache: ", file.filename().string(), " does not match its hash; dropped");
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
    }
    if (mode == Mode::CacheOnly) {
        r->finished_ = true;
        r->error_ = "not in the cache";
        return r;
    }
    r->http_ = httpGet(url);
    return r;
}

PackageRequest::~PackageRequest() = default;

// Ends the request on every path, with either package_ or error_ set. Trouble with storing the
// cache copy is only logged, because the package itself is already usable by then.
void PackageRequest::complete(const std::string& bytes) {
    finished_ = true;
    if (mode_ != Mode::Plain && ContentHash::of(bytes) != hash_) {
        error_ = "the package's bytes do not match its hash " + hash_.text();
        logWarning("package '", url_, "': ", error_, "; rejected");
        return;
    }
    std::string why;
    auto package = ContentPackage::parse(bytes, why);
    if (!package) {
        error_ = why;
        logWarning("package '", url_, "': ", why);
        return;
    }
    package_ = std::move(package);
    if (mode_ == Mode::Cached && !fromCache_ && !packageCacheFolder().empty()) {
        std::error_code ec;
        std::filesystem::create_directories(packageCacheFolder(), ec);
        const auto file = cacheFile(url_, hash_);
        std::string error;
        if (!writeFileAtomically(file, bytes, &error)) {
            logWarning("package cache: ", error);
            return;
        }
        // Older copies of the same address give way to the one just stored.
        const std::string prefix = ContentHash::of(url_).text() + "-";
        // Runs only after the new copy is stored, so a failed write leaves the older copies in
        // place.
        for (const auto& e : std::filesystem::directory_iterator(packageCacheFolder(), ec)) {
            const std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0 && e.path() != file) std::filesystem::remove(e.path(), ec);
        }
    }
}

// Polling drives the request: the downloaded bytes are checked and parsed inside the first call
// that sees the transfer done, so that call can take noticeably longer. Later calls just return
// the flag.
bool PackageRequest::finished() {
    if (!finished_ && http_ && http_->finished()) {
        if (http_->succeeded())
            complete(http_->body());
        else {
            finished_ = true;
            error_ = http_->error();
        }
        // Released only after complete has used the body; from here on the outcome is in package_
        // or error_.
        http_.reset();
    }
    return finished_;
}

// A failed request reports 1 as well, so this tells that it ended, not that it succeeded.
float PackageRequest::progress() {
    if (finished()) return 1.0f;
    return http_ ? http_->progress() : 0.0f;
}

// Null both while the download runs and after a failure; finished tells the two apart.
std::shared_ptr<const ContentPackage> PackageRequest::package() {
    finished();
    return package_;
}

// Registers the templates, scenes and pictures first and checks them afterwards, so that a scene
// may use any template or picture of its package. The package must not be null. On failure error
// is set and null returned, and destroying m withdraws what had been registered by then.
std::unique_ptr<MountedPackage> MountedPackage::mount(SceneManager& scenes,
                                                      std::shared_ptr<const ContentPackage> package,
                                                      std::string& error, bool check) {
    std::unique_ptr<MountedPackage> m(new MountedPackage());
    // These fields are filled before anything is registered, because the destructor needs them to
    // undo a mount that fails halfway.
    m->scenes_ = &scenes;
    m->alive_ = scenes.lifeToken();
    m->owner_ = nextOwner();
    m->package_ = std::move(package);
    for (const auto& [name, text] : m->package_->templates()) {
        if (!scenes.addTemplateSource(name, text, m->owner_)) {
            error = "template '" + name + "' clashes with a built-in template";
            return nullptr;
        }
    }
    for (const auto& [name, text] : m->package_->scenes()) {
        if (!scenes.addSceneSource(name, text, m->owner_)) {
            error = "scene '" + name + "' clashes with a built-in scene";
            return nullptr;
        }
    }
    // Without an engine there is no place to register pictures, so the mount goes ahead without
    // them.
    if (!m->package_->pictures().empty() && hasEngine()) {
        // Searched after the built-in pictures, so never in their place.
        m->pictureRoot_ = pictureFolder(*m->package_, error);
        if (m->pictureRoot_.empty()) return nullptr;
        engine().addMountedAssetRoot(m->pictureRoot_);
    }
    for (const auto& [name, text] : m->package_->templates()) {
        if (!check) break;
        ContentReport report = scenes.checkTemplate(name);
        if (!report.ok()) {
            // The caller gets the first problem only; the log gets them all.
            error = "template '" + name + "' fails the content check: " + report.errors.front();
            for (const auto& line : report.errors) logWarning("package ", m->package_->name(), ": ", line);
            return nullptr;
        }
    }
    for (const auto& [name, text] : m->package_->scenes()) {
        if (!check) break;
        ContentReport report = scenes.checkScene(name);
        if (!report.ok()) {
            error = "scene '" + name + "' fails the content check: " + report.errors.front();
            for (const auto& line : report.errors) logWarning("package ", m->package_->name(), ": ", line);
            return nullptr;
        }
    }
    return m;
}

MountedPackage::~MountedPackage() {
    // An expired token means the scene manager is gone and scenes_ dangles, so there is nothing
    // left to withdraw from.
    if (alive_.expired() || !package_) return;
    for (const auto& [name, text] : package_->scenes()) scenes_->removeSceneSource(name, owner_);
    for (const auto& [name, text] : package_->templates()) scenes_->removeTemplateSource(name, owner_);
    if (!pictureRoot_.empty() && hasEngine()) engine().removeMountedAssetRoot(pictureRoot_);
}

// Mounts each package of the folder without the content check and returns how many succeeded. The
// mounts are kept in a static list, so they last as long as their scene manager.
int mountPackageFolder(SceneManager& scenes, const std::filesystem::path& folder) {
    static std::vector<std::unique_ptr<MountedPackage>> forGood;
    // Read once per process and folder: many test drivers mount the same packages.
    static std::map<std::filesystem::path, std::vector<std::shared_ptr<const ContentPackage>>> read;
    // Mounts left from destroyed scene managers are dropped here; their destructors return early
    // and touch nothing.
    std::erase_if(forGood, [](const auto& m) { return m->alive_.expired(); });
    auto [found, fresh] = read.try_emplace(folder);
    // The folder is read only on the first call for this path, so files added later are not
    // noticed. Later calls mount the same parsed packages into another scene manager.
    if (fresh) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            if (!e.is_regular_file()) continue;
            auto bytes = readFile(e.path());
            std::string error;
            auto package = bytes ? ContentPackage::parse(*bytes, error) : nullptr;
            // Files that cannot be read, do not parse or hold no scenes are left out without a
            // message.
            if (package && !package->scenes().empty()) found->second.push_back(std::move(package));
        }
    }
    int count = 0;
    for (const auto& package : found->second) {
        std::string error;
        auto mounted = MountedPackage::mount(scenes, package, error, false);
        if (!mounted) {
            logError("package ", package->name(), ": ", error);
            // A package that clashes is skipped and the others are still mounted.
            continue;
        }
        forGood.push_back(std::move(mounted));
        ++count;
    }
    return count;
}

}  // namespace eng
