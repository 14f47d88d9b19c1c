#pragma once

#include <QLocale>
#include <QString>

namespace horalux {

// What Qt shows of its own follows the program language too: the buttons of message boxes, the
// file dialog, the menus of text fields, and the calendar's dates, month and day names. Language
// files hold no locale, so it is told by the language's name: German for "deutsch", English for
// every other (Qt's own texts are English).

// The locale of `language`: the system's own where it speaks that language (a user in Austria
// keeps the Austrian forms), else the language's main one.
QLocale LanguageLocale(const QString& language, const QLocale& system = QLocale::system());

// Makes `language` Qt's: its translation of Qt's texts (none for English), the default locale,
// and the locale of every window open now. Windows opened later take the default.
void UseQtLanguage(const QString& language);

}  // namespace horalux
