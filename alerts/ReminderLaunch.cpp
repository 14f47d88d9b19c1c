#include "alerts/ReminderLaunch.h"

#include <QFileInfo>
#include <QProcess>

namespace horalux {

QString ReminderProgram(const QString& appDir)
{
    const QString beside = appDir + QStringLiteral("reminder");
    // isFile() follows links; it also tells the program apart from the folder of the same name,
    // which is where an installation that keeps the reminder in a subfolder has it.
    if (QFileInfo(beside).isFile())
        return beside;
    return appDir + QStringLiteral("reminder/reminder");
}

QStringList ReminderArguments(const QString& parameters)
{
    return {parameters};
}

bool LaunchReminder(const QString& appDir, const QString& parameters)
{
    return QProcess::startDetached(ReminderProgram(appDir), ReminderArguments(parameters), appDir);
}

}  // namespace horalux
