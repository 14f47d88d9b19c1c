#pragma once

#include <string>
#include <string_view>

// Every key path and value name of the store in one place. Paths are written as both programs
// pass them to the store: absolute, with a leading backslash.
namespace horalux::keys {

inline constexpr std::string_view Root = "\\Software\\Brenvik\\Horalux";
inline constexpr std::string_view Single = "\\Software\\Brenvik\\Horalux\\Single";
inline constexpr std::string_view Tasks = "\\Software\\Brenvik\\Horalux\\Tasks";

inline std::string TaskKey(std::string_view title)
{
    std::string path(Tasks);
    path += '\\';
    path += title;
    return path;
}

}  // namespace horalux::keys

// AppSettings: the values of the root key.
namespace horalux::AppSettings {
inline constexpr std::string_view Handle = "Handle";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view CheckUpdate = "CheckUpdate";
inline constexpr std::string_view StartMinimized = "StartMinimized";
inline constexpr std::string_view Notify = "Notify";
}  // namespace horalux::AppSettings

// SingleTaskRecord: the values of the countdown key.
namespace horalux::SingleTaskRecord {
inline constexpr std::string_view Exec = "Exec";
inline constexpr std::string_view Minutes = "Minutes";
inline constexpr std::string_view Time = "Time";
inline constexpr std::string_view Type = "Type";
inline constexpr std::string_view Fetch = "Fetch";
inline constexpr std::string_view Text = "Text";
inline constexpr std::string_view Visual = "Visual";
inline constexpr std::string_view Acustic = "Acustic";
inline constexpr std::string_view Soundfile = "Soundfile";
}  // namespace horalux::SingleTaskRecord

// TaskRecord: the values of one task key.
namespace horalux::TaskRecord {
inline constexpr std::string_view Text = "Text";
inline constexpr std::string_view Fetch = "Fetch";
inline constexpr std::string_view Visual = "Visual";
inline constexpr std::string_view Acustic = "Acustic";
inline constexpr std::string_view Soundfile = "Soundfile";
inline constexpr std::string_view Type = "Type";
inline constexpr std::string_view TypeMulti = "TypeMulti";
inline constexpr std::string_view SingleDate = "SingleDate";
inline constexpr std::string_view SingleTime = "SingleTime";
inline constexpr std::string_view SingleDelete = "SingleDelete";
inline constexpr std::string_view MultiTime = "MultiTime";
inline constexpr std::string_view MultiDay = "MultiDay";
inline constexpr std::string_view MultiDays1 = "MultiDays1";
inline constexpr std::string_view MultiDays2 = "MultiDays2";
inline constexpr std::string_view MultiMonthly = "MultiMonthly";
inline constexpr std::string_view MultiYearly = "MultiYearly";
inline constexpr std::string_view NextExec = "NextExec";
inline constexpr std::string_view LastExec = "LastExec";
}  // namespace horalux::TaskRecord
