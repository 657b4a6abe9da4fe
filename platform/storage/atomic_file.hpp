// Whole-file reads and crash-safe writes for save files, and setting aside a
// file that could not be understood so the player's old bytes are never lost.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Writes a temporary file next to `file` and puts it in place of `file` by one
// rename (swapping the two names when `file` exists), on the calling thread:
// when it returns true the new bytes are in place, and a killed process loses
// none of them. Reaching the disk is left to a background thread, which syncs
// the file, then its folder, so a save costs the game thread no disk flush.
// The old bytes swapped out keep the temporary name, and the next write of
// `file` reuses that file rather than make a new one. On failure the
// temporary file is removed, the old `file` is left untouched, and `error`
// (when given) says what went wrong.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Takes `file` off its name by one rename (true when there was none), keeping
// its bytes under a temporary name for the next write of `file` to reuse.
bool removeFileAtomically(const std::filesystem::path& file, std::string* error = nullptr);

// Blocks until every file written so far is synced to disk with its folder,
// then removes the old bytes kept for reuse (the engine calls it at pause,
// quit, scene changes and shutdown).
void syncSavedFiles();
// Files written and not yet synced.
size_t savedFilesAwaitingSync();

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);

// Renames `file` to "<name>.corrupt-YYYYMMDD-HHMMSS" (with "-n" added when that
// name is taken) in the same folder, logs one warning naming the file, `why` and
// the new name, and returns the new path (empty when the rename failed).
std::filesystem::path setAsideCorruptFile(const std::filesystem::path& file, const std::string& why);

// Test hook: makes the next writeFileAtomically call fail at the given step.
enum class AtomicWriteFault {
    None,
    MidWrite,  // after half the bytes reached the temporary file
    Rename,    // when the temporary file is about to replace the target
};
void injectAtomicWriteFault(AtomicWriteFault fault);

// Test hook: called with the file after each write has replaced it (the
// moments at which a crash would find something new on disk); empty to stop.
void observeAtomicWrites(std::function<void(const std::filesystem::path&)> observer);

}  // namespace eng
