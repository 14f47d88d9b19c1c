#include "alerts/ReminderLaunch.h"
#include "core/ReminderParameters.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "tests/alerts/AlertsTests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace horalux;

namespace {

// How a program folder holds the reminder program.
enum class Layout {
    Beside,          // "reminder" beside the main program
    InSubfolder,     // "reminder/reminder"
    Nowhere,         // no reminder at all
    EmptySubfolder,  // a folder "reminder" without the program
    LinkBeside,      // "reminder" beside is a link to the program elsewhere
    BrokenLink,      // "reminder" beside is a link to nothing
};

// A stand-in for the reminder program: it writes what it was started with (its own path, its
// working folder and each argument on a line of its own) into a file of its own in `records`,
// named after its process id. The ".done" file appears whole or not at all.
QByteArray StandIn(const QString& records)
{
    return "#!/bin/sh\n"
           "f='" + QFile::encodeName(records) + "'/$$\n"
           "{\n"
           "  printf 'program=%s\\n' \"$0\"\n"
           "  printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
           "  printf 'count=%s\\n' \"$#\"\n"
           "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
           "} > \"$f.part\" && mv \"$f.part\" \"$f.done\"\n";
}

bool WriteProgram(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// A program folder in a temporary folder. Its name holds a space, as installed folders may, to
// show that no shell ever splits the program's path.
class ProgramFolder {
public:
    explicit ProgramFolder(Layout layout)
    {
        QDir root(temp_.path());
        root.mkpath("Horalux Programm");
        root.mkpath("records");
        root.mkpath("elsewhere");
        appDir_ = root.filePath("Horalux Programm") + "/";
        records_ = root.filePath("records");
        const QByteArray program = StandIn(records_);
        switch (layout) {
        case Layout::Beside:
            ok_ = WriteProgram(appDir_ + "reminder", program);
            break;
        case Layout::InSubfolder:
            ok_ = QDir(appDir_).mkdir("reminder") && WriteProgram(appDir_ + "reminder/reminder", program);
            break;
        case Layout::Nowhere:
            ok_ = true;
            break;
        case Layout::EmptySubfolder:
            ok_ = QDir(appDir_).mkdir("reminder");
            break;
        case Layout::LinkBeside:
            ok_ = WriteProgram(root.filePath("elsewhere/reminder"), program) &&
                  QFile::link(root.filePath("elsewhere/reminder"), appDir_ + "reminder");
            break;
        case Layout::BrokenLink:
            ok_ = QFile::link(root.filePath("elsewhere/gone"), appDir_ + "reminder");
            break;
        }
    }

    bool Ok() const { return ok_ && temp_.isValid(); }
    const QString& AppDir() const { return appDir_; }

    // The records of the stand-in's runs so far, each as its lines.
    QList<QStringList> Runs() const
    {
        QList<QStringList> runs;
        for (const QFileInfo& info : QDir(records_).entryInfoList({"*.done"}, QDir::Files, QDir::Time)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                runs.append(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts));
        }
        return runs;
    }

    // Waits for `count` runs of the stand-in, which runs detached and in its own time.
    QList<QStringList> WaitForRuns(int count) const
    {
        test::SpinUntil([&] { return Runs().size() >= count; });
        return Runs();
    }

private:
    QTemporaryDir temp_;
    QString appDir_;
    QString records_;
    bool ok_ = false;
};

}  // namespace

Q_DECLARE_METATYPE(Layout)

class ReminderLaunchTest : public QObject {
    Q_OBJECT
private slots:
    void WhichProgram_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QString>("program");  // relative to the program folder
        QTest::newRow("beside") << Layout::Beside << "reminder";
        QTest::newRow("subfolder only") << Layout::InSubfolder << "reminder/reminder";
        QTest::newRow("a link beside is followed") << Layout::LinkBeside << "reminder";
        // Where no program is found the subfolder's is named all the same, unchecked.
        QTest::newRow("nowhere") << Layout::Nowhere << "reminder/reminder";
        QTest::newRow("subfolder without the program") << Layout::EmptySubfolder << "reminder/reminder";
        QTest::newRow("a link beside to nothing") << Layout::BrokenLink << "reminder/reminder";
    }
    void WhichProgram()
    {
        QFETCH(Layout, layout);
        QFETCH(QString, program);
        const ProgramFolder folder(layout);
        QVERIFY(folder.Ok());
        QCOMPARE(ReminderProgram(folder.AppDir()), folder.AppDir() + program);
    }

    // Real starts of the stand-in: the parameter string arrives as exactly one argument, quotes
    // and spaces included, and the program runs in the main program's folder.
    void LaunchPassesOneArgumentAndTheProgramFolder_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("program");
        QTest::newRow("countdown") << Layout::Beside << QString::fromUtf8(SingleReminderParameters) << "/single" << "reminder";
        QTest::newRow("task with a space") << Layout::Beside << QString::fromStdString(TaskReminderParameters("Tee kochen"))
                                           << "/task=\"Tee kochen\"" << "reminder";
        QTest::newRow("task, program in the subfolder")
            << Layout::InSubfolder << QString::fromStdString(TaskReminderParameters("Zahnarzt")) << "/task=\"Zahnarzt\""
            << "reminder/reminder";
        QTest::newRow("task, program linked")
            << Layout::LinkBeside << QString::fromStdString(TaskReminderParameters("Arzt-Termin_2.0")) << "/task=\"Arzt-Termin_2.0\""
            << "reminder";
        // A shell would run the command, expand the variable and the pattern and split the words.
        QTest::newRow("nothing a shell would act on")
            << Layout::Beside << QString("/task=\"a; touch x $HOME * 'b'\"")
            << QString("/task=\"a; touch x $HOME * 'b'\"") << "reminder";
    }
    void LaunchPassesOneArgumentAndTheProgramFolder()
    {
        QFETCH(Layout, layout);
        QFETCH(QString, parameters);
        QFETCH(QString, argument);
        QFETCH(QString, program);
        const ProgramFolder folder(layout);
        QVERIFY(folder.Ok());

        QVERIFY(LaunchReminder(folder.AppDir(), parameters));
        const QList<QStringList> runs = folder.WaitForRuns(1);
        QCOMPARE(runs.size(), 1);
        const QStringList expected = {
            "program=" + folder.AppDir() + program,
            "cwd=" + QDir(folder.AppDir()).canonicalPath(),
            "count=1",
            "arg=" + argument,
        };
        QCOMPARE(runs.constFirst(), expected);
        QVERIFY(!QFile::exists(folder.AppDir() + "x"));
    }

    // One process per reminder: two tasks due in the same tick start two reminders.
    void EachLaunchStartsItsOwnProcess()
    {
        const ProgramFolder folder(Layout::Beside);
        QVERIFY(folder.Ok());
        QVERIFY(LaunchReminder(folder.AppDir(), QString::fromStdString(TaskReminderParameters("Tee kochen"))));
        QVERIFY(LaunchReminder(folder.AppDir(), QString::fromStdString(TaskReminderParameters("Zahnarzt"))));
        const QList<QStringList> runs = folder.WaitForRuns(2);
        QCOMPARE(runs.size(), 2);
        QStringList arguments;
        for (const QStringList& run : runs)
            arguments.append(run.last());
        arguments.sort();
        QCOMPARE(arguments, (QStringList{"arg=/task=\"Tee kochen\"", "arg=/task=\"Zahnarzt\""}));
    }

    // A title the reminder's one argument cannot carry exactly is refused before anything
    // starts: cut at a quote or a NUL, or decoded otherwise, it would name another task.
    void TaskParametersRefuseATitleTheArgumentCannotCarry_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<bool>("carried");
        QTest::newRow("plain") << QByteArray("Tee kochen") << true;
        QTest::newRow("letters beyond ASCII") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << true;
        QTest::newRow("a quote inside") << QByteArray("a\"b") << false;
        QTest::newRow("a quote at the end") << QByteArray("a\"") << false;
        QTest::newRow("a NUL") << QByteArray("a\0\"b", 4) << false;
        QTest::newRow("a tab") << QByteArray("a\tb") << false;
        QTest::newRow("a C1 control") << QByteArray("a\xc2\x85") << false;
        QTest::newRow("a byte that is not UTF-8") << QByteArray("Caf\xff") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void TaskParametersRefuseATitleTheArgumentCannotCarry()
    {
        QFETCH(QByteArray, title);
        QFETCH(bool, carried);
        const std::string_view name(title.constData(), static_cast<std::size_t>(title.size()));
        if (carried) {
            QCOMPARE(TaskReminderParameters(name), "/task=\"" + std::string(name) + "\"");
            return;
        }
        try {
            TaskReminderParameters(name);
            QFAIL("the title was handed on");
        } catch (const StoreError& e) {
            QCOMPARE(e.key(), keys::TaskKey(name));
        }
    }

    void AMissingProgramFailsQuietly()
    {
        const ProgramFolder folder(Layout::Nowhere);
        QVERIFY(folder.Ok());
        QVERIFY(!LaunchReminder(folder.AppDir(), QString::fromUtf8(SingleReminderParameters)));
    }
};

std::unique_ptr<QObject> horalux::test::NewReminderLaunchTest()
{
    return std::make_unique<ReminderLaunchTest>();
}

#include "ReminderLaunchTest.moc"
