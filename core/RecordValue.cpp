#include "core/RecordValue.h"

#include "core/CaseFold.h"

#include <algorithm>

namespace horalux {

RecordSource::RecordSource(RegistryStore& store) : key_(store.CurrentPath()), values_(store.GetValues()) {}

const StoreValue* RecordSource::Find(std::string_view name) const
{
    // The store compares value names without regard to letter case, and so does a record.
    const std::string folded = FoldCase(name);
    const auto found = std::find_if(values_.begin(), values_.end(),
                                    [&](const StoreValue& value) { return FoldCase(value.name) == folded; });
    return found == values_.end() ? nullptr : &*found;
}

}  // namespace horalux
