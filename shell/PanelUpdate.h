#pragma once

#include "shell/ContentPanel.h"

#include <functional>

class QLabel;

namespace horalux {

class TClickLabel;
class TGuard;
class TMyImgButton;
class TTexts;
class TUpdater;
struct TWidgetKit;

// The update page: shows where the updates stand (the installed and the offered version, a
// download's progress) and hands the clicks to the updater, which does the work.
class TPanelUpdate : public TContentPanel {
    Q_OBJECT
public:
    // `language`: the program language, for the maker's download page.
    TPanelUpdate(QWidget* parent, const TTexts& texts, TGuard& guard, TUpdater& updater, const TWidgetKit& kit,
                 std::function<QString()> language);

    // The page as a new check begins: the installed version, the available one "wird ermittelt...",
    // no download offered.
    void ShowChecking();
    // Asks the server for the newest version; the page shows the answer when it comes.
    void CheckVersion();
    // The check at start, when the system does not say that it is offline.
    void CheckAtStartUp();

    // "Download" starts the download of the installer, "Abbrechen" cancels it.
    void MyImgButtonUpdateClick();
    bool Downloading() const;

    // The texts that follow the state, in the program's language, and the window's version label.
    void ApplyTexts();

    QLabel* RzLabelUpdateTitle = nullptr;
    QLabel* RzLabelUpdateInfo = nullptr;
    QLabel* RzLabelUpdateInstalled = nullptr;
    QLabel* RzLabelInstalledVersion = nullptr;
    QLabel* RzLabelUpdateAvailable = nullptr;
    QLabel* RzLabelAvailableVersion = nullptr;
    QLabel* RzLabelUpdateVersionInfo = nullptr;
    TMyImgButton* MyImgButtonUpdate = nullptr;
    // In place of the download in a build that has no key to check an installer with.
    TClickLabel* RzLabelUpdateDownloadPage = nullptr;
    QLabel* ImageUpdateIcon = nullptr;
    QLabel* RzLabelUpdateCompany = nullptr;

signals:
    // What the window's version label says, and the update picture's name for screen readers.
    void VersionLabelChanged(const QString& text, const QString& pictureName);

private:
    void ShowState();
    void ShowProgress(qint64 readed);
    void OfferDownload(bool offer);
    void ShowCaption();
    void Warn(const QString& text, int buttons);

    const TTexts& texts_;
    TUpdater& updater_;
    std::function<QString()> language_;
};

}  // namespace horalux
