#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/resource.h>

// What this process holds now: resident memory, open descriptors, threads, and the CPU time it
// has used so far. For the benchmarks that watch a program run for long.
struct ProcessUsage {
    long rssKb = 0;
    int fds = 0;
    int threads = 0;
    double cpuSeconds = 0;
};

inline ProcessUsage MeasureThisProcess()
{
    ProcessUsage usage;
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                usage.rssKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    const auto entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    usage.fds = static_cast<int>(QDir("/proc/self/fd").entryList(entries).size()) - 1;  // less the listing's own
    usage.threads = static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    usage.cpuSeconds = self.ru_utime.tv_sec + self.ru_stime.tv_sec + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    return usage;
}
