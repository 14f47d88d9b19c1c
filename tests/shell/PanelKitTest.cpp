/*
 * Checks how the countdown panel's entry fields and listen buttons look and behave, by rendering
 * them into images and measuring pixels. Drawn renders a widget at a chosen scale, StepButton asks
 * the style where a step button lies, and LookOf turns that area into a ground colour and per-row
 * ink widths that show which way an arrow points. Picture, Coverage and HasGreen examine single
 * pictures of an image list. The media backend, accessible controls and private home are set once;
 * each test gets a new window from init.
 */
#include "alerts/AlarmSound.h"
#include "controls/AccessibleControls.h"
#include "controls/ImageList.h"
#include "controls/MyImgButton.h"
#include "shell/PanelMulti.h"
#include "shell/PanelMultiStep1.h"
#include "shell/PanelMultiStep2.h"
#include "shell/PanelSingle.h"
#include "shell/SharedSound.h"
#include "shell/UnitMain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TempFolder.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace horalux;

namespace {

// The widget as a screen with `ratio` device pixels per logical pixel shows it.
QImage Drawn(QWidget* widget, qreal ratio)
{
    // The image is the widget's size times the scale: a 100×30 widget at ratio 2 gives 200×60
    // pixels, and the set ratio lets render paint in logical coordinates.
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

// Where a spin box's step button lies, in logical pixels.
QRect StepButton(QAbstractSpinBox* box, QStyle::SubControl button)
{
    // Built like the box's own paint option, with both steps claimed enabled whatever the box's
    // value, so the style returns the button areas the box is drawn with.
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return box->style()->subControlRect(QStyle::CC_SpinBox, &option, button, box);
}

int Distance(QRgb a, QRgb b)
{
    // Summed channel differences, alpha ignored: (255,0,0) against (200,10,0) gives 55+10+0 = 65.
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// What a step button shows: its ground (the commonest colour) and, row by row from the top,
// how wide the arrow's ink is. Rows inked all across are the line between the two buttons.
struct StepLook {
    QRgb ground = 0;
    QList<int> inkWidths;
};

StepLook LookOf(const QImage& image, const QRect& logical)
{
    const qreal ratio = image.devicePixelRatio();
    // Scales the logical area to device pixels: at ratio 2, a 16×8 area at (10,5) becomes 32×16 at
    // (20,10).
    const QRect area(logical.topLeft() * ratio, logical.size() * ratio);
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    StepLook look;
    int most = 0;
    // The commonest colour is the ground; on a tie the one the hash yields first wins.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            look.ground = it.key();
        }
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int ink = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            ink += Distance(image.pixel(x, y), look.ground) > 60 ? 1 : 0;
        // Rows with no ink and rows inked all across are dropped: in a 12-pixel-wide area a row of
        // 12 is the separator line, a row of 3 is arrow.
        if (ink > 0 && ink < area.width())
            look.inkWidths.append(ink);
    }
    return look;
}

bool IsGreen(QRgb colour)
{
    // Green must beat red by over 50 and blue by over 100: (40,160,30) is green, (100,140,20) is
    // not.
    return qGreen(colour) > qRed(colour) + 50 && qGreen(colour) > qBlue(colour) + 100;
}

bool IsGrey(QRgb colour)
{
    // Grey means red near green and green near blue, each within 15.
    return qAbs(qRed(colour) - qGreen(colour)) < 16 && qAbs(qGreen(colour) - qBlue(colour)) < 16;
}

// One picture of an image list, drawn at twice the size as on a scale-2 screen.
QImage Picture(const TImageList& list, const QString& name)
{
    // Twice the list's size with ratio 2, so drawing at logical (0,0) fills the whole image.
    QImage image(list.Size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    list.Draw(painter, 0, 0, list.IndexOf(name), false);
    return image;
}

// The share of a picture's pixels that are opaque.
qreal Coverage(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    // Only fully opaque pixels count: 600 of a 32×32 picture give about 0.59.
    return qreal(opaque) / (image.width() * image.height());
}

// Whether any opaque pixel of a picture is green.
bool HasGreen(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && IsGreen(image.pixel(x, y)))
                return true;
    return false;
}

}  // namespace

// The entry fields and the listen buttons of the countdown panel, built from the shared kit.
class PanelKitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The media backend is chosen before any window or player is built.
        UseGStreamerBackend();
        InstallAccessibleControls();
        QVERIFY(UsePrivateHome(home));
    }

    void init()
    {
        form = new TFormMain(false, QString());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() { delete form; }

    void StepArrowsPointUpAndDownInTheKitColours_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("enabled");
        // Four rows for each field: scale 1 and 2, each enabled and disabled.
        for (const char* field : {"RzSpinnerSingleMinutes", "RzDateTimeEditSingleTime"}) {
            for (const qreal ratio : {1.0, 2.0}) {
                QTest::addRow("%s, scale %g", field, ratio) << QString(field) << ratio << true;
                QTest::addRow("%s, scale %g, disabled", field, ratio) << QString(field) << ratio << false;
            }
        }
    }

    void StepArrowsPointUpAndDownInTheKitColours()
    {
        QFETCH(QString, field);
        QFETCH(qreal, ratio);
        QFETCH(bool, enabled);
        auto* box = form->findChild<QAbstractSpinBox*>(field);
        QVERIFY(box);
        // While the countdown runs its settings are disabled as a whole.
        form->RzPanelSingle->RzPanelSingleWork->setEnabled(enabled);
        const QImage image = Drawn(box, ratio);

        const StepLook up = LookOf(image, StepButton(box, QStyle::SC_SpinBoxUp));
        const StepLook down = LookOf(image, StepButton(box, QStyle::SC_SpinBoxDown));
        for (const StepLook& look : {up, down}) {
            QVERIFY2(enabled ? IsGreen(look.ground) : IsGrey(look.ground),
                     qPrintable(QColor(look.ground).name()));
            // At least three arrow rows per unit of scale, so six at ratio 2.
            QVERIFY2(look.inkWidths.size() >= 3 * ratio, "no arrow to be seen");
        }
        // Up widens downwards from a tip, down narrows to one.
        QVERIFY2(up.inkWidths.first() < up.inkWidths.last(), "the upper arrow does not point up");
        QVERIFY2(down.inkWidths.first() > down.inkWidths.last(), "the lower arrow does not point down");
    }

    void ListenButtonsCarryTheirHintAndAPictureForEachLook_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        QTest::newRow("listen") << "ImageSingleListen" << QString::fromUtf8("Hörprobe");
        QTest::newRow("stop") << "ImageSingleListenStop" << QString::fromUtf8("Hörprobe stoppen");
    }

    void ListenButtonsCarryTheirHintAndAPictureForEachLook()
    {
        QFETCH(QString, button);
        QFETCH(QString, hint);
        auto* listen = form->findChild<TMyImgButton*>(button);
        QVERIFY(listen);
        QCOMPARE(listen->Hint(), hint);
        QVERIFY(listen->Images());

        // Normal, hot, pressed and disabled in that order; the checks at the end rely on the
        // disabled picture being fourth.
        const QStringList looks{listen->ImageName(), listen->HotImageName(), listen->PressedImageName(),
                                listen->DisabledImageName()};
        QList<QImage> pictures;
        for (const QString& look : looks) {
            QVERIFY2(!look.isEmpty(), "a look without a picture");
            pictures.append(Picture(*listen->Images(), look));
            // More than half of the picture's pixels must be fully opaque.
            QVERIFY2(Coverage(pictures.last()) > 0.5, qPrintable(look + " draws (almost) nothing"));
            // Each new picture is compared with every earlier one, so no two of the four looks may
            // be alike.
            for (int i = 0; i + 1 < pictures.size(); ++i)
                QVERIFY2(pictures[i] != pictures.last(), qPrintable(looks[i] + " looks like " + look));
        }
        // Green like the other buttons, grey when disabled.
        QVERIFY(HasGreen(pictures[0]) && HasGreen(pictures[1]) && HasGreen(pictures[2]));
        QVERIFY(!HasGreen(pictures[3]));
    }

    void ListenAndStopShowDifferentPictures()
    {
        auto* listen = form->findChild<TMyImgButton*>("ImageSingleListen");
        auto* stop = form->findChild<TMyImgButton*>("ImageSingleListenStop");
        QVERIFY(listen && stop);
        QVERIFY(Picture(*listen->Images(), listen->ImageName()) != Picture(*stop->Images(), stop->ImageName()));
    }

    void ListenPlaysTheChosenSoundAndStopEndsIt()
    {
        TempFolder sounds;
        // The fixture is copied under the name of the sound currently chosen plus ".mp3", so
        // listening plays it from the temporary folder.
        const std::string chosen = form->RzPanelSingle->RzComboBoxSingleAcustic->currentText().toStdString() + ".mp3";
        QVERIFY(QFile::copy(SOUND_FIXTURES "/beep.mp3", QString::fromStdString((sounds / chosen).string())));
        form->Sound().SoundDir = QString::fromStdString(sounds.path().string()) + "/";
        auto* listen = form->findChild<TMyImgButton*>("ImageSingleListen");
        auto* stop = form->findChild<TMyImgButton*>("ImageSingleListenStop");
        QVERIFY(listen && stop);

        // While the countdown runs the two are shown disabled and do nothing.
        form->RzPanelSingle->RzPanelSingleWork->setEnabled(false);
        // With the panel disabled both buttons show their disabled picture.
        for (TMyImgButton* button : {listen, stop})
            QCOMPARE(button->CurrentImageIndex(), button->DisabledImageIndex());
        QTest::mouseClick(listen, Qt::LeftButton, {}, listen->rect().center());
        // Waits 300 ms so that a sound starting late would still be caught.
        test::Spin(300);
        QVERIFY(!form->Sound().MediaPlayerSound->IsPlaying());

        form->RzPanelSingle->RzPanelSingleWork->setEnabled(true);
        QTest::mouseClick(listen, Qt::LeftButton, {}, listen->rect().center());
        // Polls until the player reports playing, as starting takes a moment.
        QVERIFY(test::SpinUntil([&] { return form->Sound().MediaPlayerSound->IsPlaying(); }));
        QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
        // Checked straight after the click: stopping must take effect at once.
        QVERIFY(!form->Sound().MediaPlayerSound->IsPlaying());
    }

private:
    QTemporaryDir home;
    TFormMain* form = nullptr;
};

QTEST_MAIN(PanelKitTest)
#include "PanelKitTest.moc"
