#include "lang/QtLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace horalux {

QLocale LanguageLocale(const QString& language, const QLocale& system)
{
    const QLocale::Language spoken =
        language.compare("deutsch", Qt::CaseInsensitive) == 0 ? QLocale::German : QLocale::English;
    return system.language() == spoken ? system : QLocale(spoken);
}

void UseQtLanguage(const QString& language)
{
    const QLocale locale = LanguageLocale(language);
    // One translator for the life of the program, loaded anew at each switch.
    static QTranslator qtTexts;
    QCoreApplication::removeTranslator(&qtTexts);
    if (locale.language() != QLocale::English) {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (qtTexts.load(locale, "qtbase", "_", folder))
            QCoreApplication::installTranslator(&qtTexts);
        else
            qWarning("Horalux: Qt's own texts stay English: no translation qtbase_%s.qm in %s",
                     qPrintable(locale.name()), qPrintable(folder));
    }

    QLocale::setDefault(locale);
    // A window keeps the locale it was made with; its controls follow it. Pop-ups (a date
    // editor's calendar) are windows of their own and are told too.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* window : QApplication::topLevelWidgets())
            window->setLocale(locale);
}

}  // namespace horalux
