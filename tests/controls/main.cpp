#include "ControlTests.h"

#include <QApplication>
#include <QtTest>

#include <functional>
#include <utility>

// Runs the control tests; a first argument that doesn't start with '-' picks one class by name
// (ImageList, ImgButton, GlyphControl); the other arguments go to Qt Test.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::pair<QString, std::function<std::unique_ptr<QObject>()>> suites[] = {
        {"ImageList", horalux::test::NewImageListTest},
        {"ImgButton", horalux::test::NewImgButtonTest},
        {"GlyphControl", horalux::test::NewGlyphControlTest},
    };
    QStringList arguments = app.arguments();
    QString only;
    if (arguments.size() > 1 && !arguments[1].startsWith('-'))
        only = arguments.takeAt(1);

    int failed = 0;
    bool ran = false;
    for (const auto& [name, make] : suites) {
        if (!only.isEmpty() && only != name)
            continue;
        ran = true;
        failed += QTest::qExec(make().get(), arguments) != 0 ? 1 : 0;
    }
    if (!ran) {
        qCritical("No test class named %s", qPrintable(only));
        return 2;
    }
    return failed == 0 ? 0 : 1;
}
