#include "update/UpdateTransfer.h"

#include "platform/ChildProcess.h"
#include "update/UpdateLines.h"

#include <QCoreApplication>
#include <QProcess>

#include <optional>
#include <utility>

namespace horalux {

namespace {

// The helper's lines are short; a longer one is not the helper speaking.
constexpr qint64 LongestLine = 4096;
// A killed helper is gone within this; the wait only makes sure it writes nothing more.
constexpr int EndWaitMs = 5000;

// The text after "WORD ", or nothing when the line is not about WORD.
std::optional<QByteArray> After(const QByteArray& line, const QByteArray& word)
{
    if (!line.startsWith(word + ' '))
        return std::nullopt;
    return line.mid(word.size() + 1);
}

}  // namespace

TUpdateTransfer::TUpdateTransfer(QObject* parent, QString program)
    : QObject(parent),
      program_(program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/horalux-update")
                                 : std::move(program))
{
}

TUpdateTransfer::~TUpdateTransfer()
{
    Abort();
}

void TUpdateTransfer::Check(const QString& url, bool unlessOffline)
{
    if (Busy())
        return;
    downloading_ = false;
    QStringList arguments{"check", url};
    if (unlessOffline)
        arguments << "--unless-offline";
    Run(arguments);
}

void TUpdateTransfer::Download(const QString& url, const QString& signatureUrl, const QString& file, qint64 limit,
                               const QByteArray& key)
{
    if (Busy())
        return;
    downloading_ = true;
    Run({"download", url, signatureUrl, file, QString::number(limit), QString::fromLatin1(key.toHex())});
}

void TUpdateTransfer::Run(QStringList arguments)
{
    if (!authorityFile_.isEmpty())
        arguments << "--ca" << authorityFile_;
    if (answerTimeoutMs_ > 0)
        arguments << "--answer-timeout" << QString::number(answerTimeoutMs_);
    netVersion_.clear();
    netVersionSize_.clear();
    outcome_.clear();
    auto* process = new QProcess(this);
    process->setProgram(program_);
    process->setArguments(arguments);
    EndWithThisProgram(*process);
    // Its complaints (no route, a certificate refused) end in a failed check; the page says that.
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, &TUpdateTransfer::ReadLines);
    connect(process, &QProcess::finished, this, &TUpdateTransfer::Ended);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended();  // as a helper that said nothing
    });
    process_ = process;
    process->start(QIODevice::ReadOnly);
}

void TUpdateTransfer::ReadLines()
{
    while (process_->canReadLine() || process_->bytesAvailable() > LongestLine) {
        const QByteArray line = process_->readLine(LongestLine).trimmed();
        if (const auto progress = After(line, UpdateLines::Progress)) {
            const QList<QByteArray> numbers = progress->split(' ');
            emit Progress(numbers.value(1).toLongLong(), numbers.value(0).toLongLong());
        } else if (line == UpdateLines::Verifying) {
            emit Verifying();
        } else if (const auto version = After(line, UpdateLines::Version)) {
            netVersion_ = QString::fromUtf8(*version);
        } else if (const auto size = After(line, UpdateLines::Size)) {
            netVersionSize_ = QString::fromUtf8(*size);
        } else {
            outcome_ = line;
        }
        if (!process_)
            return;  // a receiver stopped the work
    }
}

// The helper has ended, or never started: what it said last decides.
void TUpdateTransfer::Ended()
{
    if (!process_)
        return;
    ReadLines();
    if (!process_)
        return;
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    process->deleteLater();
    const QByteArray outcome = std::exchange(outcome_, QByteArray());
    if (!downloading_) {
        if (outcome == UpdateLines::Checked)
            emit Checked(netVersion_, netVersionSize_);
        else if (outcome == UpdateLines::Offline)
            emit Offline();
        else
            emit CheckFailed();
    } else if (outcome == UpdateLines::Verified) {
        emit Verified();
    } else if (outcome == UpdateLines::Unwritable) {
        emit Unwritable();
    } else {
        emit DownloadFailed();
    }
}

void TUpdateTransfer::Abort()
{
    if (!process_)
        return;
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    process->kill();
    process->waitForFinished(EndWaitMs);
    process->deleteLater();
}

}  // namespace horalux
