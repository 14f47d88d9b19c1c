/*
 * Lists the seven entries of a sound list, and tells a stored path from a shipped sound's name,
 * which becomes a file in the sounds folder.
 */
#include "alerts/SoundList.h"

namespace horalux {

QStringList SoundListEntries()
{
    QStringList entries;
    for (const char* name : ShippedSounds)
        entries.append(QString::fromLatin1(name));
    entries.append(QString::fromUtf8(OwnFileEntryText));
    return entries;
}

bool IsSoundPath(const QString& stored)
{
    return stored.contains(u'/') || stored.contains(u'\\');
}

QString ResolveSoundFile(const QString& stored, const QString& soundDir)
{
    if (IsSoundPath(stored))
        return stored;
    // For example, "Phone" with soundDir "/s/" becomes "/s/Phone.mp3".
    return soundDir + stored + QStringLiteral(".mp3");
}

}  // namespace horalux
