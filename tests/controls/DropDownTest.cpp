/*
 * Checks that FitDropDown, applied to a narrow combo box styled with FieldStyleSheet, lets the
 * opened list show each entry at full width while keeping a long list within its visible-row
 * limit. The data function gives two entry sets and their row limits. The test builds a 60 pixel
 * wide box in a shown window, opens the popup, and measures the popup's view and frame against the
 * font's text widths and the height of one row.
 */
#include "controls/DropDown.h"
#include "controls/FieldStyle.h"
#include "tests/controls/ControlTests.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

namespace horalux::test {

class DropDownTest : public QObject {
    Q_OBJECT
private slots:
    // A narrow list in a caption's gap, styled as the pages style their fields: its entries
    // show whole when it opens, and a long list shows a bounded part of itself.
    void theOpenListFitsItsEntries_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("visible");
        QStringList days;
        // Thirty-one day entries and one more make 32, far beyond the 12 visible rows, so this
        // list has to scroll.
        for (int day = 1; day <= 31; ++day)
            days << QString("%1.").arg(day);
        days << "Letzten";
        QTest::newRow("weekdays") << QStringList{"Montag", "Donnerstag", "Wednesday", "Mittwoch"} << 10;
        QTest::newRow("days of the month") << days << 12;
    }
    void theOpenListFitsItsEntries()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, visible);
        TestWindow window;
        window.setStyleSheet(FieldStyleSheet);
        auto* box = new QComboBox(&window);
        box->setGeometry(10, 10, 60, 22);
        box->addItems(entries);
        box->setMaxVisibleItems(visible);
        box->show();
        // FitDropDown runs after the entries, the row limit and the style sheet are all in place,
        // and before the window is exposed; the checks below measure what it leaves.
        FitDropDown(box);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        box->showPopup();
        QWidget* frame = box->view()->window();
        QTRY_VERIFY(frame->isVisible());
        int widest = 0;
        for (const QString& entry : entries)
            widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(entry));
        // The viewport, not the whole frame, must be at least as wide as the widest entry's text
        // advance in the view's own font.
        QVERIFY2(box->view()->viewport()->width() >= widest,
                 qPrintable(QString("%1 px for entries of %2 px").arg(box->view()->viewport()->width()).arg(widest)));
        const int row = box->view()->sizeHintForRow(0);
        // One spare row of slack is allowed beyond the visible count; e.g. 12 visible rows of 16
        // px allow a frame at most 13 × 16 = 208 px high.
        QVERIFY2(frame->height() <= (visible + 1) * row,
                 qPrintable(QString("%1 px high for %2 rows of %3 px").arg(frame->height()).arg(visible).arg(row)));
        box->hidePopup();
    }
};

std::unique_ptr<QObject> NewDropDownTest()
{
    return std::make_unique<DropDownTest>();
}

}  // namespace horalux::test

#include "DropDownTest.moc"
