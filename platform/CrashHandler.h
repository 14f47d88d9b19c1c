#pragma once

#include <QString>
#include <QStringList>

// Writes a report when the program dies of a fatal signal (signal, back trace, program and
// version, time) into "<AppDataDir>crash/new/". The next start of the main program moves the
// reports up to "crash/" and tells the user where they are.
namespace horalux::CrashHandler {

// Call first thing in main(). `reportFolder` is AppDataDir + "crash/".
void Install(const QString& program, const QString& version, const QString& reportFolder);

// The translated crash texts in their table order: report title, error message, frozen-program
// message, then the captions of a crash dialog's buttons. The title and the error message head
// the report; there is no dialog here for the captions.
void SetTexts(const QStringList& texts);

// Reports written since they were last collected, moved to the report folder; their new paths.
QStringList CollectNewReports(const QString& reportFolder);

}  // namespace horalux::CrashHandler
