#include "StoreError.h"

namespace horalux {

namespace {

std::string Describe(const std::string& reason, const std::string& key, const std::string& value)
{
    std::string text = reason;
    if (!key.empty())
        text += " (key \"" + key + "\"";
    if (!value.empty())
        text += (key.empty() ? " (" : ", ") + std::string("value \"") + value + "\"";
    if (!key.empty() || !value.empty())
        text += ")";
    return text;
}

}  // namespace

StoreError::StoreError(const std::string& reason, std::string key, std::string value)
    : std::runtime_error(Describe(reason, key, value)), key_(std::move(key)), value_(std::move(value))
{
}

StoreOpenError::StoreOpenError(const std::string& file, const std::string& reason)
    : StoreError("cannot open the store " + file + ": " + reason), file_(file), reason_(reason)
{
}

}  // namespace horalux
