/*
 * Picks the fallback language name from a locale's language and territory.
 */
#include "platform/SystemLanguage.h"

namespace horalux {

QString DefaultLanguageName(const QLocale& locale)
{
    if (locale.language() != QLocale::German)
        return "english";
    // German in any other territory, such as Belgium, still gets "english".
    switch (locale.territory()) {
    case QLocale::Germany:
    case QLocale::Switzerland:
    case QLocale::Austria:
    case QLocale::Luxembourg:
    case QLocale::Liechtenstein:
        return "deutsch";
    default:
        return "english";
    }
}

}  // namespace horalux
