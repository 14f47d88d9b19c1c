#pragma once

#include <QObject>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

using TestSuite = std::pair<QString, std::function<std::unique_ptr<QObject>()>>;

// Runs several Qt Test classes from one program. A first argument that doesn't start with '-'
// picks one class by name (so CTest can run each as a test of its own); the other arguments go
// to Qt Test.
inline int RunTestSuites(QStringList arguments, std::initializer_list<TestSuite> suites)
{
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
