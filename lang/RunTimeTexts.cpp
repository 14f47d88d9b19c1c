#include "RunTimeTexts.h"

namespace horalux {

namespace {

const char* const GermanTexts[TRunTimeTexts::Count] = {
    "Erinnerungstext:",
    "(max. 250 Zeichen)",
    "Benutzen Sie die linke Maustaste,",
    "um den Stundenzeiger einzustellen.",
    "Benutzen Sie die rechte Maustaste,",
    "um den Minutenzeiger einzustellen.",
    "Die folgende Datei konnte nicht ersetzt werden:",
    "deaktiviert",
    "fehlgeschlagen",
    "Versionsinformationen konnten nicht ermittelt werden!",
    "Neue Version verfügbar!",  // 10
    "Es ist eine neuere Version von Horalux verfügbar!",
    "Es ist eine neuere Version verfügbar!",
    "Derzeit ist keine neuere Version verfügbar!",
    "Der Download ist fehlgeschlagen!",
    "Download",
    " KB von ",
    " heruntergeladen...",
    "Version ",
    "nicht ausgeführt",
    "unbenannt",  // 20
    "Horalux wurde minimiert",
    "Die Software wurde in den Infobereich minimiert und kann per Linksklick auf das "
    "Horalux-Symbol wieder geladen werden.",
    "Falls Sie die Software komplett schließen möchten, klicken Sie das Symbol mit der rechten "
    "Maustaste an und wählen Sie \"Beenden\".",
    "Sind Sie sicher, dass Sie die Aufgabe",
    "löschen möchten?",
    "Es existiert bereits eine Aufgabe mit diesem Aufgabentitel.",
    "Bitte vergeben Sie einen anderen Aufgabentitel!",
    "Abbrechen",
    "wird ermittelt...",
    "Aufgabentitel",  // 30
    "Nächste Erinnerung",
    "Letzte Erinnerung",
    "Anzeigen",
    "Beenden",
    "Eigene Audiodatei...",
    // 36 to 38 are spare lines that keep the crash texts at their numbers.
    "Erinnerung",
    "Wecker",
    "Aufgabe",
    "Horalux - Fehlerreport",
    "Es ist ein Anwendungsfehler aufgetreten.",  // 40
    "Die Anwendung reagiert nicht.",
    "Fehlerreport senden",
    "Fehlerreport speichern",
    "Fehlerreport drucken",
    "Fehlerreport anzeigen",
    "Anwendung fortführen",
    "Anwendung neustarten",
    "Anwendung beenden",
};

}  // namespace

TRunTimeTexts::TRunTimeTexts(QObject* parent) : QObject(parent)
{
    setObjectName("ListBoxLangStrings");
    for (const char* text : GermanTexts)
        items_ << QString::fromUtf8(text);
}

QString TRunTimeTexts::Text(int number) const
{
    return items_.value(number);
}

void TRunTimeTexts::SetItems(const QStringList& items)
{
    for (int i = 0; i < Count && i < items.size(); ++i)
        items_[i] = items[i];
}

QString TRunTimeTexts::EntryKey(int number)
{
    return QString("ListBoxLangStrings_Items[%1]").arg(number);
}

}  // namespace horalux
