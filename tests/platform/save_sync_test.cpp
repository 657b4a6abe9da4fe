// Saves are in place when the write returns and reach the disk later, on the
// syncer's thread; the engine waits for that at pause, quit and scene changes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/storage/atomic_file.hpp"
#include "support/engine_test.hpp"

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("fk-sync-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

size_t filesIn(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

TEST(SaveSync, EachWriteIsInPlaceWhenItReturnsAndSyncedByTheSyncPoint) {
    const fs::path dir = freshFolder("in-place");
    const fs::path file = dir / "Currency.dat";
    for (int i = 0; i < 50; ++i) {
        const std::string bytes = "<item><Currency TotalCurrency=\"" + std::to_string(i) + "\"/></item>";
        ASSERT_TRUE(eng::writeFileAtomically(file, bytes));
        EXPECT_EQ(eng::readFile(file), bytes) << "write " << i;
    }
    eng::syncSavedFiles();
    EXPECT_EQ(eng::savedFilesAwaitingSync(), 0u);
    EXPECT_EQ(filesIn(dir), 1u) << "no temporary file is left behind";
    fs::remove_all(dir);
}

// A process killed the moment its save returns leaves that save whole on disk,
// in the order the saves were made.
TEST(SaveSync, KillRightAfterTheWriteReturnsLosesNothing) {
    const fs::path dir = freshFolder("kill");
    for (int round = 0; round < 3; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = eng::writeFileAtomically(dir / "Currency.dat", "wallet " + std::to_string(round));
            ok = ok && eng::writeFileAtomically(dir / "prefs.json", "prefs " + std::to_string(round));
            if (!ok) ::_exit(1);
            ::raise(SIGKILL);
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(eng::readFile(dir / "Currency.dat"), "wallet " + std::to_string(round));
        EXPECT_EQ(eng::readFile(dir / "prefs.json"), "prefs " + std::to_string(round));
    }
    fs::remove_all(dir);
}

// Pause and scene changes are where nothing may be left waiting for the disk.
TEST(SaveSync, PauseAndSceneChangeWaitForTheDisk) {
    eng::TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Order"));
    const fs::path file = d.saveDir() / "paused.dat";

    ASSERT_TRUE(eng::writeFileAtomically(file, "before pause"));
    d.engine().applicationPause(true);
    EXPECT_EQ(eng::savedFilesAwaitingSync(), 0u);
    d.engine().applicationPause(false);

    ASSERT_TRUE(eng::writeFileAtomically(file, "before the scene change"));
    ASSERT_TRUE(d.loadScene("Second"));
    EXPECT_EQ(eng::savedFilesAwaitingSync(), 0u);
    EXPECT_EQ(eng::readFile(file), "before the scene change");
}
