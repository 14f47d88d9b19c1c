// Applying a language to the whole main window: one translation pass over the real window, as a
// choice in the settings panel runs it, with language files that hold an entry for every text of
// the window (about 200).
//
// Each run switches between two languages, so every text really changes. The figure comes with
// the window hidden (start-up applies the language before the window shows) and on screen, where
// it includes what Qt does before the user sees the change: the deferred layout and one paint.
#include "controls/AccessibleControls.h"
#include "core/RegistryStore.h"
#include "lang/ProfileFile.h"
#include "lang/SMLFormLangRes.h"
#include "shell/UnitMain.h"
#include "tests/support/PrivateHome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace horalux;

namespace {

TFormMain* form = nullptr;
TsmlFormLangRes* translation = nullptr;
int entries = 0;

// The main window's settings of its translation component.
void SetUpTranslation()
{
    translation = new TsmlFormLangRes(form);
    translation->setObjectName("smlFormLangResMain");
    translation->SetIgnoreEmptyString(true);
    translation->SetAutoCreateMode(false);
    translation->SetStringProperties({"Caption", "CaptionSet", "CaptionAM", "CaptionPM", "CaptionClearBtn",
                                      "CaptionTodayBtn", "Filter", "Title", "Hint", "Content", "Footer",
                                      "Instruction"});
    translation->SetStringsProperties({"Tabs", "Items", "CustomButtons"});
    translation->SetIgnoreControls({"RzLEDDisplaySingle", "RzMemoSingleText", "RzComboBoxSingleAcustic",
                                    "RzEditMultiStep2SettingsTitle", "RzMemoMultiStep2SettingsText",
                                    "RzComboBoxMultiStep2TypeAcustic", "RzLabelInstalledVersion",
                                    "RzLabelAvailableVersion", "RzLabelUpdateVersionInfo", "RzLabelSingleTextInfo",
                                    "RzLabelMultiStep2SettingsText", "RzComboBoxSettingsLanguage", "RzLabelUpdate"});
    translation->SetIgnoreFormCaption(true);
}

// Two complete language files made from the window itself: an auto-creating pass writes every
// text it translates, and each file gives each of them a text of its own.
bool WriteLanguageFiles(const QString& folder)
{
    TsmlLangRes::OverrideProgramFolder(folder);
    translation->SetLangFileName("base.ini");
    translation->SetAutoCreateMode(true);
    translation->SetActive(true);
    translation->SetActive(false);
    translation->SetAutoCreateMode(false);

    QFile base(folder + "/base.ini");
    if (!base.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = base.readAll().split('\n');
    for (const char* language : {"english", "francais"}) {
        QByteArray file;
        for (const QByteArray& line : lines) {
            const int equals = line.indexOf('=');
            if (equals < 0) {
                file += line + "\n";
                continue;
            }
            // "<Text>" becomes "Text (english)": a translation, no longer marked.
            file += line.left(equals + 1) + line.mid(equals + 2).chopped(1) + " (" + language + ")\n";
            entries += language == QByteArrayLiteral("english") ? 1 : 0;
        }
        // One file serves both programs: the reminder window's section comes with it.
        file += "[FormRemind]\n";
        for (int i = 0; i < 45; ++i)
            file += "RemindText" + QByteArray::number(i) + "_Caption=Reminder text " + QByteArray::number(i) + " (" +
                    language + ")\n";
        if (language == QByteArrayLiteral("english"))
            entries += 45;
        if (qEnvironmentVariableIsSet("LANGUAGE_BENCH_DUMP"))
            std::fwrite(file.constData(), 1, file.size(), stderr);
        QFile out(folder + "/" + language + ".ini");
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return false;
    }
    translation->SetLangFileName("english.ini");
    translation->SetActive(true);
    return true;
}

void BM_ApplyLanguageToMainWindow(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    if (shown)
        form->show();
    else
        form->hide();
    QCoreApplication::processEvents();
    bool english = true;
    for (auto _ : state) {
        english = !english;
        translation->SetLangFileName(english ? "english.ini" : "francais.ini");
        if (shown)
            QCoreApplication::processEvents();
    }
    // A pass that changed nothing would make a flattering figure.
    const QString expected = english ? " (english)" : " (francais)";
    if (!form->findChild<QWidget*>("MyImgButtonSingle")->property("Caption").toString().endsWith(expected))
        state.SkipWithError("the pass did not translate the window");
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ApplyLanguageToMainWindow)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The store and everything Qt keeps in the user's folders stay in a folder of this run.
    QTemporaryDir home;
    if (!UsePrivateHome(home)) {
        std::fprintf(stderr, "cannot make a private home folder\n");
        return 1;
    }
    RegistryStore::UseDatabase(QFile::encodeName(home.filePath("config/registry.db")).toStdString());

    QApplication app(argc, argv);
    InstallAccessibleControls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    auto window = std::make_unique<TFormMain>(false, home.filePath("runtime"));
    form = window.get();
    SetUpTranslation();
    QTemporaryDir languages;
    if (!languages.isValid() || !WriteLanguageFiles(languages.path())) {
        std::fprintf(stderr, "cannot write the language files\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form = nullptr;
    return 0;
}
