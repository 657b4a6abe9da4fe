#include "platform/core/content_package.hpp"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/net/http.hpp"
#include "platform/storage/atomic_file.hpp"

namespace eng {

namespace {

constexpr int PackageFormat = 1;

std::filesystem::path& cacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

int nextOwner() {
    static int owner = 0;
    return ++owner;
}

std::filesystem::path cacheFile(const std::string& url, const ContentHash& hash) {
    return packageCacheFolder() / (ContentHash::of(url).text() + "-" + hash.text() + ".pkg");
}

}  // namespace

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

ContentHash ContentHash::of(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    ContentHash h;
    std::copy(digest, digest + h.bytes.size(), h.bytes.begin());
    return h;
}

bool plainPackageName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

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
    for (const char* part : {"scenes", "assets"}) {
        auto it = doc.find(part);
        if (it == doc.end()) continue;
        if (!it->is_object()) {
            error = std::string("the package's ") + part + " are not a table";
            return nullptr;
        }
        auto& into = std::string_view(part) == "scenes" ? package->scenes_ : package->assets_;
        for (auto& [key, value] : it->items()) {
            if (!value.is_string()) {
                error = std::string("package entry '") + key + "' is not a text";
                return nullptr;
            }
            into[key] = value.get<std::string>();
        }
    }
    package->hash_ = ContentHash::of(bytes);
    return package;
}

std::string ContentPackage::write(const std::string& name, const std::map<std::string, std::string>& scenes,
                                  const std::map<std::string, std::string>& assets) {
    nlohmann::json doc = {{"package", name}, {"format", PackageFormat}, {"scenes", scenes}, {"assets", assets}};
    return doc.dump();
}

const std::string* ContentPackage::asset(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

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
    if (!hash || hash->zero()) return std::nullopt;
    return hash;
}

void setPackageCacheFolder(std::filesystem::path folder) { cacheFolder() = std::move(folder); }
const std::filesystem::path& packageCacheFolder() { return cacheFolder(); }

std::shared_ptr<PackageRequest> PackageRequest::start(const std::string& url, Mode mode, ContentHash hash) {
    auto r = std::shared_ptr<PackageRequest>(new PackageRequest());
    r->url_ = url;
    r->mode_ = mode;
    r->hash_ = hash;
    if (mode != Mode::Plain && !packageCacheFolder().empty()) {
        const auto file = cacheFile(url, hash);
        if (auto bytes = readFile(file)) {
            if (ContentHash::of(*bytes) == hash) {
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
        for (const auto& e : std::filesystem::directory_iterator(packageCacheFolder(), ec)) {
            const std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0 && e.path() != file) std::filesystem::remove(e.path(), ec);
        }
    }
}

bool PackageRequest::finished() {
    if (!finished_ && http_ && http_->finished()) {
        if (http_->succeeded())
            complete(http_->body());
        else {
            finished_ = true;
            error_ = http_->error();
        }
        http_.reset();
    }
    return finished_;
}

float PackageRequest::progress() {
    if (finished()) return 1.0f;
    return http_ ? http_->progress() : 0.0f;
}

std::shared_ptr<const ContentPackage> PackageRequest::package() {
    finished();
    return package_;
}

std::unique_ptr<MountedPackage> MountedPackage::mount(SceneManager& scenes,
                                                      std::shared_ptr<const ContentPackage> package,
                                                      std::string& error, bool check) {
    std::unique_ptr<MountedPackage> m(new MountedPackage());
    m->scenes_ = &scenes;
    m->alive_ = scenes.lifeToken();
    m->owner_ = nextOwner();
    m->package_ = std::move(package);
    for (const auto& [name, text] : m->package_->scenes()) {
        if (!scenes.addSceneSource(name, text, m->owner_)) {
            error = "scene '" + name + "' clashes with a built-in scene";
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
    if (alive_.expired() || !package_) return;
    for (const auto& [name, text] : package_->scenes()) scenes_->removeSceneSource(name, owner_);
}

int mountPackageFolder(SceneManager& scenes, const std::filesystem::path& folder) {
    static std::vector<std::unique_ptr<MountedPackage>> forGood;
    // Read once per process and folder: many test drivers mount the same packages.
    static std::map<std::filesystem::path, std::vector<std::shared_ptr<const ContentPackage>>> read;
    std::erase_if(forGood, [](const auto& m) { return m->alive_.expired(); });
    auto [found, fresh] = read.try_emplace(folder);
    if (fresh) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            if (!e.is_regular_file()) continue;
            auto bytes = readFile(e.path());
            std::string error;
            auto package = bytes ? ContentPackage::parse(*bytes, error) : nullptr;
            if (package && !package->scenes().empty()) found->second.push_back(std::move(package));
        }
    }
    int count = 0;
    for (const auto& package : found->second) {
        std::string error;
        auto mounted = MountedPackage::mount(scenes, package, error, false);
        if (!mounted) {
            logError("package ", package->name(), ": ", error);
            continue;
        }
        forGood.push_back(std::move(mounted));
        ++count;
    }
    return count;
}

}  // namespace eng
