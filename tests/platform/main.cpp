#include <QCoreApplication>

#include <gtest/gtest.h>

// The message channel needs an event loop, so the tests run inside a QCoreApplication.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
