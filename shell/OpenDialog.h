#pragma once

#include <QObject>
#include <QString>

namespace horalux {

// The texts of a file dialog that the window opens now and then: the dialog itself lives only
// while it is open, but its title and filter are texts of the window, translated with it.
class TOpenDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
public:
    TOpenDialog(QObject* parent, const char* name, const QString& title, const QString& filter)
        : QObject(parent), title_(title), filter_(filter)
    {
        setObjectName(name);
    }

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }

private:
    QString title_;
    QString filter_;
};

}  // namespace horalux
