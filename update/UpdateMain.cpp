// horalux-update: one version check or one installer download for the update page, in a program
// of its own that ends with it. TLS, the system's network information and whatever the server
// sends stay in this short-lived process: horalux, which waits in the tray all day, never maps
// them and never reads a byte a server wrote.
//
//   horalux-update check URL [--unless-offline]
//   horalux-update download URL SIGNATURE_URL FILE LIMIT KEY
//   options of both: --ca FILE (an authority trusted besides the system's), --answer-timeout MS
//
// It talks to its starter on standard output (TUpdateTransfer), a line each; see UpdateLines.h.
#include "update/HttpGet.h"
#include "update/InstallerSignature.h"
#include "update/UpdateInfo.h"
#include "update/UpdateLines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QSslCertificate>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace horalux;

// A smaller answer is an error page, not an installer.
constexpr qint64 SmallestInstaller = 2500;

void Say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Its work is done with its last line; nothing of it needs tearing down.
[[noreturn]] void End(const QByteArray& line, int code)
{
    Say(line);
    std::_Exit(code);
}

// Whether the system says that it is offline. Where it cannot tell, the server is tried.
bool SystemSaysOffline()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const QNetworkInformation::Reachability reachability = QNetworkInformation::instance()->reachability();
    return reachability != QNetworkInformation::Reachability::Online &&
           reachability != QNetworkInformation::Reachability::Unknown;
}

void Check(THTTPGet& client, bool unlessOffline)
{
    if (unlessOffline && SystemSaysOffline())
        End(UpdateLines::Offline, 0);
    QObject::connect(&client, &THTTPGet::DoneString, [](const QByteArray& body) {
        const std::optional<TUpdateInfo> info = ParseUpdateInfo(body, QString());
        if (!info)
            End(UpdateLines::Failed, 1);
        // What the file names lies within one line of it, and stays within one line here.
        Say(UpdateLines::Version + ' ' + info->NetVersion.toUtf8());
        Say(UpdateLines::Size + ' ' + info->NetVersionSize.toUtf8());
        End(UpdateLines::Checked, 0);
    });
    QObject::connect(&client, &THTTPGet::Error, [] { End(UpdateLines::Failed, 1); });
    client.GetString();
}

// The installer, then its signature; the file stays only when the signature holds for it.
void Download(THTTPGet& installer, THTTPGet& signature, const QByteArray& key)
{
    const QString file = installer.FileName;
    const auto fail = [file] {
        QFile::remove(file);  // a file that failed is never started, now or later
        End(UpdateLines::Failed, 1);
    };
    const auto judge = [&signature, fail](qint64 size) {
        if (size <= SmallestInstaller) {
            fail();
        } else {
            Say(UpdateLines::Verifying);
            signature.GetString();
        }
    };
    QObject::connect(&installer, &THTTPGet::Progress, [](qint64 total, qint64 readed) {
        Say(UpdateLines::Progress + ' ' + QByteArray::number(readed) + ' ' + QByteArray::number(total));
    });
    QObject::connect(&installer, &THTTPGet::DoneFile, [judge](const QString&, qint64 size) { judge(size); });
    QObject::connect(&installer, &THTTPGet::Error, [&installer, file, judge, fail] {
        if (installer.TooLarge())
            fail();
        else if (QFile::exists(file))
            judge(QFileInfo(file).size());  // no length announced, or a short one: what arrived decides
        else
            End(UpdateLines::Unwritable, 1);
    });
    QObject::connect(&signature, &THTTPGet::DoneString, [file, key, fail](const QByteArray& bytes) {
        if (InstallerSignatureHolds(file, bytes, key))
            End(UpdateLines::Verified, 0);
        else
            fail();
    });
    QObject::connect(&signature, &THTTPGet::Error, fail);
    installer.GetFile();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption unlessOffline("unless-offline");
    const QCommandLineOption authority("ca", "", "file");
    const QCommandLineOption answerTimeout("answer-timeout", "", "ms");
    parser.addOptions({unlessOffline, authority, answerTimeout});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const bool check = args.size() == 2 && args[0] == "check";
    const bool download = args.size() == 6 && args[0] == "download";
    if (!check && !download) {
        std::fprintf(stderr, "usage: horalux-update check URL [--unless-offline]\n"
                             "       horalux-update download URL SIGNATURE_URL FILE LIMIT KEY\n");
        return 2;
    }

    THTTPGet first;
    THTTPGet second;
    for (THTTPGet* client : {&first, &second}) {
        if (parser.isSet(authority))
            client->SetExtraAuthorities(QSslCertificate::fromPath(parser.value(authority)));
        if (parser.isSet(answerTimeout))
            client->SetAnswerTimeout(parser.value(answerTimeout).toInt());
        client->URL = args[1];
    }
    if (check) {
        Check(first, parser.isSet(unlessOffline));
    } else {
        first.FileName = args[3];
        first.MaxFileSize = args[4].toLongLong();
        second.URL = args[2];
        Download(first, second, QByteArray::fromHex(args[5].toLatin1()));
    }
    return QCoreApplication::exec();
}
