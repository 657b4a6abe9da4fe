#include "platform/storage/atomic_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::atomic<AtomicWriteFault> g_fault{AtomicWriteFault::None};
std::atomic<unsigned> g_tempCounter{0};

// This process's id, asked of the kernel once (and again in a forked child).
std::atomic<pid_t> g_pid{0};
pid_t processId() {
    pid_t pid = g_pid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool watched = [] { return ::pthread_atfork(nullptr, nullptr, [] { g_pid = 0; }) == 0; }();
        pid = ::getpid();
        if (watched) g_pid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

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

// Syncs renamed files and their folders on a thread of its own, so that a save
// costs the game thread only the write and the rename. Files wait in arrival
// order; a file written again before its sync is synced once. The game thread
// never waits for the syncer while saving: a save is handed over through a
// lock-free list (a syncer taken off its core while holding a lock would
// otherwise hold the frame up for a whole time slice of the scheduler).
class DiskSyncer {
public:
    ~DiskSyncer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_ && owner_ == processId()) {
            thread_->join();
            delete thread_;
        }
        deleteList(incoming_.exchange(nullptr));
    }

    void queue(const fs::path& file) {
        adoptAfterFork();
        reportFailures();
        if (!thread_ || owner_ != processId()) {
            std::lock_guard lock(mutex_);
            startThread();
        }
        auto* node = new Handed{file, incoming_.load(std::memory_order_relaxed)};
        while (!incoming_.compare_exchange_weak(node->next, node, std::memory_order_seq_cst, std::memory_order_relaxed)) {
        }
        writes_.fetch_add(1, std::memory_order_relaxed);
        // Only a syncer waiting for work is woken: one letting a burst settle
        // looks at the count of saves when its wait ends (a wake-up lost to a
        // race costs the syncer one poll).
        if (sleeping_.load()) wake_.notify_all();
    }

    // Saves come from the game thread, the one that waits here, so the queue
    // only shrinks while it waits.
    void waitUntilSynced() {
        adoptAfterFork();
        {
            std::unique_lock lock(mutex_);
            takeHanded();
            if (!waiting_.empty()) startThread();
            urgent_ = true;
            wake_.notify_all();
            idle_.wait(lock, [&] {
                takeHanded();
                return waiting_.empty() && !busy_;
            });
            urgent_ = false;
        }
        reportFailures();
    }

    size_t pending() {
        adoptAfterFork();
        std::lock_guard lock(mutex_);
        takeHanded();
        return waiting_.size() + (busy_ ? 1 : 0);
    }

private:
    struct Handed {
        fs::path file;
        Handed* next;
    };

    static void deleteList(Handed* h) {
        while (h) delete std::exchange(h, h->next);
    }

    // Moves the handed-over saves into the queue, oldest first (under mutex_).
    void takeHanded() {
        Handed* list = incoming_.exchange(nullptr, std::memory_order_acquire);
        Handed* oldestFirst = nullptr;
        while (list) {
            Handed* next = list->next;
            list->next = oldestFirst;
            oldestFirst = list;
            list = next;
        }
        for (Handed* h = oldestFirst; h;) {
            if (std::find(waiting_.begin(), waiting_.end(), h->file) == waiting_.end()) waiting_.push_back(h->file);
            delete std::exchange(h, h->next);
        }
    }

    // The log belongs to the game thread: the syncer's failures wait for it
    // there (and for the next save when the syncer holds the lock just now).
    void reportFailures() {
        std::vector<std::string> failures;
        {
            std::unique_lock lock(mutex_, std::try_to_lock);
            if (!lock.owns_lock()) return;
            failures.swap(failures_);
        }
        for (const std::string& f : failures) logWarning(f);
    }

    // A forked child has no copy of the parent's thread, and the parent's lock
    // and conditions may have been held or waited on by it at the fork: the
    // child takes fresh ones, and starts its own thread when it saves (the
    // parent's handle is left alone, it belongs to the parent).
    void adoptAfterFork() {
        if (!thread_ || owner_ == processId()) return;
        new (&mutex_) std::mutex;
        new (&wake_) std::condition_variable;
        new (&idle_) std::condition_variable;
        busy_ = false;
        urgent_ = false;
        thread_ = nullptr;
    }

    void startThread() {
        if (thread_ && owner_ == processId()) return;
        busy_ = false;
        owner_ = processId();
        thread_ = new std::thread([this] { run(); });
    }

    void run() {
        using namespace std::chrono_literals;
        std::unique_lock lock(mutex_);
        bool inBurst = false;  // the files waiting now were let settle already
        for (;;) {
            sleeping_ = true;
            wake_.wait_for(lock, 100ms, [&] { return stopping_ || !waiting_.empty() || incoming_.load(); });
            sleeping_ = false;
            takeHanded();
            if (waiting_.empty()) {
                if (stopping_) return;
                idle_.notify_all();
                continue;
            }
            if (!inBurst) waitForQuiet(lock);
            takeHanded();
            inBurst = true;
            fs::path file = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
            lock.unlock();
            std::string failure = syncFileAndFolder(file);
            lock.lock();
            if (!failure.empty()) failures_.push_back(std::move(failure));
            busy_ = false;
            takeHanded();
            if (waiting_.empty()) {
                inBurst = false;
                idle_.notify_all();
            }
        }
    }

    // Saves come in bursts (a wallet, then the preferences): a sync running while
    // the next rename waits for the journal slows the game thread, so the syncer
    // lets a burst end first: until no save came for a while, or for long enough.
    void waitForQuiet(std::unique_lock<std::mutex>& lock) {
        using namespace std::chrono_literals;
        const auto start = std::chrono::steady_clock::now();
        while (!stopping_ && !urgent_ && std::chrono::steady_clock::now() - start < 500ms) {
            const uint64_t seen = writes_.load(std::memory_order_relaxed);
            if (!wake_.wait_for(lock, 50ms, [&] { return stopping_ || urgent_ || writes_.load(std::memory_order_relaxed) != seen; }))
                return;
        }
    }

    // An empty text, or what went wrong.
    static std::string syncFileAndFolder(const fs::path& file) {
        std::string failure;
        // The file by its name: a later save renamed over it is the one that counts.
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (::fdatasync(fd) != 0) failure = "cannot sync '" + file.string() + "' to disk: " + errnoText(errno);
            ::close(fd);
        }
        int dir = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            if (::fsync(dir) != 0 && failure.empty())
                failure = "cannot sync the folder of '" + file.string() + "' to disk: " + errnoText(errno);
            ::close(dir);
        }
        return failure;
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::atomic<Handed*> incoming_{nullptr};  // saves handed over, newest first
    std::deque<fs::path> waiting_;
    std::vector<std::string> failures_;
    std::atomic<uint64_t> writes_{0};  // saves handed over so far
    std::atomic<bool> sleeping_{false};  // waiting for saves to come
    bool busy_ = false;
    bool urgent_ = false;  // someone waits for the disk: no quiet period
    bool stopping_ = false;
    std::thread* thread_ = nullptr;  // never deleted: it may be a parent's, after a fork
    pid_t owner_ = 0;
};

DiskSyncer& syncer() {
    static DiskSyncer s;
    return s;
}

// The old bytes a save swapped out stay under their temporary name and take
// the next save of the same file: writing into a file that is there costs a
// fraction of making a new one (ext4 looks through its recently freed inodes
// for every new file) and of removing the old one. They are garbage from the
// moment they are swapped out (a later start removes any left over), and go
// at the sync points, once the files in their place are on the disk. Only the
// process that made a spare uses it: a forked child leaves its parent's alone.
struct Spare {
    fs::path temp;
    pid_t owner = 0;
};
std::mutex g_sparesMutex;
std::unordered_map<std::string, Spare> g_spares;  // by the file it is the spare of

fs::path temporaryName(const fs::path& folder, const std::string& name) {
    return folder / (name + ".tmp-" + std::to_string(processId()) + "-" + std::to_string(g_tempCounter++));
}

std::optional<fs::path> takeSpare(const fs::path& file) {
    std::lock_guard lock(g_sparesMutex);
    auto it = g_spares.find(file.string());
    if (it == g_spares.end()) return std::nullopt;
    Spare spare = std::move(it->second);
    g_spares.erase(it);
    if (spare.owner != processId()) return std::nullopt;
    return std::move(spare.temp);
}

void keepSpare(const fs::path& file, fs::path temp) {
    fs::path older;
    {
        std::lock_guard lock(g_sparesMutex);
        Spare& spare = g_spares[file.string()];
        if (spare.owner == processId()) older = std::move(spare.temp);
        spare = {std::move(temp), processId()};
    }
    if (!older.empty()) ::unlink(older.c_str());
}

void removeSpares() {
    std::vector<fs::path> spares;
    {
        std::lock_guard lock(g_sparesMutex);
        for (auto& [file, spare] : g_spares)
            if (spare.owner == processId()) spares.push_back(std::move(spare.temp));
        g_spares.clear();
    }
    for (const fs::path& p : spares) ::unlink(p.c_str());
}

}  // namespace

void syncSavedFiles() {
    syncer().waitUntilSynced();
    removeSpares();
}

size_t savedFilesAwaitingSync() { return syncer().pending(); }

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

    // The spare of this file when there is one, else a new file under a unique
    // temporary name (O_EXCL guards against a stale file from an earlier run).
    fs::path temp;
    int fd = -1;
    bool reused = false;
    if (std::optional<fs::path> spare = takeSpare(file)) {
        fd = ::open(spare->c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        reused = fd >= 0;  // else removed by hand: a new one below
        if (reused) temp = std::move(*spare);
    }
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryName(folder, name);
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
    // A spare's longer old bytes are cut off.
    struct stat written {};
    if (reused && ::fstat(fd, &written) == 0 && written.st_size > static_cast<off_t>(bytes.size()) &&
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return fail("truncate", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close", errno);
    if (fault == AtomicWriteFault::Rename) return fail("rename", EIO);
    // Swapping the two names puts the new bytes in place as atomically as a
    // rename over the old file, without what ext4 does on such a rename on the
    // calling thread: write the new file's data out at once, and free the old
    // file's blocks (tens of milliseconds beside a busy disk). The old bytes
    // keep the temporary name as the spare for the next save of this file; an
    // interrupted run's leftovers go with the other temporary files. Without a
    // file to swap with, or where swapping is not supported, a plain rename
    // does it.
    bool swapped = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0;
    if (!swapped && ::rename(temp.c_str(), file.c_str()) != 0) return fail("rename", errno);
    if (g_observer) g_observer(file);

    // The bytes and the new name are in the kernel now: a killed process loses
    // nothing. Reaching the disk (the file, then its folder) is the syncer's job.
    if (swapped) keepSpare(file, std::move(temp));
    syncer().queue(file);
    return true;
}

bool removeFileAtomically(const fs::path& file, std::string* error) {
    const std::string name = file.filename().string();
    if (name.empty()) {
        setError(error, "cannot remove '" + file.string() + "': no file name");
        return false;
    }
    const fs::path temp = temporaryName(folderOf(file), name);
    int err = 0;
    if (!renameNoReplace(file, temp, err)) {
        if (err == ENOENT) return true;
        setError(error, "cannot remove '" + file.string() + "': " + errnoText(err));
        return false;
    }
    keepSpare(file, temp);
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
