/*
 * Looks up keys and turns values into text without throwing for a missing key or a wrong type.
 */
#include "json_values.h"

namespace jsonvalues
{

const Json &at(const Json &object, const char *key)
{
    // Static, because the caller gets a reference that must outlive this call. A found value is
    // likewise a reference into `object`, valid only while that lives.
    static const Json null;
    if (!object.is_object())
        return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<QString> textOf(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());
}

QString textOr(const Json &value, const QString &fallback)
{
    return textOf(value).value_or(fallback);
}

} // namespace jsonvalues
