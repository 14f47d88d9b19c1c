/*
 * Keeps the German defaults of the numbered run-time texts and the object that serves them. A
 * TRunTimeTexts starts as a copy of the German table, and its Items property is a list that a
 * window's translation pass can read and write, so after a pass Text(n) gives line n in the chosen
 * language. FromFile reads the same lines straight from a language file's FormMain section, for
 * when no window exists yet, and falls back on the German table.
 */
#include "lang/RunTimeTexts.h"

#include "lang/ProfileFile.h"
#include "lang/SMLLangRes.h"

namespace horalux {

namespace {

// Line n is text n of TRunTimeText: the position is the number that language files use, so a line
// is never moved or removed, only added at the end together with a larger Count. Because the array
// is sized by Count, more initializers than Count would not compile.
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
    // Faults reported while the program runs; %1 and %2 are filled in by code.
    "Horalux kann keine Nachrichten von anderen Programmen empfangen. Ein weiterer Start (auch mit "
    "/show oder /exit) erreicht dieses Programm nicht.",
    "Die Aufgabe \"%1\" hat keinen lesbaren nächsten Termin: %2",  // 50
    "Die Aufgaben konnten nicht gelesen werden: %1",
    "Der Hinweiston %1 konnte nicht abgespielt werden: %2",
    "Horalux konnte seine Daten nicht speichern: %1",
    "Es versucht es weiter, bis der Datenspeicher wieder schreibbar ist. Bis dahin geht nichts verloren.",
    "Ein Wert im Datenspeicher von Horalux ist fehlerhaft: %1",
    "Datei: %1",
    "Ein unerwarteter Fehler ist aufgetreten: %1",
    "Die Aufgabe \"%1\" kann nicht ausgeführt werden und wird ausgelassen, bis Horalux neu startet oder Sie "
    "sie bearbeiten: %2",
    "Der Datenspeicher von Horalux kann nicht geöffnet werden.",
    "Grund: %1",  // 60
    "Der Datenspeicher von Horalux wird gerade von einem anderen Programm benutzt. Bitte starten Sie Horalux "
    "gleich noch einmal.",
    "Der Datenspeicher von Horalux ist fehlerhaft.",
    // What a screen reader reads for the controls that show a picture and no text.
    "Minimieren",
    "In den Infobereich schließen",
    "Horalux im Web",
    "Aufgabenliste",
    // Faults, continued.
    "Stattdessen erklingt der Standard-Hinweiston.",
    // Notes of the task wizard.
    "Nicht im Titel erlaubt: %1",
    "Dieser Zeitpunkt ist bereits vorbei: die Erinnerung erfolgt gleich nach dem Speichern.",
    "Dieser Zeitpunkt ist bereits vorbei: ohne Nachholen erfolgt keine Erinnerung.",
    // A start that cannot run.
    "Horalux kann seinen Laufzeitordner nicht anlegen:",
    "Horalux kann nicht feststellen, ob es schon läuft, und startet deshalb nicht.",
    "Die Erinnerung kann nicht angezeigt werden: Der Datenspeicher von Horalux ist nicht lesbar.",
    // What a store fault is, by its kind.
    "Ein benötigter Wert fehlt.",
    "Ein Wert hat nicht die erwartete Art oder ist unlesbar.",
    "Ein Schlüsselpfad ist ungültig.",
    "Ein Schlüsselpfad ist zu tief oder ein Schlüsselname zu lang.",
    "Ein Wertname ist zu lang oder ein Wert zu groß.",
    "Der Datenspeicher darf nur gelesen werden.",
    "Der Aufgabentitel enthält ein Anführungszeichen, ein Steuerzeichen oder ein ungültiges Zeichen und kann "
    "der Erinnerung nicht übergeben werden.",
    "Die Datei kann nicht geöffnet oder angelegt werden.",
    "Die Datei ist kein Datenspeicher von Horalux.",
    "Die Datei ist beschädigt.",
    "Ein anderes Programm hält den Datenspeicher gesperrt.",
    "Der Datenträger ist voll.",
    "Die Datei kann nicht gelesen oder geschrieben werden (Ein-/Ausgabefehler).",
    "Die Datenbank hat den Zugriff abgewiesen.",
    "Schlüssel: %1",
    "Wert: %1",
    // The editors' pop-ups, and names for a screen reader.
    "Wählen",  // 90
    "AM",
    "PM",
    "Zifferblatt",
    "Zifferblatt öffnen",
    "Heute",
    "Zurücksetzen",
    "Verbleibende Zeit: %1",
};

}  // namespace

// The object name and the Items property together make the keys a window pass builds (name, "_",
// property, "[i]"), which are the same keys EntryKey gives, so language files translate these
// lines like any other list of the window.
TRunTimeTexts::TRunTimeTexts(QObject* parent) : QObject(parent)
{
    setObjectName("ListBoxLangStrings");
    for (const char* text : GermanTexts)
        items_ << QString::fromUtf8(text);
}

// For a number out of range, negative ones included, QList::value gives an empty string rather
// than failing.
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
    // For example, 50 gives "ListBoxLangStrings_Items[50]".
    return QString("ListBoxLangStrings_Items[%1]").arg(number);
}

QString TRunTimeTexts::FromFile(const QString& fileName, int number)
{
    // An empty file name, a missing entry or an empty entry all give the German line. A found
    // entry loses its angle brackets, so an untranslated "<text>" entry shows as text. A number
    // out of range gives an empty string either way.
    const QString value =
        fileName.isEmpty() ? QString() : TProfileFile(fileName).ReadString("FormMain", EntryKey(number));
    return value.isEmpty() ? TRunTimeTexts().Text(number) : TsmlLangRes::UnwrapText(value);
}

}  // namespace horalux
