/*
 * Runs the wall clock jump scenarios of the support code under the real main window in the
 * Europe/Berlin zone, and checks the row RunJump reports for each task and countdown. Forward
 * jumps run once with the monotonic clock following and once with it standing still, for each of
 * four countdown setups. Backward jumps run for the same four setups. Each row's fire count, last
 * run and next moment are checked against the fetch/skip rule and against NextAfterTheDay.
 */
#include "controls/AccessibleControls.h"
#include "tests/support/ClockJumps.h"
#include "tests/support/ScopedTimeZone.h"

#include <QTest>

using namespace horalux;
using namespace horalux::test;

namespace {

// What each task of JumpTasks is due next once its 10:00 (or 10:30) has been dealt with.
TDateTime NextAfterTheDay(const QString& title)
{
    // Titles are matched by prefix; the day is 14 Dec 2026, so Daily moves to the 15th, Weekly to
    // the 21st, Monthly to 14 Jan 2027 and Yearly to 14 Dec 2027.
    const std::pair<const char*, TDateTime> next[] = {
        {"Once", 0},
        {"Daily", Wall(2026, 12, 15, 10, 0)},
        {"Weekly", Wall(2026, 12, 21, 10, 0)},
        {"Range", Wall(2026, 12, 15, 10, 0)},  // Tuesday
        {"Monthly", Wall(2027, 1, 14, 10, 0)},
        {"Yearly", Wall(2027, 12, 14, 10, 0)},
        {"Half past", Wall(2026, 12, 15, 10, 30)},
    };
    for (const auto& [prefix, moment] : next)
        if (title.startsWith(prefix))
            return moment;
    // An unknown title gives -1, which no row's next moment equals, so the check fails.
    return -1;
}

QString Shown(const std::optional<TDateTime>& moment)
{
    // An empty optional shows as "never" in the failure text.
    return moment ? QString::fromStdString(FormatDateTime(*moment)) : QString("never");
}

}  // namespace

// The wall clock jumps under the real main window: forward by three hours, as after a suspend or
// when someone sets the clock, and back by one hour. A missed task or countdown with "Fetch" goes
// off exactly once, the others are passed over to their next moment, and nothing goes off twice.
class ClockJumpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleControls(); }

    void ForwardCatchesUpOnceAndPassesOverTheRest_data()
    {
        QTest::addColumn<bool>("monotonicFollows");
        QTest::addColumn<int>("countdown");
        // Two monotonic cases times four countdowns gives eight rows; each name joins the
        // monotonic case with the countdown's name and fetch flag.
        for (const bool follows : {true, false})
            for (int i = 0; i < 4; ++i)
                QTest::addRow("%s, %s", follows ? "monotonic went on" : "monotonic stood still",
                              qPrintable(Describe(JumpCountdowns(Jump::ForwardMonotonicStill)[i])))
                    << follows << i;
    }

    void ForwardCatchesUpOnceAndPassesOverTheRest()
    {
        QFETCH(bool, monotonicFollows);
        QFETCH(int, countdown);
        const Jump jump = monotonicFollows ? Jump::ForwardMonotonicFollows : Jump::ForwardMonotonicStill;
        const CountdownSpec spec = JumpCountdowns(jump)[countdown];
        const std::vector<ClockRow> rows = RunJump(jump, spec);

        for (const ClockRow& row : rows) {
            // Every failure message names the row and its fetch flag, fire count, last run and
            // next moment.
            const QString where = row.what + (row.fetch ? " fetch" : " skip") + ": fired " + QString::number(row.fired) +
                                  ", last " + Shown(row.lastExec) + ", next " + Shown(row.next);
            QVERIFY2(!row.gone, qPrintable(where));
            if (row.what.startsWith("countdown")) {
                QVERIFY2(row.fired == (row.fetch ? 1 : 0), qPrintable(where));
                // Every countdown ends with no next moment, whether it fired or was skipped.
                QVERIFY2(row.next == 0, qPrintable(where));
                continue;
            }
            if (row.what.startsWith("Afternoon")) {  // still ahead: left alone
                // The 14:00 task lies beyond the jump: it has not fired, has no last run and keeps
                // its moment.
                QVERIFY2(row.fired == 0 && !row.lastExec && row.next == Wall(2026, 12, 14, 14, 0), qPrintable(where));
                continue;
            }
            QVERIFY2(row.fired == (row.fetch ? 1 : 0), qPrintable(where));
            QVERIFY2(row.next == NextAfterTheDay(row.what), qPrintable(where));
            if (row.fetch)  // caught up at the new time
                QVERIFY2(row.lastExec && *row.lastExec >= Local(12, 30) && *row.lastExec < Local(12, 30, 5),
                         qPrintable(where));
            else
                QVERIFY2(!row.lastExec, qPrintable(where));
        }
    }

    void BackwardFiresNothingTwice_data()
    {
        QTest::addColumn<int>("countdown");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s", qPrintable(Describe(JumpCountdowns(Jump::BackOneHour)[i]))) << i;
    }

    void BackwardFiresNothingTwice()
    {
        QFETCH(int, countdown);
        const std::vector<ClockRow> rows = RunJump(Jump::BackOneHour, JumpCountdowns(Jump::BackOneHour)[countdown]);

        for (const ClockRow& row : rows) {
            const QString where = row.what + ": fired " + QString::number(row.fired) + ", last " + Shown(row.lastExec) +
                                  ", next " + Shown(row.next);
            QVERIFY2(!row.gone, qPrintable(where));
            if (row.what.startsWith("countdown")) {
                // After a step back, every countdown has fired exactly once.
                QVERIFY2(row.fired == 1 && row.next == 0, qPrintable(where));
                continue;
            }
            if (row.what.startsWith("Afternoon")) {
                QVERIFY2(row.fired == 0 && !row.lastExec && row.next == Wall(2026, 12, 14, 14, 0), qPrintable(where));
                continue;
            }
            // Each went off once, on time, before the jump (10:00) or after it (10:30).
            const TDateTime due = row.what.startsWith("Half past") ? Local(10, 30) : Local(10, 0);
            QVERIFY2(row.fired == 1, qPrintable(where));
            QVERIFY2(row.lastExec && *row.lastExec >= due && *row.lastExec < due + 2.0 / 86'400, qPrintable(where));
            QVERIFY2(row.next == NextAfterTheDay(row.what), qPrintable(where));
        }
    }

private:
    // Names a countdown setup by its name plus its fetch flag, for test row names.
    static QString Describe(const CountdownSpec& c) { return CountdownName(c) + (c.fetch ? " fetch" : " skip"); }

    // Holds the time zone for the test object's whole life, so Local and Wall moments are Berlin
    // times.
    ScopedTimeZone zone{"Europe/Berlin"};
};

QTEST_MAIN(ClockJumpTest)
#include "ClockJumpTest.moc"
