#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSaveFile>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The folder of update_server.py and update_materials.sh: test targets that include this header
// get it as a compile definition (the absolute path of tests/support).
#ifndef HORALUX_TEST_SUPPORT_DIR
#error "LocalUpdateServer.h needs HORALUX_TEST_SUPPORT_DIR, the absolute path of tests/support"
#endif

// An HTTPS update server on 127.0.0.1 for one test, with a certificate authority made for it and
// an Ed25519 key that signs installers. It serves the files of Root(); SetBehaviour changes how it
// answers a path (the options are listed in update_server.py) and Requests tells what it was
// asked. The server ends and its folder goes when the object goes. openssl and python3 are taken
// from PATH.
class LocalUpdateServer {
public:
    // Foreign: the server's certificate comes from an authority the client is not told to trust.
    enum class Authority { Own, Foreign };

    explicit LocalUpdateServer(Authority authority = Authority::Own) : authority_(authority)
    {
        server_.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~LocalUpdateServer()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }
    LocalUpdateServer(const LocalUpdateServer&) = delete;
    LocalUpdateServer& operator=(const LocalUpdateServer&) = delete;

    // Makes the keys and certificates and starts the server; false with the reason in `error`
    // when either fails or the server names no port within 10 s.
    bool Start(QString* error)
    {
        auto failed = [error](const QString& why) {
            if (error)
                *error = why;
            return false;
        };
        if (!folder_.isValid() || !QDir().mkpath(Root()))
            return failed("no temporary folder for the update server");

        QStringList materials{Support("update_materials.sh"), Materials()};
        if (authority_ == Authority::Foreign)
            materials << "foreign";
        QString said;
        if (!Run("bash", materials, &said))
            return failed("no keys or certificates for the update server: " + said);

        const QString portFile = folder_.filePath("port");
        server_.start("python3", {Support("update_server.py"), "--root", Root(), "--cert",
                                  Materials("server.pem"), "--key", Materials("server.key"),
                                  "--port-file", portFile});
        if (!server_.waitForStarted(10000))
            return failed("the update server did not start: " + server_.errorString());
        for (int waited = 0; waited < 10000; waited += 20) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                bool number = false;
                const int port = file.readAll().trimmed().toInt(&number);
                if (number && port > 0) {
                    port_ = port;
                    return true;
                }
            }
            // Sleeps, and sees a server that ended during the start at once.
            if (server_.waitForFinished(20))
                return failed("the update server ended during its start");
        }
        return failed("the update server named no port within 10 s");
    }

    QString BaseAddress() const { return QString("https://127.0.0.1:%1").arg(port_); }
    QString Root() const { return folder_.filePath("root"); }

    QString TrustedAuthorityFile() const { return Materials("ca.pem"); }
    QList<QSslCertificate> TrustedAuthorities() const
    {
        return QSslCertificate::fromPath(TrustedAuthorityFile(), QSsl::Pem);
    }

    QByteArray PublicKey() const { return ReadFile(Materials("public.key")); }

    // The Ed25519 signature of `data` (64 bytes), empty when openssl fails.
    QByteArray Sign(const QByteArray& data) const
    {
        const QString input = folder_.filePath("to-sign");
        const QString output = folder_.filePath("signature");
        QFile::remove(output);
        if (!WriteFile(input, data) ||
            !Run("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", Materials("sign.key"), "-in", input,
                             "-out", output}))
            return {};
        QFile::remove(input);
        return ReadFile(output);
    }

    // Files appear whole: a request never finds one half written.
    void Serve(const QString& name, const QByteArray& body) { WriteFile(Root() + "/" + name, body); }
    void ServeSigned(const QString& name, const QByteArray& body)
    {
        Serve(name, body);
        Serve(name + ".sig", Sign(body));
    }

    // How the server answers `path` ("/update.ini") from the next request on; other paths keep
    // theirs.
    void SetBehaviour(const QString& path, const QJsonObject& behaviour)
    {
        QJsonObject all = QJsonDocument::fromJson(ReadFile(BehaviourFile())).object();
        all[path] = behaviour;
        WriteFile(BehaviourFile(), QJsonDocument(all).toJson());
    }
    void ClearBehaviours() { QFile::remove(BehaviourFile()); }

    // The requests so far, oldest first: {"method", "path", "headers": {name: value}} with the
    // header names as the client sent them.
    QList<QJsonObject> Requests() const
    {
        QList<QJsonObject> requests;
        const QByteArray log = ReadFile(Root() + "/requests.log");
        // Only whole lines: the server may be writing the last one.
        const QList<QByteArray> lines = log.left(log.lastIndexOf('\n') + 1).split('\n');
        for (const QByteArray& line : lines)
            if (!line.isEmpty())
                requests << QJsonDocument::fromJson(line).object();
        return requests;
    }

    // A stand-in for the installer, exactly `size` bytes (empty when the script alone is longer):
    // a shell script that writes its arguments, one a line, to `recordFile`. It writes them to a
    // file of its own first and moves that to `recordFile`, so the record is complete once there.
    // Everything after `exit` is padding that the shell never reads.
    static QByteArray StandInInstaller(const QString& recordFile, int size)
    {
        QByteArray quoted = QFile::encodeName(recordFile);
        quoted.replace("'", "'\\''");
        QByteArray script = "#!/bin/sh\n"
                            "# Stands in for the installer: writes its arguments, one a line, to a record and ends.\n"
                            "record='" +
                            quoted +
                            "'\n"
                            "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done >\"$record.$$\" &&\n"
                            "  mv -f \"$record.$$\" \"$record\"\n"
                            "exit 0\n";
        const qsizetype pad = size - script.size();
        if (pad < 0)
            return {};
        if (pad > 0)
            script.append(QByteArray(pad - 1, '#')).append('\n');
        return script;
    }

    // What a stand-in installer was started with, one argument a line; empty while it was not.
    static QByteArray StandInArguments(const QString& recordFile) { return ReadFile(recordFile); }

private:
    QString Materials(const QString& name = {}) const
    {
        return name.isEmpty() ? folder_.filePath("materials") : folder_.filePath("materials/" + name);
    }
    QString BehaviourFile() const { return Root() + "/behaviour.json"; }
    static QString Support(const QString& name) { return QStringLiteral(HORALUX_TEST_SUPPORT_DIR "/") + name; }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool WriteFile(const QString& path, const QByteArray& data)
    {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    }

    // Runs a tool to its end (at most 30 s); what it said on either channel goes to `said`.
    static bool Run(const QString& program, const QStringList& arguments, QString* said = nullptr)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        const bool ran = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
                         tool.exitCode() == 0;
        if (said)
            *said = tool.error() == QProcess::FailedToStart ? program + ": " + tool.errorString()
                                                            : QString::fromLocal8Bit(tool.readAll()).trimmed();
        return ran;
    }

    Authority authority_;
    QTemporaryDir folder_;
    QProcess server_;
    int port_ = 0;
};
