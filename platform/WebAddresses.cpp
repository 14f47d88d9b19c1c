/*
 * Builds the browser addresses for the help desk, download page and home page, choosing the German
 * or English host by the program's language name.
 */
#include "platform/WebAddresses.h"

#include <QUrl>

namespace horalux::WebAddresses {

namespace {

// Exact match only: "Deutsch" or "de" count as English.
bool IsGerman(const QString& progLanguage)
{
    return progLanguage == "deutsch";
}

}  // namespace

QString HelpDesk(const QString& progLanguage)
{
    return IsGerman(progLanguage) ? QString("https://%1/chat/helpdesk/de/").arg(GermanHost)
                                  : QString("https://%1/chat/helpdesk/en/").arg(EnglishHost);
}

QString DownloadPage(const QString& progLanguage)
{
    return QString("https://%1/download/").arg(IsGerman(progLanguage) ? GermanHost : EnglishHost);
}

QString HomePageLink(const QString& progLanguage)
{
    const QString homePage = QString("https://%1/").arg(IsGerman(progLanguage) ? GermanHost : EnglishHost);
    // The lang parameter is the name's first two letters ("deutsch" gives "de", "english" gives
    // "en"), and the link always goes through the German host.
    return QString("https://%1/extlink/index.php").arg(GermanHost) + "?progname=Horalux" +
           "&lang=" + progLanguage.left(2) + "&targeturl=" + QString::fromLatin1(QUrl::toPercentEncoding(homePage));
}

}  // namespace horalux::WebAddresses
