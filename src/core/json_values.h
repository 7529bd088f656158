#pragma once

// Reading server JSON leniently: every key by name, absent when missing.

#include <optional>

#include <QString>
#include <nlohmann/json.hpp>

namespace jsonvalues
{

using Json = nlohmann::ordered_json;

// The value under `key`, or null when the key is missing or `object` is not an object.
const Json &at(const Json &object, const char *key);
// The text form of a value: strings as they are, numbers in decimal; absent for null.
std::optional<QString> textOf(const Json &value);
QString textOr(const Json &value, const QString &fallback);

} // namespace jsonvalues
