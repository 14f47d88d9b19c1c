/*
 * Stores the settings record under the root key. ForEachValue pairs each of the five fields with
 * its stored name in writing order, and Read and Write hand the whole record to the store's record
 * helpers.
 */
#include "core/AppSettings.h"

#include "core/RegistryStore.h"
#include "core/StoreKeys.h"

namespace horalux {

template <typename Record, typename Visit>
void AppSettings::ForEachValue(Record& record, Visit visit)
{
    visit(Handle, record.handle);
    visit(Language, record.language);
    visit(CheckUpdate, record.checkUpdate);
    visit(StartMinimized, record.startMinimized);
    visit(Notify, record.notify);
}

std::optional<AppSettings> AppSettings::Read()
{
    return ReadRecordAt<AppSettings>(keys::Root);
}

void AppSettings::Write() const
{
    WriteRecordAt(keys::Root, *this);
}

}  // namespace horalux
