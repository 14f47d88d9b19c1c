#pragma once

#include "lang/ProfileFile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTreeWidget;

namespace horalux {

// The base of the translation component: which language file, whether it is on, whether missing
// entries are written into the file, and the operations that translate single texts.
//
// The owner must be a form (a top-level widget) or a data module (a QObject without parent that
// is no widget); the component becomes the owner's child. Any other owner throws
// std::invalid_argument with the message "Owner must be a Form or a DataModule!".
//
// Every setting's setter ends in UpdateLangRes(), so a new file name or any other change
// translates the owner again at once while the component is active.
class TsmlLangRes : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LangFileName READ LangFileName WRITE SetLangFileName)
    Q_PROPERTY(bool IgnoreEmptyString READ IgnoreEmptyString WRITE SetIgnoreEmptyString)
    Q_PROPERTY(bool AutoCreateMode READ AutoCreateMode WRITE SetAutoCreateMode)
public:
    explicit TsmlLangRes(QObject* owner);
    ~TsmlLangRes() override;

    bool Active() const { return m_Active; }
    void SetActive(bool active);

    // The file name alone; the folder part of what was set is not given back.
    QString LangFileName() const;
    // `name` is taken relative to the program folder and may hold a folder part ("/" or "\" as
    // the separator).
    void SetLangFileName(const QString& name);
    // The full path of the language file ("DefLang.ini" alone until a name is set).
    const QString& FileName() const { return m_FileName; }

    bool IgnoreEmptyString() const { return m_IgnoreEmptyString; }
    void SetIgnoreEmptyString(bool ignore);
    bool AutoCreateMode() const { return m_AutoCreateMode; }
    void SetAutoCreateMode(bool create);

    // Translates the owner when the component is active.
    void UpdateLangRes();
    // The whole translation pass.
    virtual void TranslateOwner() = 0;

    // The folder that language file names are relative to: the program's folder, unless a test
    // put another one in its place (an empty folder restores the program's).
    static QString ProgramFolder();
    static void OverrideProgramFolder(const QString& folder);

    // The operations of a pass, in the section named after the owner. Each reads the file once
    // when called alone; within a pass they share the pass's one read.
    void TranslateStringProp(QObject* component, const QString& property);
    void TranslateStringsProp(QObject* component, const QString& property);
    void TranslateTreeViewItems(QTreeWidget* tree);

    // "<text>" marks an untranslated entry: UnwrapText gives the text without the brackets.
    static QString UnwrapText(const QString& value);
    static QString WrapText(const QString& text);

    // Whether the component offers a property of that name (of any type), by the translation's
    // names (Caption, Hint, Items, ...) or by its own meta-object.
    static bool PropertyExists(const QObject* component, const QString& name);

protected:
    // The section of the language file: the owner's object name.
    QString SectionName() const;

    // One read of the file and the entries a pass auto-creates, written in one go at its end.
    // Sessions nest: an operation inside a pass uses the pass's session.
    class TFileSession {
    public:
        explicit TFileSession(TsmlLangRes& owner);
        ~TFileSession();
        TFileSession(const TFileSession&) = delete;
        TFileSession& operator=(const TFileSession&) = delete;

    private:
        TsmlLangRes& owner_;
        bool outermost_;
    };

    // The rule for one text with `key` in the owner's section: a non-empty entry gives the text
    // to assign, unwrapped. Without one, in auto-create mode, the current text is written as an
    // untranslated entry (an empty text only when IgnoreEmptyString is off), and nothing is
    // assigned.
    std::optional<QString> TranslatedText(const QString& key, const QString& current);

    bool m_Active = false;
    QString m_FileName = QStringLiteral("DefLang.ini");
    bool m_IgnoreEmptyString = false;
    bool m_AutoCreateMode = true;
    QPointer<QWidget> m_Form;
    QPointer<QObject> m_DataModule;

private:
    struct TSessionState;
    std::unique_ptr<TSessionState> session_;
};

}  // namespace horalux
