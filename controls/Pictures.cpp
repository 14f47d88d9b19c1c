/*
 * Builds the ordered picture name lists; the button name varies slowest, so each button's three
 * looks sit side by side.
 */
#include "controls/Pictures.h"

namespace horalux {

QStringList WindowButtonPictures()
{
    QStringList names;
    for (const char* button : {"Hilfe", "Minimieren", "Schliessen"})
        for (const char* look : {"_normal", "_hover", "_active"})
            names << QString(button) + look;
    return names;
}

QStringList GlyphPictures(const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << QString("%1_%2").arg(prefix).arg(i, 2, 10, QChar('0'));
    return names;
}

}  // namespace horalux
