#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

// The few things the window's pages are handed by the window that holds them. A page sees these
// and nothing else of the window, so a page can be built, shown and tested on its own.
namespace horalux {

// The run-time texts in the program's language, read after the translation has run.
class TTexts {
public:
    virtual ~TTexts() = default;

    virtual QString Text(int number) const = 0;
    // What an error tells the user: a store error in the program language, any other as it
    // describes itself.
    virtual QString FaultText(const std::exception& error) const = 0;
    // How the time editors' clock face is used, their tool tip.
    virtual QString ClockFaceHint() const = 0;
};

// Runs a page's event handlers so that no exception leaves them: what went wrong is reported and
// the program runs on. Every handler that can touch the store runs this way.
class TGuard {
public:
    virtual ~TGuard() = default;

    virtual void RunGuarded(const std::function<void()>& handler) = 0;
    // The handler as a slot that runs guarded.
    auto Guarded(std::function<void()> handler)
    {
        return [this, handler = std::move(handler)] { RunGuarded(handler); };
    }
};

// Where a page's changes go: to the store now or, while it refuses writes, later and in order.
class TStoreWriter {
public:
    virtual ~TStoreWriter() = default;

    // `tag` names a task whose change this is.
    virtual void WriteToStore(std::string tag, std::function<void()> write) = 0;
};

// The program language, and its switch on the settings page.
class TLanguageSwitch {
public:
    virtual ~TLanguageSwitch() = default;

    // The folder of the language files.
    virtual QString LanguageFolder() const = 0;
    // The language in use, as its file is named ("deutsch").
    virtual QString Language() const = 0;
    // The whole program in `name` at once.
    virtual void ApplyLanguage(QString name) = 0;
};

}  // namespace horalux
