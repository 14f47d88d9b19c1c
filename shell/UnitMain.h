#pragma once

#include "DateTime.h"

#include <QWidget>

class QLabel;
class QMenu;
class QAction;
class QSystemTrayIcon;
class QToolButton;

namespace horalux {

class MessageReceiver;
class TRunTimeTexts;

// The main window and the hub of the running program: it holds the state that the panels share
// and runs start-up, hiding to the tray and the way out.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    TFormMain(bool alreadyRunning, const QString& runtimeFolder, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The start-up sequence. `commandLine` is the arguments after the program path, joined by
    // spaces. Store errors pass through to the caller.
    void FormCreate(const QString& commandLine);

    // Start-up decided that this process ends (a second start, "/exit", missing language files).
    bool IsEnding() const { return ending_; }
    int ExitCode() const { return exitCode_; }
    // Whether start-up wants the window on screen (not with "StartMinimized" and no "/show").
    bool ShowAtStart() const { return showAtStart_; }

    QString Text(int number) const;

    void TrayShowClick();
    void TrayExitClick();
    void MyImgButtonCloseClick();
    void MyImgButtonMinimizeClick();
    void ApplyLanguage(QString name);

    // Steps of start-up and of later events whose panels are not built yet.
    void StartVersionCheck();
    void RestoreSingleTask();
    void FillTaskView();
    void RefreshTaskView(const QString& title);
    void ComputeMultiExec();

    QString AppDir;
    QString SoundDir;
    QString AppDataDir;
    QString ProgLanguage;
    QString VersionText;
    bool IsFirstStart = true;
    bool TrayInfoShown = false;
    bool MayClose = false;
    TDateTime SingleExec = 0;
    TDateTime MultiExec = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartAsFirstInstance(const QString& commandLine);
    void ForwardToRunningInstance(const QString& commandLine);
    void CreateTrayIcon();
    void OnWindowMessage(int number);
    void OnSessionEnd();
    void AnnounceCrashReports();
    void EndWithCode(int code);
    bool LanguageFileExists(const QString& name) const;
    qint32 WindowHandle() const;

    bool alreadyRunning_;
    QString runtimeFolder_;
    bool ending_ = false;
    int exitCode_ = 0;
    bool showAtStart_ = true;

    TRunTimeTexts* ListBoxLangStrings;
    QLabel* RzLabelUpdate;
    QToolButton* MyImgButtonMinimize;
    QToolButton* MyImgButtonClose;
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* TrayMenu = nullptr;
    QAction* TrayShow = nullptr;
    QAction* TrayExit = nullptr;
    MessageReceiver* receiver_ = nullptr;
};

}  // namespace horalux
