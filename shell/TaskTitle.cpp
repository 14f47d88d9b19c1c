#include "shell/TaskTitle.h"

#include <algorithm>

namespace horalux {

namespace {

bool AllowedInTitle(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Mark_NonSpacing:  // an accent typed after its letter, the vowel signs of Hindi
    case QChar::Mark_SpacingCombining:
        return true;
    default:
        return c == ' ' || c == '-' || c == '.' || c == '_';
    }
}

// A refused character as the user is shown it: a character that cannot be seen goes by its code.
QString Shown(const QString& character)
{
    const char32_t c = character.toUcs4().value(0);
    if (QChar::isPrint(c) && !QChar::isSpace(c))
        return character;
    return QString("U+%1").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper();
}

}  // namespace

TTitleCleaning CleanTitle(const QString& title, int caret)
{
    TTitleCleaning cleaned{QString(), caret, {}};
    cleaned.title.reserve(title.size());
    for (qsizetype i = 0; i < title.size();) {
        // A letter beyond the first plane comes as two halves; a half alone is no character.
        const bool pair = title[i].isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate();
        const QString character = title.mid(i, pair ? 2 : 1);
        const char32_t code = pair ? QChar::surrogateToUcs4(title[i], title[i + 1]) : title[i].unicode();
        const bool lone = !pair && title[i].isSurrogate();
        if (!lone && AllowedInTitle(code)) {
            cleaned.title += character;
        } else {
            if (!cleaned.refused.contains(Shown(character)))
                cleaned.refused << Shown(character);
            if (i < caret)
                cleaned.caret -= static_cast<int>(std::min<qsizetype>(character.size(), caret - i));
        }
        i += character.size();
    }
    return cleaned;
}

}  // namespace horalux
