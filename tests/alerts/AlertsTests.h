#pragma once

#include "tests/support/EventLoopWait.h"

#include <QObject>

#include <memory>

namespace horalux::test {

// The test classes, run one by one from main() by name.
std::unique_ptr<QObject> NewSoundChoiceTest();
std::unique_ptr<QObject> NewReminderLaunchTest();
std::unique_ptr<QObject> NewAlarmSoundTest();

}  // namespace horalux::test
