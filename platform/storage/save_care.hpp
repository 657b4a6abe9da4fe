// Care of the save folder beyond a single write: the limits a save reader
// accepts, copies kept of files that are about to be replaced, temporary files
// left by interrupted writes, one warning per failing file, and one game per
// folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

// A save file larger than this, or nested deeper, is not read (it is set aside).
constexpr std::size_t MaxSaveFileBytes = 2u << 20;
constexpr int MaxSaveDepth = 32;

// Copies `file` to "<name>.corrupt-YYYYMMDD-HHMMSS" (with "-n" added when that
// name is taken) beside it, logs one warning naming the file, `why` and the
// copy, and returns the copy's path (empty when the copy failed). The file
// itself stays where it is. When a copy with the same bytes is already there
// (the owner read the file again before replacing it), that one is returned
// and nothing is logged.
std::filesystem::path keepCopyOfFile(const std::filesystem::path& file, const std::string& why);

// True for the temporary names that writeFileAtomically uses ("<name>.tmp-<pid>-<n>").
bool isTemporaryWriteName(const std::string& fileName);
// Removes every such file in `folder` (left by a write that was cut short) and
// returns how many went; one log line says so when there were any.
int removeStaleTemporaryFiles(const std::filesystem::path& folder);

// One warning per file until a write to it succeeds again: a full disk would
// otherwise repeat the same line on every frame.
void reportWriteFailure(const std::filesystem::path& file, const std::string& message);
void reportWriteSuccess(const std::filesystem::path& file);

// Holds the save folder for this process. A second holder of the same folder,
// in this process or another, is refused.
class SaveFolderLock {
public:
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // The lock, or null with `error` saying why (another game holds the folder,
    // or the lock file cannot be made). Once held, the temporary files of
    // writes that an earlier run left unfinished are removed.
    static std::unique_ptr<SaveFolderLock> acquire(const std::filesystem::path& folder, std::string& error);

private:
    explicit SaveFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace eng
