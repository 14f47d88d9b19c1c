#include "platform/ChildProcess.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

namespace horalux {

void EndWithThisProgram(QProcess& process)
{
    // Runs in the child, between fork and exec: the kernel kills it when its parent goes.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace horalux
