#include "platform/storage/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::atomic<AtomicWriteFault> g_fault{AtomicWriteFault::None};
std::atomic<unsigned> g_tempCounter{0};

std::string errnoText(int err) { return std::strerror(err); }

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Rename that refuses to replace an existing file. Falls back to check-then-rename
// on file systems without RENAME_NOREPLACE.
bool renameNoReplace(const fs::path& from, const fs::path& to, int& err) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        err = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
    return false;
}

}  // namespace

void injectAtomicWriteFault(AtomicWriteFault fault) { g_fault = fault; }

namespace {
std::function<void(const fs::path&)> g_observer;
}

void observeAtomicWrites(std::function<void(const fs::path&)> observer) { g_observer = std::move(observer); }

bool writeFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
    const AtomicWriteFault fault = g_fault.exchange(AtomicWriteFault::None);
    const fs::path folder = folderOf(file);
    const std::string name = file.filename().string();
    if (name.empty()) {
        setError(error, "cannot write '" + file.string() + "': no file name");
        return false;
    }

    // A unique temporary name; O_EXCL guards against a stale file from an earlier run.
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / (name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        setError(error, "cannot create '" + temp.string() + "': " + errnoText(errno));
        return false;
    }

    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        setError(error, "cannot write '" + file.string() + "': " + what + ": " + errnoText(err));
        return false;
    };

    if (fault == AtomicWriteFault::MidWrite) {
        writeAll(fd, bytes.data(), bytes.size() / 2);
        return fail("write", EIO);
    }
    if (!writeAll(fd, bytes.data(), bytes.size())) return fail("write", errno);
    // The data must be on disk before the rename, or a crash could leave an empty file.
    if (::fdatasync(fd) != 0) return fail("fdatasync", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close", errno);
    if (fault == AtomicWriteFault::Rename) return fail("rename", EIO);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename", errno);
    if (g_observer) g_observer(file);

    // The folder is not synced: if a crash loses the rename, the old file is
    // still whole, and saves stay cheap enough to make on every change.
    return true;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

fs::path setAsideCorruptFile(const fs::path& file, const std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const std::string base = file.filename().string() + ".corrupt-" + stamp;
    const fs::path folder = folderOf(file);
    int err = 0;
    for (int n = 0; n < 1000; ++n) {
        fs::path target = folder / (n == 0 ? base : base + "-" + std::to_string(n));
        if (renameNoReplace(file, target, err)) {
            logWarning("corrupt file '", file.string(), "' (", why, ") was set aside as '", target.string(), "'");
            return target;
        }
        if (err != EEXIST) break;
    }
    logError("corrupt file '", file.string(), "' (", why, ") could not be set aside: ", errnoText(err));
    return {};
}

}  // namespace eng
