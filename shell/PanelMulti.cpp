// The task list: a view of the tasks in the store, kept up to date after every change.
#include "shell/PanelMulti.h"

#include "controls/MyImgButton.h"
#include "core/CaseFold.h"
#include "core/TaskRecord.h"
#include "core/TaskTimes.h"
#include "lang/RunTimeTexts.h"
#include "shell/PageServices.h"
#include "shell/TaskScheduler.h"
#include "shell/WidgetKit.h"

#include <QCollator>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>

namespace horalux {

namespace {

constexpr QColor Green(79, 167, 5);
constexpr QColor Ground(241, 254, 231);
// The selected row: a deeper green than the title's, under which white text reads well, while the
// list has the keyboard focus; a lighter one with black text once the focus has moved on, still
// plain beside the other rows.
constexpr QColor Selected(53, 111, 3);
constexpr QColor SelectedUnfocused(170, 218, 130);

// The formats of the program language's locale.
struct TaskTimeFormats {
    QLocale locale;
    QString date = ShortDateFormat();
    // The long time names the time zone, which a reminder's moment does not have.
    QString time = QLocale().timeFormat(QLocale::LongFormat).remove('t').trimmed();
};

// Titles in the order of the user's language: "ananas" before "Birne".
const QCollator& TitleOrder()
{
    static const QCollator collator{QLocale()};
    return collator;
}

// How each column draws, the same in every row: the rows hold nothing but their texts, which
// keeps thousands of them light.
class TTaskColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        option->font.setBold(column < 2);  // the title and the next reminder stand out
        if (column == 0)
            option->palette.setColor(QPalette::Text, Green);
        else
            option->displayAlignment = Qt::AlignCenter;
        // The selection's colours are chosen here too, beside the columns' own, so that the title's
        // green never meets a green selection; it tells by its shade whether the keys go to the list.
        if (option->state & QStyle::State_Selected) {
            const bool focused = option->widget && option->widget->hasFocus();
            option->palette.setColor(QPalette::Highlight, focused ? Selected : SelectedUnfocused);
            option->palette.setColor(QPalette::HighlightedText, focused ? Qt::white : Qt::black);
        }
    }
};

// Assistive tools judge whether a row is showing by where it lies, and a hidden list keeps its
// rows' places: without one while the list is hidden, its rows count as hidden too.
class TTaskListView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    QRect visualRect(const QModelIndex& index) const override
    {
        return isVisible() ? QTreeWidget::visualRect(index) : QRect();
    }
};

}  // namespace

QString FormatTaskTime(TDateTime moment)
{
    // Found anew when the language has changed the locale.
    static TaskTimeFormats formats;
    const QLocale locale;
    if (formats.locale != locale)
        formats = TaskTimeFormats();
    const CivilDateTime civil = DecodeDateTime(moment);
    const QDate date(civil.date.year, civil.date.month, civil.date.day);
    if (civil.time == TimeOfDay{})
        return locale.toString(date, formats.date);
    const QTime time(civil.time.hour, civil.time.minute, civil.time.second, civil.time.millisecond);
    return locale.toString(date, formats.date) + " " + locale.toString(time, formats.time);
}

TPanelMulti::TPanelMulti(QWidget* parent, const TTexts& texts, TGuard& guard, TTaskScheduler& scheduler,
                         const TWidgetKit& kit)
    : TContentPanel(parent, "RzPanelMulti"), texts_(texts), guard_(guard), scheduler_(scheduler)
{
    PageTitle(this, "RzLabelMultiTitle", "Aufgabenliste");
    PanelLabel(this, "RzLabelMultiInfo", "Ermöglicht das Erstellen und Anzeigen von sich wiederholenden Aufgaben.",
               QRect(12, 32, 594, 18));

    RzListViewMulti = new TTaskListView(this);
    RzListViewMulti->setObjectName("RzListViewMulti");
    RzListViewMulti->setGeometry(12, 60, 594, 252);
    RzListViewMulti->setColumnCount(3);
    RzListViewMulti->setRootIsDecorated(false);
    RzListViewMulti->setUniformRowHeights(true);
    RzListViewMulti->setSelectionMode(QAbstractItemView::SingleSelection);
    RzListViewMulti->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzListViewMulti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzListViewMulti->setAllColumnsShowFocus(true);
    RzListViewMulti->header()->setSectionsMovable(false);
    RzListViewMulti->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RzListViewMulti->setColumnWidth(0, 190);
    RzListViewMulti->setColumnWidth(1, 190);
    RzListViewMulti->setColumnWidth(2, 196);
    RzListViewMulti->setStyleSheet(
        QString("QTreeWidget#RzListViewMulti { background: %1; color: black; border: 1px solid %2; }"
                "QTreeWidget#RzListViewMulti::item { padding: 2px 0; }"
                "QTreeWidget#RzListViewMulti QHeaderView::section { background: %2; color: white; font-weight: bold;"
                "  border: none; border-right: 1px solid %1; padding: 3px 4px; }")
            .arg(Ground.name(), Green.name()));
    RzListViewMulti->setItemDelegate(new TTaskColumns(RzListViewMulti));
    RzListViewMulti->installEventFilter(this);

    MyImgButtonMultiAdd = kit.ActionButton(this, "MyImgButtonMultiAdd", "Hinzufügen", QPoint(297, 324));
    MyImgButtonMultiEdit = kit.ActionButton(this, "MyImgButtonMultiEdit", "Bearbeiten", QPoint(402, 324));
    MyImgButtonMultiDelete = kit.ActionButton(this, "MyImgButtonMultiDelete", "Entfernen", QPoint(507, 324));
    MyImgButtonMultiEdit->setEnabled(false);
    MyImgButtonMultiDelete->setEnabled(false);
    ApplyTexts();

    connect(RzListViewMulti, &QTreeWidget::itemSelectionChanged, this, &TPanelMulti::RzListViewMultiChange);
    connect(RzListViewMulti->model(), &QAbstractItemModel::rowsRemoved, this, &TPanelMulti::RzListViewMultiChange);
    connect(RzListViewMulti, &QTreeWidget::itemDoubleClicked, this, &TPanelMulti::EditRequested);
    connect(MyImgButtonMultiAdd, &TMyImgButton::clicked, this, &TPanelMulti::AddRequested);
    connect(MyImgButtonMultiEdit, &TMyImgButton::clicked, this, &TPanelMulti::EditRequested);
    connect(MyImgButtonMultiDelete, &TMyImgButton::clicked, this,
            guard_.Guarded([this] { MyImgButtonMultiDeleteClick(); }));
}

void TPanelMulti::ApplyTexts()
{
    RzListViewMulti->setHeaderLabels({texts_.Text(txColumnTitle), texts_.Text(txColumnNextExec), texts_.Text(txColumnLastExec)});
    RzListViewMulti->setAccessibleName(texts_.Text(txNameTaskList));
    for (int column : {1, 2})
        RzListViewMulti->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    RefreshTaskView(QString());
}

void TPanelMulti::ShowTimes(QTreeWidgetItem* row, const TaskTimes& times) const
{
    row->setText(1, times.nextExec == 0 ? texts_.Text(txDisabled) : FormatTaskTime(times.nextExec));
    row->setText(2, times.lastExec ? FormatTaskTime(*times.lastExec) : texts_.Text(txNotRunYet));
}

QTreeWidgetItem* TPanelMulti::MakeRow(const TaskTimes& times) const
{
    auto* row = new QTreeWidgetItem({QString::fromStdString(times.title)});
    ShowTimes(row, times);
    return row;
}

void TPanelMulti::FillTaskView()
{
    const std::vector<TaskTimes> tasks = ReadAllTaskTimes();
    // Sort keys once per title: comparing thousands of titles pairwise costs many times more.
    std::vector<std::pair<QCollatorSortKey, QTreeWidgetItem*>> rows;
    rows.reserve(tasks.size());
    for (const TaskTimes& times : tasks) {
        QTreeWidgetItem* row = MakeRow(times);
        rows.emplace_back(TitleOrder().sortKey(row->text(0)), row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& [key, row] : rows)
        items << row;
    RzListViewMulti->clear();
    RzListViewMulti->addTopLevelItems(items);
}

void TPanelMulti::RefreshTaskView(const QString& title)
{
    if (!title.isEmpty()) {
        QTreeWidgetItem* row = FindRow(title);
        if (!row)
            return;
        if (const auto times = ReadTaskTimes(title.toStdString()))
            ShowTimes(row, *times);
        else
            DropRow(row);
        return;
    }
    if (RzListViewMulti->topLevelItemCount() == 0)
        return;
    // One pass over the store for all rows, matched to them as the store matches titles.
    std::unordered_map<std::string, TaskTimes> stored;
    for (TaskTimes& times : ReadAllTaskTimes())
        stored.emplace(FoldCase(times.title), std::move(times));
    for (int index = RzListViewMulti->topLevelItemCount() - 1; index >= 0; --index) {
        QTreeWidgetItem* row = RzListViewMulti->topLevelItem(index);
        if (const auto found = stored.find(FoldCase(row->text(0).toStdString())); found != stored.end())
            ShowTimes(row, found->second);
        else
            DropRow(row);
    }
}

void TPanelMulti::AddTaskRow(const QString& title, TDateTime nextExec, std::optional<TDateTime> lastExec)
{
    QTreeWidgetItem* row = MakeRow(TaskTimes{title.toStdString(), nextExec, lastExec});
    // The rows are sorted already: the new one goes behind every title that sorts before or with it.
    int low = 0;
    int high = RzListViewMulti->topLevelItemCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (TitleOrder().compare(RzListViewMulti->topLevelItem(middle)->text(0), title) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    RzListViewMulti->insertTopLevelItem(low, row);
}

void TPanelMulti::RemoveTaskRow(const QString& title)
{
    if (QTreeWidgetItem* row = FindRow(title))
        DropRow(row);
}

void TPanelMulti::DropRow(QTreeWidgetItem* row)
{
    // The list would pass the selection on to a neighbour, which the user never chose: a second
    // "Entfernen" must not remove it.
    const bool selected = row->isSelected();
    delete row;
    if (selected)
        RzListViewMulti->clearSelection();
}

QTreeWidgetItem* TPanelMulti::FindRow(const QString& title) const
{
    const QList<QTreeWidgetItem*> found = RzListViewMulti->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? nullptr : found.first();
}

QString TPanelMulti::SelectedTitle() const
{
    const QList<QTreeWidgetItem*> selected = RzListViewMulti->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

int TPanelMulti::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = RzListViewMulti->selectedItems();
    return selected.isEmpty() ? -1 : RzListViewMulti->indexOfTopLevelItem(selected.first());
}

QStringList TPanelMulti::Titles() const
{
    QStringList titles;
    for (int index = 0; index < RzListViewMulti->topLevelItemCount(); ++index)
        titles << RzListViewMulti->topLevelItem(index)->text(0);
    return titles;
}

void TPanelMulti::MyImgButtonMultiDeleteClick()
{
    const QString title = SelectedTitle();
    if (title.isEmpty())
        return;
    const QString question = texts_.Text(txDeleteTask) + "\r\n\"" + title + "\" " + texts_.Text(txDeleteForGood);
    if (QMessageBox::question(window(), "Horalux", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return;
    // While the store refuses writes the deletion waits, and the task stays out of the schedule.
    scheduler_.WriteToStore(title.toStdString(), [name = title.toStdString()] {
        TaskRecord::Delete(name);  // a task another program deleted first is just gone
    });
    RemoveTaskRow(title);
    scheduler_.ComputeMultiExec();
}

void TPanelMulti::RzListViewMultiChange()
{
    const bool selected = !RzListViewMulti->selectedItems().isEmpty();
    MyImgButtonMultiEdit->setEnabled(selected);
    MyImgButtonMultiDelete->setEnabled(selected);
}

bool TPanelMulti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != RzListViewMulti || event->type() != QEvent::KeyPress)
        return TContentPanel::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Delete:
        guard_.RunGuarded([this] { MyImgButtonMultiDeleteClick(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the row, as a double click does.
        emit EditRequested();
        return true;
    default:
        return TContentPanel::eventFilter(watched, event);
    }
}

}  // namespace horalux
