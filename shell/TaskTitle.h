#pragma once

#include <QString>
#include <QStringList>

namespace horalux {

// A task title names a key of the store and travels on the reminder program's command line. It
// may hold the letters and digits of any alphabet (with their accents), blanks and "- . _";
// anything else could split the key path (a backslash), end the command line's quotes, look
// like a switch (a slash) or not be seen at all (a control character).
struct TTitleCleaning {
    QString title;        // what remains of the title
    int caret = 0;        // where the caret stays: between the characters it stood between
    QStringList refused;  // each character taken out, once, in the order of the title
};

TTitleCleaning CleanTitle(const QString& title, int caret);

}  // namespace horalux
