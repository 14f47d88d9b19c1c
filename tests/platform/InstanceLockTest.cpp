#include "InstanceLock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace horalux;

TEST(InstanceLock, OnlyTheFirstHolderRunsAndTheLockDiesWithIt)
{
    TempFolder folder;
    const QString runtime = QString::fromStdString(folder.path().string());
    {
        InstanceLock first(runtime);
        EXPECT_FALSE(first.AlreadyRunning());
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0)
            _exit(InstanceLock(runtime).AlreadyRunning() ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second process was not refused";
    }
    InstanceLock afterwards(runtime);
    EXPECT_FALSE(afterwards.AlreadyRunning());
}
