/*
 * Checks InstanceLock, which takes a lock at instance.lock in the runtime folder and reports
 * First, AlreadyRunning or CannotTell, with a Reason. The first test holds the lock while a forked
 * child must be refused, then takes it again once the holder is gone. The second test plants
 * things at the lock path that cannot carry the lock: a folder, links, a FIFO and, under root,
 * another user's file. Each must give CannotTell with a reason naming the path, and must never
 * create a link's target.
 */
#include "platform/InstanceLock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace horalux;
namespace fs = std::filesystem;
using State = InstanceLock::State;

TEST(InstanceLock, OnlyTheFirstHolderRunsAndTheLockDiesWithIt)
{
    TempFolder folder;
    const QString runtime = QString::fromStdString(folder.path().string());
    {
        InstanceLock first(runtime);
        EXPECT_EQ(first.Outcome(), State::First);
        EXPECT_TRUE(first.Reason().isEmpty());
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0)
            _exit(InstanceLock(runtime).Outcome() == State::AlreadyRunning ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second process was not refused";
    }
    // Leaving the block destroyed `first`, releasing its lock, so a new holder is First again.
    InstanceLock afterwards(runtime);
    EXPECT_EQ(afterwards.Outcome(), State::First);
}

// Whatever stands at the lock file's place and cannot carry the lock leaves the question open:
// taking it for a first start would let two programs run, taking it for a second would let none.
TEST(InstanceLock, AnythingButARegularFileOfOursCannotTell)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& lock, const fs::path& folder)> plant;
    };
    std::vector<Case> cases = {
        {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        {"a symbolic link to nowhere",
         [](const fs::path& lock, const fs::path& folder) { fs::create_symlink(folder / "elsewhere", lock); }},
        {"a symbolic link to a file of ours",
         [](const fs::path& lock, const fs::path& folder) {
             // The link's target exists here, so even a link to a real file of ours is refused.
             std::ofstream(folder / "elsewhere").put('x');
             fs::create_symlink(folder / "elsewhere", lock);
         }},
        {"a FIFO", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
    };
    // Handing a file to another user needs root, so this case runs only then.
    if (geteuid() == 0)
        cases.push_back({"a file of another user", [](const fs::path& lock, const fs::path&) {
                             std::ofstream(lock).put('x');
                             ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
                         }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, so nothing planted by an earlier case remains.
        TempFolder folder;
        const fs::path lock = folder / "instance.lock";
        c.plant(lock, folder.path());
        // Records whether the target existed beforehand, so the check below catches a dangling
        // link being followed to create it.
        const bool targetExisted = fs::exists(folder / "elsewhere");

        InstanceLock instance(QString::fromStdString(folder.path().string()));
        EXPECT_EQ(instance.Outcome(), State::CannotTell);
        // The reason must name the lock path, so the user can see what stands in the way.
        EXPECT_TRUE(instance.Reason().contains(QString::fromStdString(lock.string())))
            << instance.Reason().toStdString();
        EXPECT_EQ(fs::exists(folder / "elsewhere"), targetExisted) << "a link was followed to create its target";
    }
}
