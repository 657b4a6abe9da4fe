/*
 * Looks after the save folder around the writes themselves: copies a file about to be replaced,
 * sweeps up temporary files, quiets repeated write errors and locks the folder.
 * SaveFolderLock::acquire creates the folder, takes the lock and only then runs the sweep, which
 * picks its files with isTemporaryWriteName. The two write reports share one mutex-guarded set of
 * failing paths, so a failure is logged once and the next success clears it.
 */
#include "platform/storage/save_care.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>

#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::mutex g_failingMutex;
// Paths whose last reported write failed, kept as text, so two spellings of one file count as two
// entries. Hold g_failingMutex to touch it.
std::set<std::string> g_failing;

// An empty range is false, so a name with one of its numbers missing is refused.
bool allDigits(const std::string& text, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

fs::path keepCopyOfFile(const fs::path& file, const std::string& why) {
    std::optional<std::string> bytes = readFile(file);
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::error_code ec;
    // Without the bytes there is nothing to compare, so the search is skipped and the copy below
    // is still tried.
    if (bytes)
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
            std::error_code sizeError;
            // Comparing sizes first avoids reading copies that cannot match.
            if (entry.file_size(sizeError) != bytes->size() || sizeError) continue;
            if (readFile(entry.path()) == bytes) return entry.path();
        }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = prefix + stamp;
    // copy_options::none refuses to overwrite, so further copies within one second get "-1", "-2"
    // and so on up to "-999". An error other than a taken name ends the loop.
    for (int n = 0; n < 1000; ++n) {
        fs::path target = folder / (n == 0 ? base : base + "-" + std::to_string(n));
        ec.clear();
        if (fs::copy_file(file, target, fs::copy_options::none, ec)) {
            logWarning("save file '", file.string(), "' (", why, "): a copy was kept as '", target.string(), "'");
            return target;
        }
        if (ec != std::errc::file_exists) break;
    }
    logError("save file '", file.string(), "' (", why, "): no copy could be kept: ", ec.message());
    return {};
}

bool isTemporaryWriteName(const std::string& name) {
    // In "prefs.json.tmp-123-4" the marker is at 10, the first number starts at 15 and the dash is
    // at 18. A marker at 0 is refused because no file name comes before it.
    size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return false;
    size_t dash = name.find('-', at + 5);
    if (dash == std::string::npos) return false;
    return allDigits(name, at + 5, dash) && allDigits(name, dash + 1, name.size());
}

int removeStaleTemporaryFiles(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        if (!isTemporaryWriteName(entry.path().filename().string())) continue;
        std::error_code removeError;
        if (fs::remove(entry.path(), removeError)) ++removed;
    }
    if (removed > 0)
        logInfo("removed ", removed, " temporary file(s) left in '", folder.string(), "' by interrupted writes");
    return removed;
}

void reportWriteFailure(const fs::path& file, const std::string& message) {
    {
        std::lock_guard<std::mutex> lock(g_failingMutex);
        // insert reports false in second when the path is already in the set, which silences the
        // repeats.
        if (!g_failing.insert(file.string()).second) return;
    }
    logError(message, " (said once until a write of this file succeeds)");
}

void reportWriteSuccess(const fs::path& file) {
    bool wasFailing;
    {
        std::lock_guard<std::mutex> lock(g_failingMutex);
        wasFailing = g_failing.erase(file.string()) != 0;
    }
    if (wasFailing) logInfo("'", file.string(), "' is written again");
}

SaveFolderLock::~SaveFolderLock() {
    // Closing the descriptor releases the lock; the ".lock" file itself stays in the folder.
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<SaveFolderLock> SaveFolderLock::acquire(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / ".lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open '" + file.string() + "': " + std::strerror(errno);
        return nullptr;
    }
    // flock belongs to this opening of the file, so a second acquire in the same process is
    // refused too. LOCK_NB fails at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, so it is saved first.
        int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK ? "another copy of the game is using the save folder '" + folder.string() + "'"
                                   : "cannot lock '" + file.string() + "': " + std::strerror(err);
        return nullptr;
    }
    // Sweep only while holding the lock: before that, these files could belong to a write another
    // game is still making.
    removeStaleTemporaryFiles(folder);
    return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(fd));
}

}  // namespace eng
