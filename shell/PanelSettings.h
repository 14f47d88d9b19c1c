#pragma once

#include "shell/ContentPanel.h"

class QComboBox;
class QLabel;

namespace horalux {

class TGuard;
class TLanguageSwitch;
class TMyCheckBox;
class TStoreWriter;
struct TWidgetKit;

// The settings page: whether to look for a newer version at start, whether to start hidden in
// the tray, whether reminders are also desktop notifications, and the program language. The first
// two boxes take effect at the next start, the third with the next reminder, a language at once.
class TPanelSettings : public TContentPanel {
    Q_OBJECT
public:
    TPanelSettings(QWidget* parent, TGuard& guard, TStoreWriter& writer, TLanguageSwitch& language,
                   const TWidgetKit& kit);

    // Lists the language files beside the program and selects the language in use. The folder is
    // read afresh each time, so files added or removed while the program runs show at the next
    // opening of the page.
    void FillLanguageList();
    // A language chosen from the list applies at once.
    void RzComboBoxSettingsLanguageSelect();
    // Any box stores all three, so that the store always holds what the page shows.
    void MyCheckBoxSettingsUpdateClick();
    // The boxes as the store has them.
    void ShowStored(bool checkUpdate, bool startMinimized, bool notify);
    // The name a screen reader gives the list follows its heading's language.
    void ApplyTexts();

    QLabel* RzLabelSettingsTitle = nullptr;
    QLabel* RzLabelSettingsInfo = nullptr;
    QLabel* RzLabelSettingsUpdate = nullptr;
    TMyCheckBox* MyCheckBoxSettingsUpdate = nullptr;
    QLabel* RzLabelSettingsUpdateInfo = nullptr;
    QLabel* RzLabelSettingsStart = nullptr;
    TMyCheckBox* MyCheckBoxSettingsStart = nullptr;
    QLabel* RzLabelSettingsStartInfo = nullptr;
    QLabel* RzLabelSettingsNotify = nullptr;
    TMyCheckBox* MyCheckBoxSettingsNotify = nullptr;
    QLabel* RzLabelSettingsLanguage = nullptr;
    QComboBox* RzComboBoxSettingsLanguage = nullptr;
    QLabel* RzLabelSettingsLanguageInfo = nullptr;
    QLabel* ImageSettingsIcon = nullptr;
    QLabel* RzLabelSettingsCompany = nullptr;

private:
    TGuard& guard_;
    TStoreWriter& writer_;
    TLanguageSwitch& language_;
};

}  // namespace horalux
