#pragma once

#include <cstdint>

#include <cstdint>

#include <QString>

// Stored and server values shown as words of the screen's language. A value
// these do not know is shown as it is.
namespace ValueWords
{

// "cash", "card", "credit".
QString paymentMethod(const QString &method);
// The account's role from the server: "owner", "cashier", "manager".
QString role(const QString &role);
// An outbox record's kind: "sale", "customer", "sms", "attendance", "quotation".
QString outboxKind(const QString &kind);
// A saved document's kind: "receipt", "invoice", "report", "backup".
QString documentKind(const QString &kind);
// A file's size: "900 B", "13 KB" (rounded), "3.4 MB".
QString sizeLabel(int64_t bytes);

} // namespace ValueWords
