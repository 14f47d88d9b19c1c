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
    RegistryStore store;
    if (!store.OpenKeyReadOnly(keys::Root))
        return std::nullopt;
    return ReadRecord<AppSettings>(store);
}

void AppSettings::Write() const
{
    RegistryStore store;
    store.OpenKey(keys::Root, true);
    WriteRecord(store, *this);
    store.CloseKey();
}

}  // namespace horalux
