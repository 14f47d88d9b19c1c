#pragma once

class QProcess;

namespace horalux {

// Makes the process that `process` starts next end when this program ends, however this program
// ends (a crash and SIGKILL included), so that nothing it started for it lives on alone.
void EndWithThisProgram(QProcess& process);

}  // namespace horalux
