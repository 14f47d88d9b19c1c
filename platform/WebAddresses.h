#pragma once

#include <QString>

// The maker's pages that both programs open in the browser.
namespace horalux::WebAddresses {

// The maker's web servers: German pages and English pages. The .example names are reserved
// and reach nobody; the real host names go here, and only here.
inline constexpr const char* GermanHost = "de.brenvik.example";
inline constexpr const char* EnglishHost = "en.brenvik.example";

// The help desk in the program's language: German for "deutsch", English for any other.
QString HelpDesk(const QString& progLanguage);

// The maker's download page in the program's language: German for "deutsch", English for any other.
QString DownloadPage(const QString& progLanguage);

// The home-page link, through the maker's link forwarding on its German server. The target is
// already percent-encoded; the rest is plain concatenation, as the forwarding page expects it.
QString HomePageLink(const QString& progLanguage);

}  // namespace horalux::WebAddresses
