#include "update/UpdateInfo.h"

#include <QList>

#include <algorithm>
#include <initializer_list>

namespace horalux {

namespace {

constexpr char Marker[] = "[data]";
constexpr int VersionKeyLength = 8;  // a key of seven characters and its equals sign
constexpr int SizeKeyLength = 5;     // a key of four characters and its equals sign

// The lines of the body: only what a line feed ends, without carriage returns.
QList<QByteArray> Lines(QByteArray body)
{
    body.replace('\r', QByteArray());
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast();  // what follows the last line feed, or the whole body when there is none
    return lines;
}

// The digits at the given places (counted from 1) as one number.
std::optional<int> DigitsAt(const QString& text, std::initializer_list<int> places)
{
    int number = 0;
    for (int place : places) {
        const char16_t digit = place <= text.size() ? text.at(place - 1).unicode() : u' ';
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        number = number * 10 + (digit - u'0');
    }
    return number;
}

}  // namespace

std::optional<TUpdateInfo> ParseUpdateInfo(const QByteArray& body, const QString& thisVersion)
{
    TUpdateInfo info{thisVersion, thisVersion, "0"};
    const QList<QByteArray> lines = Lines(body);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(Marker))
            continue;
        if (i + 2 >= lines.size())
            return std::nullopt;
        // The server's file is plain 8-bit text; each byte is one character.
        info.NetVersion = QString::fromLatin1(lines[i + 1].mid(VersionKeyLength));
        info.NetVersionSize = QString::fromLatin1(lines[i + 2].mid(SizeKeyLength));
        break;
    }
    return info;
}

std::optional<QString> ShownVersion(const QString& netVersion)
{
    if (netVersion.size() < 7)
        return std::nullopt;
    return netVersion.left(1) + "." + netVersion.at(2) + netVersion.at(4) + netVersion.at(6);
}

std::optional<int> InstalledNumber(const QString& thisVersion)
{
    return DigitsAt(thisVersion, {1, 3, 4, 5});
}

std::optional<int> OfferedNumber(const QString& netVersion)
{
    return DigitsAt(netVersion, {1, 3, 5, 7});
}

qint64 InstallerSizeLimit(const QString& netVersionSize)
{
    bool number = false;
    const qint64 kilobytes = netVersionSize.trimmed().toLongLong(&number);
    if (!number || kilobytes <= 0 || kilobytes > LargestInstaller / 1024)
        return LargestInstaller;
    const qint64 announced = kilobytes * 1024;
    // A twentieth more and 64 KB: room for rounding, none for filling a disk.
    return std::min(announced + announced / 20 + 64 * 1024, LargestInstaller);
}

}  // namespace horalux
