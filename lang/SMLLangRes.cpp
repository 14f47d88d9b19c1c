/*
 * Holds the base machinery of translation: the owner check, the language file's path, file
 * sessions, and the one rule by which each text is looked up. A pass opens an outermost
 * TFileSession that reads the whole file into session_. Every operation inside opens a nested
 * session that does nothing, so all lookups share that data. When the outermost session ends, it
 * writes every auto-created entry in one call. TranslatedText dereferences session_, so it may run
 * only inside a session.
 */
#include "lang/SMLLangRes.h"

#include "lang/TextProperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace horalux {

namespace {

QString& ProgramFolderOverride()
{
    // One folder for the whole program, shared by all components; empty means the application's
    // own folder is used.
    static QString folder;
    return folder;
}

QObject* CheckedOwner(QObject* owner)
{
    // Runs inside the base initializer, so a bad owner throws before the component has a parent. A
    // button inside a dialog is a widget but not a window, and a non-widget with a parent is no
    // data module, so both throw, as does a null owner.
    const auto* widget = qobject_cast<QWidget*>(owner);
    const bool form = widget && widget->isWindow();
    const bool dataModule = owner && !owner->isWidgetType() && !owner->parent();
    if (!form && !dataModule)
        throw std::invalid_argument("Owner must be a Form or a DataModule!");
    return owner;
}

}  // namespace

struct TsmlLangRes::TSessionState {
    QString fileName;
    QString section;
    TProfileData data;
    QList<QPair<QString, QString>> created;
};

TsmlLangRes::TsmlLangRes(QObject* owner) : QObject(CheckedOwner(owner))
{
    if (owner->isWidgetType())
        m_Form = static_cast<QWidget*>(owner);
    else
        m_DataModule = owner;
}

TsmlLangRes::~TsmlLangRes() = default;

void TsmlLangRes::SetActive(bool active)
{
    m_Active = active;
    UpdateLangRes();
}

QString TsmlLangRes::LangFileName() const
{
    return QFileInfo(m_FileName).fileName();
}

void TsmlLangRes::SetLangFileName(const QString& name)
{
    // For example, "lang\Deutsch.ini" with the program folder /opt/horalux becomes
    // /opt/horalux/lang/Deutsch.ini, and LangFileName then gives Deutsch.ini.
    QString relative = name;
    // Names come from the window's settings, written with the other platform's separator.
    relative.replace(u'\\', u'/');
    QString folder = ProgramFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_FileName = folder + relative;
    UpdateLangRes();
}

void TsmlLangRes::SetIgnoreEmptyString(bool ignore)
{
    m_IgnoreEmptyString = ignore;
    UpdateLangRes();
}

void TsmlLangRes::SetAutoCreateMode(bool create)
{
    m_AutoCreateMode = create;
    UpdateLangRes();
}

void TsmlLangRes::UpdateLangRes()
{
    if (m_Active)
        TranslateOwner();
}

QString TsmlLangRes::ProgramFolder()
{
    const QString& folder = ProgramFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void TsmlLangRes::OverrideProgramFolder(const QString& folder)
{
    ProgramFolderOverride() = folder;
}

QString TsmlLangRes::SectionName() const
{
    if (m_Form)
        return m_Form->objectName();
    if (m_DataModule)
        return m_DataModule->objectName();
    return {};
}

TsmlLangRes::TFileSession::TFileSession(TsmlLangRes& owner) : owner_(owner), outermost_(!owner.session_)
{
    if (!outermost_)
        return;
    auto state = std::make_unique<TSessionState>();
    // The name without a folder that a new component holds means the program folder too, never
    // the folder the program happens to be started from.
    state->fileName = QDir(ProgramFolder()).absoluteFilePath(owner.m_FileName);
    state->section = owner.SectionName();
    state->data = TProfileFile(state->fileName).Read();
    owner.session_ = std::move(state);
}

TsmlLangRes::TFileSession::~TFileSession()
{
    if (!outermost_)
        return;
    // The state leaves session_ before the write, so the component has no open session while the
    // entries are stored.
    std::unique_ptr<TSessionState> state = std::move(owner_.session_);
    // A file that cannot be written costs the translator the entries, never the window its
    // opening: the failure is passed over.
    if (!state->created.isEmpty())
        TProfileFile(state->fileName).WriteStrings(state->section, state->created);
}

std::optional<QString> TsmlLangRes::TranslatedText(const QString& key, const QString& current)
{
    // A found entry "<OK>" returns OK, and an empty entry counts as missing. With no entry and the
    // current text "Cancel" in auto-create mode, "<Cancel>" is queued and also stored in the read
    // data. Nothing is returned, so the caller leaves the text as it is.
    TSessionState& state = *session_;
    const QString value = state.data.ReadString(state.section, key);
    if (!value.isEmpty())
        return UnwrapText(value);
    if (m_AutoCreateMode && (!current.isEmpty() || !m_IgnoreEmptyString)) {
        const QString entry = WrapText(current);
        state.created.append({key, entry});
        // Later reads of this pass see the entry, as they would after a write of its own.
        state.data.SetValue(state.section, key, entry);
    }
    return std::nullopt;
}

void TsmlLangRes::TranslateStringProp(QObject* component, const QString& property)
{
    if (!component)
        return;
    TFileSession session(*this);
    const TTextProperty text = TTextProperty::Resolve(component, property);
    const QString key = component->objectName() + u'_' + property;
    if (auto translated = TranslatedText(key, text.Read(component)))
        text.Write(component, *translated);
}

void TsmlLangRes::TranslateStringsProp(QObject* component, const QString& property)
{
    if (!component)
        return;
    const TTextProperty list = TTextProperty::Resolve(component, property);
    // A property that is not a list returns before any session is opened, so it costs no read of
    // the file.
    if (list.kind != TTextProperty::Lines)
        return;
    TFileSession session(*this);
    const QString stem = component->objectName() + u'_' + property + u'[';
    const QStringList before = list.ReadLines(component);
    QStringList after = before;
    for (int i = 0; i < before.size(); ++i)
        if (auto translated = TranslatedText(stem + QString::number(i) + u']', before[i]))
            after[i] = *translated;
    list.WriteLines(component, before, after);
}

void TsmlLangRes::TranslateTreeViewItems(QTreeWidget* tree)
{
    if (!tree)
        return;
    TFileSession session(*this);
    const QString stem = tree->objectName() + QStringLiteral("_ItemText[");
    // The index counts every item of the tree in the iterator's depth-first order, children
    // included, and only column 0 is translated.
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index)
        if (auto translated = TranslatedText(stem + QString::number(index) + u']', (*it)->text(0)))
            (*it)->setText(0, *translated);
}

QString TsmlLangRes::UnwrapText(const QString& value)
{
    // Brackets are removed only when both ends have them: "<>" gives an empty text, and a lone "<"
    // stays as it is.
    if (value.size() >= 2 && value.front() == u'<' && value.back() == u'>')
        return value.mid(1, value.size() - 2);
    return value;
}

QString TsmlLangRes::WrapText(const QString& text)
{
    return u'<' + text + u'>';
}

bool TsmlLangRes::PropertyExists(const QObject* component, const QString& name)
{
    return TTextProperty::Resolve(component, name).kind != TTextProperty::Missing;
}

}  // namespace horalux
