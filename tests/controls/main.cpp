#include "controls/AccessibleControls.h"
#include "tests/controls/ControlTests.h"

#include "tests/support/PrivateHome.h"
#include "tests/support/TestSuites.h"

#include <QApplication>

// Runs the control tests: ImageList, ImgButton, GlyphControl, Accessibility, Keyboard, DropDown, ClockFace.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing here should reach the user's folders; if anything does, it finds fresh ones.
    QTemporaryDir home;
    if (!UsePrivateHome(home))
        return 2;
    horalux::InstallAccessibleControls();

    return RunTestSuites(app.arguments(), {
        {"ImageList", horalux::test::NewImageListTest},
        {"ImgButton", horalux::test::NewImgButtonTest},
        {"GlyphControl", horalux::test::NewGlyphControlTest},
        {"Accessibility", horalux::test::NewAccessibilityTest},
        {"Keyboard", horalux::test::NewKeyboardTest},
        {"DropDown", horalux::test::NewDropDownTest},
        {"ClockFace", horalux::test::NewClockFaceTest},
    });
}
