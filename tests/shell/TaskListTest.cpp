#include "controls/AccessibleControls.h"
#include "controls/MyImgButton.h"
#include "controls/MyTimer.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "platform/Folders.h"
#include "platform/MessageChannel.h"
#include "platform/WindowMessages.h"
#include "shell/PanelMulti.h"
#include "shell/PanelSingle.h"
#include "shell/TaskScheduler.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/Moments.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

namespace {

struct StoredTask {
    const char* title;
    std::optional<TDateTime> nextExec;
    std::optional<TDateTime> lastExec;
};

void StoreTasks(std::initializer_list<StoredTask> tasks)
{
    RegistryStore store;
    store.OpenKey(keys::Root, true);
    for (const StoredTask& task : tasks) {
        store.OpenKey(keys::TaskKey(task.title), true);
        store.WriteInteger(TaskRecord::Type, 1);
        store.WriteInteger(TaskRecord::TypeMulti, 0);
        store.WriteTime(TaskRecord::MultiTime, EncodeTime({8, 0, 0, 0}));
        store.WriteBool(TaskRecord::Visual, false);
        store.WriteBool(TaskRecord::Acustic, false);
        store.WriteBool(TaskRecord::Fetch, true);
        if (task.nextExec)
            store.WriteDateTime(TaskRecord::NextExec, *task.nextExec);
        if (task.lastExec)
            store.WriteDateTime(TaskRecord::LastExec, *task.lastExec);
    }
}

// What a cell of a list drawn on a light ground holds: green pixels, dark ones, and how wide the
// text's ink runs.
struct Ink {
    int green = 0;
    int dark = 0;
    int width = 0;
};

Ink InkIn(const QImage& image, const QRect& row, int column, const QTreeWidget* view)
{
    Ink ink;
    const int left = view->columnViewportPosition(column);
    const QRect cell(left, row.top(), view->columnWidth(column), row.height());
    int first = cell.right();
    int last = cell.left();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool green = c.green() > c.red() + 40 && c.green() > c.blue() + 40 && c.lightness() < 200;
            const bool dark = c.lightness() < 100 && !green;
            ink.green += green;
            ink.dark += dark;
            if (green || dark) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    ink.width = last >= first ? last - first + 1 : 0;
    return ink;
}

// How a cell is painted: the colour of its ground, and of its ink as the colour farthest from
// that ground (the middle of a stroke, where the smoothing of the edges leaves the pen's colour).
struct CellColours {
    QColor ground;
    QColor ink;
};

double Luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The contrast of two colours as readability guidelines measure it: 1 for the same, 21 for black
// on white; text wants 4.5 at least.
double Contrast(const QColor& a, const QColor& b)
{
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

CellColours ColoursOf(const QImage& image, const QRect& row, int column, const QTreeWidget* view)
{
    const QRect cell(view->columnViewportPosition(column), row.top(), view->columnWidth(column), row.height());
    std::map<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QColor ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
    QColor ink = ground;
    for (const auto& [pixel, count] : counts)
        if (Contrast(QColor(pixel), ground) > Contrast(ink, ground))
            ink = QColor(pixel);
    return {ground, ink};
}

bool KeyExists(const char* title)
{
    RegistryStore store;
    return store.KeyExists(keys::TaskKey(title));
}

// Answers the next message box that comes up with `button`, and keeps its text.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button) : button_(button)
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                icon = box->icon();
                timer_.stop();
                box->button(button_)->click();
            }
        });
        timer_.start();
    }
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    QMessageBox::StandardButton button_;
    QTimer timer_;
};

}  // namespace

// The task list as a user sees and works it, and as the reminder program's messages change it.
class TaskListTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallAccessibleControls();
        // The dates below are written as a German user's locale shows them.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void init()
    {
        folder = std::make_unique<FreshUserFolders>();
        runtime = Folders::RuntimeFolder();
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void RowsShowTheStoreInTheOrderOfTheLanguage()
    {
        StoreTasks({
            {"Clown", Wall(2026, 12, 24, 10, 0), Wall(2026, 12, 13, 9, 30, 5)},
            {"ananas", Wall(2026, 12, 25, 0, 0), std::nullopt},
            {"Birne", 0.0, Wall(2026, 11, 1, 0, 0)},
            // Written by hand: no "NextExec", a "LastExec" of the wrong kind. It must not hide the rest.
            {"Kaputt", std::nullopt, std::nullopt},
        });
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey("Kaputt"), true);
            store.WriteInteger(TaskRecord::LastExec, 3);
        }
        Start();
        QCOMPARE(List()->Titles(), QStringList({"ananas", "Birne", "Clown", "Kaputt"}));
        QCOMPARE(Row("ananas"), QStringList({"ananas", "25.12.2026", "nicht ausgeführt"}));
        QCOMPARE(Row("Birne"), QStringList({"Birne", "deaktiviert", "01.11.2026"}));
        QCOMPARE(Row("Clown"), QStringList({"Clown", "24.12.2026 10:00:00", "13.12.2026 09:30:05"}));
        QCOMPARE(Row("Kaputt"), QStringList({"Kaputt", "deaktiviert", "nicht ausgeführt"}));

        QCOMPARE(List()->RzListViewMulti->headerItem()->text(1), QString("Nächste Erinnerung"));

        // As drawn: the title in green, the next reminder bold, the last one regular (bold text
        // is wider than regular text).
        QTreeWidget* view = List()->RzListViewMulti;
        form->ShowPanel(List());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QImage drawn = view->viewport()->grab().toImage();
        const QTreeWidgetItem* kaputt = view->topLevelItem(3);
        const Ink title = InkIn(drawn, view->visualItemRect(kaputt), 0, view);
        QVERIFY2(title.green > 0 && title.dark == 0, "the title is not drawn in green");
        QFont regular = view->font();
        QFont bold = regular;
        bold.setBold(true);
        const auto looksBold = [&](int column) {
            const int width = InkIn(drawn, view->visualItemRect(kaputt), column, view).width;
            const QString text = kaputt->text(column);
            return std::abs(width - QFontMetrics(bold).horizontalAdvance(text)) <
                   std::abs(width - QFontMetrics(regular).horizontalAdvance(text));
        };
        QVERIFY2(looksBold(1), "the next reminder is not bold");
        QVERIFY2(!looksBold(2), "the last reminder is bold");
    }

    // The selected row stands out from the others in every column, in the strong green while the
    // list has the keyboard focus and in a lighter one after the focus has moved on, and its texts
    // stay readable on either.
    void TheSelectedRowIsMarkedWithAndWithoutTheFocus()
    {
        StoreTasks({{"Arzt", Wall(2030, 1, 1, 9, 0), std::nullopt},
                    {"Bank", Wall(2030, 1, 1, 10, 0), Wall(2029, 12, 31, 10, 0)},
                    {"Chor", Wall(2030, 1, 1, 11, 0), std::nullopt}});
        Start();
        form->ShowPanel(List());
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTreeWidget* view = List()->RzListViewMulti;
        view->setFocus();
        Select("Bank");
        const QRect plain = view->visualItemRect(view->topLevelItem(0));
        const QRect selected = view->visualItemRect(view->topLevelItem(1));

        QList<QColor> marks;
        for (const bool focused : {true, false}) {
            if (!focused)
                List()->MyImgButtonMultiAdd->setFocus();
            QTRY_COMPARE(view->hasFocus(), focused);
            const QImage drawn = view->viewport()->grab().toImage();
            for (int column = 0; column < 3; ++column) {
                const CellColours other = ColoursOf(drawn, plain, column, view);
                const CellColours mark = ColoursOf(drawn, selected, column, view);
                const QByteArray where = QByteArray(focused ? "with" : "without") + " the focus, column " +
                                         QByteArray::number(column) + ": " + mark.ink.name().toLatin1() + " on " +
                                         mark.ground.name().toLatin1() + " beside " + other.ground.name().toLatin1();
                QVERIFY2(Contrast(mark.ground, other.ground) >= 1.4, where + ", the row does not stand out");
                QVERIFY2(Contrast(mark.ink, mark.ground) >= 4.5, where + ", the text is hard to read");
                if (column == 0)
                    marks << mark.ground;
                else
                    QVERIFY2(mark.ground == marks.last(), where + ", the columns are marked differently");
            }
        }
        QVERIFY2(marks[0] != marks[1], "the mark does not tell whether the list has the focus");
    }

    // A screen reader meets the rows only where the user sees them: not while another page is
    // shown, nor while the window waits in the tray.
    void TheRowsShowOnlyWithTheirPage()
    {
        StoreTasks({{"Arzt", Wall(2030, 1, 1, 9, 0), std::nullopt}});
        Start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List()->RzListViewMulti);
        QVERIFY(list);
        const auto showing = [list](int column) {
            for (int index = 0; index < list->childCount(); ++index) {
                QAccessibleInterface* cell = list->child(index);
                QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
                if (place && cell->role() != QAccessible::ColumnHeader && place->rowIndex() == 0 &&
                    place->columnIndex() == column)
                    return !cell->state().invisible;
            }
            qFatal("the row's cell is not listed");
        };
        struct Step {
            const char* what;
            QWidget* page;
            bool window;
            bool shown;
        };
        const Step steps[] = {
            {"on its page", List(), true, true},
            {"beside the countdown page", form->RzPanelSingle, true, false},
            {"on its page again", List(), true, true},
            {"in the tray", List(), false, false},
        };
        for (const Step& step : steps) {
            form->ShowPanel(step.page);
            form->setVisible(step.window);
            for (int column = 0; column < 3; ++column)
                QVERIFY2(showing(column) == step.shown, qPrintable(QString("%1, column %2: %3")
                                                                      .arg(step.what)
                                                                      .arg(column)
                                                                      .arg(step.shown ? "hidden" : "showing")));
        }
    }

    void RemovingATaskAsksFirst()
    {
        StoreTasks({{"Arzt", Wall(2030, 1, 1, 9, 0), std::nullopt}, {"Zahnarzt", Wall(2030, 1, 2, 9, 0), std::nullopt}});
        Start();
        TPanelMulti* list = List();
        QVERIFY(!list->MyImgButtonMultiEdit->isEnabled() && !list->MyImgButtonMultiDelete->isEnabled());

        // Delete with nothing selected asks nothing and removes nothing.
        list->RzListViewMulti->setFocus();
        {
            BoxAnswer answer(QMessageBox::Yes);
            QTest::keyClick(list->RzListViewMulti, Qt::Key_Delete);
            Spin(100);
            QVERIFY2(answer.text.isEmpty(), qPrintable(answer.text));
        }
        QCOMPARE(list->Titles().size(), 2);

        Select("Arzt");
        QVERIFY(list->MyImgButtonMultiEdit->isEnabled() && list->MyImgButtonMultiDelete->isEnabled());
        {
            BoxAnswer answer(QMessageBox::No);
            QTest::mouseClick(list->MyImgButtonMultiDelete, Qt::LeftButton);
            QCOMPARE(answer.text, QString("Sind Sie sicher, dass Sie die Aufgabe\r\n\"Arzt\" löschen möchten?"));
            QCOMPARE(answer.icon, QMessageBox::Question);
        }
        QVERIFY(KeyExists("Arzt"));
        QCOMPARE(list->Titles(), QStringList({"Arzt", "Zahnarzt"}));
        {
            BoxAnswer answer(QMessageBox::Yes);
            QTest::keyClick(list->RzListViewMulti, Qt::Key_Delete);
            QVERIFY(!answer.text.isEmpty());
        }
        QVERIFY(!KeyExists("Arzt"));
        QVERIFY(KeyExists("Zahnarzt"));
        QCOMPARE(list->Titles(), QStringList({"Zahnarzt"}));
        QCOMPARE(form->Scheduler().MultiExec, Wall(2030, 1, 2, 9, 0));
        QVERIFY(!list->MyImgButtonMultiDelete->isEnabled());

        // The reminder program may delete the key while the question is up: the row just goes.
        Select("Zahnarzt");
        {
            BoxAnswer answer(QMessageBox::Yes);
            RegistryStore().DeleteKey(keys::TaskKey("Zahnarzt"));
            QTest::mouseClick(list->MyImgButtonMultiDelete, Qt::LeftButton);
        }
        QVERIFY(list->Titles().isEmpty());
        QCOMPARE(form->Scheduler().MultiExec, 0.0);
    }

    void TheListFollowsTheFiringOfATask()
    {
        StoreTasks({{"Tee", Wall(2026, 12, 13, 8, 0), std::nullopt}, {"Post", Wall(2026, 12, 13, 9, 0), std::nullopt}});
        Start();
        QCOMPARE(Row("Tee"), QStringList({"Tee", "13.12.2026 08:00:00", "nicht ausgeführt"}));
        const TDateTime now = Wall(2026, 12, 13, 8, 0, 1);
        form->Scheduler().Now = [now] { return Moment{Utc(2026, 12, 13, 8, 0, 1), now}; };
        form->Scheduler().ComputeMultiExec();
        form->Scheduler().MyTimer32MultiTimer();
        QCOMPARE(Row("Tee"), QStringList({"Tee", "14.12.2026 08:00:00", "13.12.2026 08:00:01"}));
        QCOMPARE(Row("Post"), QStringList({"Post", "13.12.2026 09:00:00", "nicht ausgeführt"}));
    }

    void AFullRefreshMatchesRowsToTasksAsTheStoreMatchesTitles()
    {
        // Each task is replaced meanwhile by another program under another spelling: where the
        // store sees the same title, the row shows the new key's times; where it sees another
        // title, the row's task is gone.
        struct Case {
            const char* row;
            const char* stored;
            bool same;
        };
        const Case cases[] = {
            {"ΟΔΌΣ", "Οδός", true},          // final sigma and sigma are one letter in two cases
            {"Müll", "MÜLL", true},
            {"İzmir", "i\u0307zmir", false},  // a dotted capital I is no i with a combining dot
            {"Straße", "STRASSE", false},
        };
        StoreTasks({{"Anker", Wall(2030, 1, 1, 9, 0), std::nullopt}});
        for (const auto& c : cases)
            StoreTasks({{c.row, Wall(2030, 1, 1, 9, 0), std::nullopt}});
        Start();
        for (const auto& c : cases) {
            RegistryStore().DeleteKey(keys::TaskKey(c.row));
            StoreTasks({{c.stored, Wall(2030, 2, 2, 9, 0), std::nullopt}});
        }
        List()->RefreshTaskView(QString());
        for (const auto& c : cases)
            QCOMPARE(Row(c.row), c.same ? QStringList({c.row, FormatTaskTime(Wall(2030, 2, 2, 9, 0)), "nicht ausgeführt"})
                                        : QStringList());
        QCOMPARE(Row("Anker"), QStringList({"Anker", FormatTaskTime(Wall(2030, 1, 1, 9, 0)), "nicht ausgeführt"}));
    }

    void TheReminderProgramsMessagesReachTheHiddenWindow()
    {
        StoreTasks({{"Arzt", Wall(2030, 1, 1, 9, 0), std::nullopt},
                    {"Bank", Wall(2030, 1, 1, 10, 0), std::nullopt},
                    {"Chor", Wall(2030, 1, 1, 11, 0), std::nullopt}});
        Start();
        QVERIFY(!form->isVisible());
        QCOMPARE(form->Scheduler().MultiExec, Wall(2030, 1, 1, 9, 0));

        // Two reminders snoozed one after the other: each message refreshes the rows and re-arms
        // the tick on the earliest task over all of them.
        Snooze("Arzt", Wall(2030, 1, 1, 12, 0));
        QVERIFY(SpinUntil([this] { return Row("Arzt").value(1) == "01.01.2030 12:00:00"; }));
        QCOMPARE(form->Scheduler().MultiExec, Wall(2030, 1, 1, 10, 0));
        Snooze("Chor", Wall(2030, 1, 1, 9, 30));
        QVERIFY(SpinUntil([this] { return Row("Chor").value(1) == "01.01.2030 09:30:00"; }));
        QCOMPARE(form->Scheduler().MultiExec, Wall(2030, 1, 1, 9, 30));
        QVERIFY(form->Scheduler().MyTimer32Multi->Enabled());

        // A finished one-time task deleted by its reminder loses its row, selected or not.
        Select("Bank");
        RegistryStore().DeleteKey(keys::TaskKey("Bank"));
        PostWindowMessage(runtime, Handle(), WindowMessages::UpdateTaskView);
        QVERIFY(SpinUntil([this] { return List()->Titles() == QStringList({"Arzt", "Chor"}); }));
        QVERIFY(!List()->MyImgButtonMultiDelete->isEnabled());
        QVERIFY(!form->isVisible());
    }

    void ACountdownMessageReplacesTheRunningCountdown()
    {
        StoreTasks({});
        Start();
        QTest::mouseClick(form->RzPanelSingle->MyImgButtonSingleStart, Qt::LeftButton);
        const TDateTime started = form->RzPanelSingle->SingleExec;
        QVERIFY(started > 0);
        const TDateTime snoozed = started + 1.0 / 24;
        {
            RegistryStore store;
            store.OpenKey(keys::Single, true);
            store.WriteDateTime(SingleTaskRecord::Exec, snoozed);
            store.WriteInteger(SingleTaskRecord::Minutes, 65);
            store.WriteInteger(SingleTaskRecord::Type, 0);
        }
        PostWindowMessage(runtime, Handle(), WindowMessages::StartSingleExec);
        QVERIFY(SpinUntil([this, snoozed] { return form->RzPanelSingle->SingleExec == snoozed; }));
        QVERIFY(form->RzPanelSingle->MyTimer32Single->Enabled());
        QVERIFY(form->RzPanelSingle->MyImgButtonSingleStop->isEnabled());
    }

private:
    void Start()
    {
        form = new TFormMain(false, runtime);
        form->FormCreate("");
        QVERIFY(!form->IsEnding());
        // The checks read the German texts, whatever language the machine's locale chooses.
        form->ApplyLanguage("deutsch");
    }

    static qint32 Handle() { return static_cast<qint32>(QCoreApplication::applicationPid()); }

    // What the reminder program does when its window closes with the repeat box checked.
    void Snooze(const char* title, TDateTime next)
    {
        {
            RegistryStore store;
            store.OpenKey(keys::TaskKey(title), true);
            store.WriteDateTime(TaskRecord::NextExec, next);
        }
        PostWindowMessage(runtime, Handle(), WindowMessages::GetMultiExec);
    }

    TPanelMulti* List() const { return form->RzPanelMulti; }

    QStringList Row(const QString& title) const
    {
        const auto rows = List()->RzListViewMulti->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (rows.isEmpty())
            return {};
        return {rows[0]->text(0), rows[0]->text(1), rows[0]->text(2)};
    }

    void Select(const QString& title)
    {
        const auto rows = List()->RzListViewMulti->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        QVERIFY(!rows.isEmpty());
        List()->RzListViewMulti->setCurrentItem(rows[0]);
    }

    std::unique_ptr<FreshUserFolders> folder;
    QString runtime;
    TFormMain* form = nullptr;
};

QTEST_MAIN(TaskListTest)
#include "TaskListTest.moc"
