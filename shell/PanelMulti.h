#pragma once

#include "core/DateTime.h"
#include "shell/ContentPanel.h"

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace horalux {

class TGuard;
class TMyImgButton;
class TTaskScheduler;
class TTexts;
struct TaskTimes;
struct TWidgetKit;

// A moment as the task list shows it, in the user's locale: the short date, and the long time
// unless it is midnight on the dot.
QString FormatTaskTime(TDateTime moment);

// The task list page: one row per task with its title, its next and its last reminder, kept as a
// view of the store, and the buttons that add, edit and remove tasks. A row holds nothing but its
// texts; its title is the only link to its task.
class TPanelMulti : public TContentPanel {
    Q_OBJECT
public:
    TPanelMulti(QWidget* parent, const TTexts& texts, TGuard& guard, TTaskScheduler& scheduler, const TWidgetKit& kit);

    // Builds the rows from the store, sorted.
    void FillTaskView();
    // With an empty title brings every row up to date, else that task's row; a row whose task is
    // gone goes. A refresh never adds a row.
    void RefreshTaskView(const QString& title);
    // Adds the row of a task just stored where the sorting puts it; without a last run it shows
    // "nicht ausgeführt".
    void AddTaskRow(const QString& title, TDateTime nextExec, std::optional<TDateTime> lastExec = std::nullopt);
    // Removes the row of this title (exact comparison), if there is one.
    void RemoveTaskRow(const QString& title);
    // The selected row's title and index; empty and -1 when no row is selected.
    QString SelectedTitle() const;
    int SelectedIndex() const;
    // The titles of the rows, top to bottom.
    QStringList Titles() const;
    // The column captions and the texts of the rows in the program's language.
    void ApplyTexts();

    void MyImgButtonMultiDeleteClick();

    QTreeWidget* RzListViewMulti = nullptr;
    TMyImgButton* MyImgButtonMultiAdd = nullptr;
    TMyImgButton* MyImgButtonMultiEdit = nullptr;
    TMyImgButton* MyImgButtonMultiDelete = nullptr;

signals:
    // The task wizard's ways in: a new task, or the selected one ("Bearbeiten", a double click, Enter).
    void AddRequested();
    void EditRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* MakeRow(const TaskTimes& times) const;
    void ShowTimes(QTreeWidgetItem* row, const TaskTimes& times) const;
    QTreeWidgetItem* FindRow(const QString& title) const;
    void DropRow(QTreeWidgetItem* row);
    void RzListViewMultiChange();

    const TTexts& texts_;
    TGuard& guard_;
    TTaskScheduler& scheduler_;
};

}  // namespace horalux
