#pragma once

#include <QLocale>
#include <QString>

namespace horalux {

// The language to use when the user has chosen none: "deutsch" for German as spoken in Germany,
// Switzerland, Austria, Luxembourg and Liechtenstein, "english" for everything else.
QString DefaultLanguageName(const QLocale& locale = QLocale::system());

}  // namespace horalux
