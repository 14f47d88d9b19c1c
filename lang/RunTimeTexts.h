#pragma once

#include <QObject>
#include <QStringList>

namespace horalux {

// The numbered texts that code shows at run time (messages, list rows, menus). They live on the
// main window as the component "ListBoxLangStrings" with the string list "Items", so a language
// file translates them by the keys "ListBoxLangStrings_Items[N]" like any other text of the
// window. Code reads text N after the translation has run, never from a copy.
class TRunTimeTexts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
    static constexpr int Count = 49;

    explicit TRunTimeTexts(QObject* parent = nullptr);

    QString Text(int number) const;
    QStringList Items() const { return items_; }
    // Keeps the table at its 49 lines: a shorter list replaces only the lines it has.
    void SetItems(const QStringList& items);

    static QString EntryKey(int number);

private:
    QStringList items_;
};

}  // namespace horalux
