#include "ClickLabel.h"
#include "MyImgButton.h"
#include "UnitMain.h"

#include <QTest>

using namespace horalux;

// The main window's tabs, version label and panels, clicked as a user would.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        form = new TFormMain(false, QString());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() { delete form; }

    void TheWindowOpensOnTheCountdown()
    {
        QCOMPARE(form->VisiblePanel(), form->RzPanelSingle);
        QVERIFY(form->MyImgButtonSingle->Down());
        QVERIFY(!form->MyImgButtonMulti->Down());
        QVERIFY(!form->MyImgButtonSettings->Down());
    }

    void EachTabShowsItsPanelAndReleasesTheOthers()
    {
        Click(form->MyImgButtonSettings);
        QCOMPARE(form->VisiblePanel(), form->RzPanelSettings);
        Click(form->MyImgButtonMulti);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QVERIFY(form->MyImgButtonMulti->Down());
        QVERIFY(!form->MyImgButtonSettings->Down());
        QVERIFY(!form->MyImgButtonSingle->Down());
        QCOMPARE(VisibleCount(), 1);
    }

    void PressingTheDownTabReleasesItAndKeepsItsPanel()
    {
        Click(form->MyImgButtonSingle);
        QVERIFY(!form->MyImgButtonSingle->Down());
        QCOMPARE(form->VisiblePanel(), form->RzPanelSingle);
    }

    void TheVersionLabelOpensTheUpdatePanelWithNoTabDown()
    {
        QTest::mouseClick(form->RzLabelUpdate, Qt::LeftButton);
        QCOMPARE(form->VisiblePanel(), form->RzPanelUpdate);
        for (TMyImgButton* tab : {form->MyImgButtonSingle, form->MyImgButtonMulti, form->MyImgButtonSettings})
            QVERIFY(!tab->Down());
        Click(form->MyImgButtonMulti);
        QCOMPARE(form->VisiblePanel(), form->RzPanelMulti);
        QVERIFY(form->MyImgButtonMulti->Down());
    }

    void HidingAndShowingKeepsThePanel()
    {
        Click(form->MyImgButtonSettings);
        form->hide();
        form->TrayShowClick();
        QCOMPARE(form->VisiblePanel(), form->RzPanelSettings);
    }

private:
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    int VisibleCount() const
    {
        int count = 0;
        for (QWidget* panel : {form->RzPanelSingle, form->RzPanelMulti, form->RzPanelMultiStep1,
                               form->RzPanelMultiStep2, form->RzPanelUpdate, form->RzPanelSettings})
            count += panel->isHidden() ? 0 : 1;
        return count;
    }

    TFormMain* form = nullptr;
};

QTEST_MAIN(NavigationTest)
#include "NavigationTest.moc"
