/*
 * Turns stored codes into translated words and byte counts into short size labels. Each word
 * function keeps a fixed table of code and English word and hands it to wordFor, which returns the
 * translated match or the value itself. sizeLabel uses no table and picks its unit by size.
 */
#include "value_words.h"

#include <cmath>
#include <utility>

#include "i18n.h"

namespace
{

template <size_t N>
QString wordFor(const QString &value, const std::pair<const char *, const char *> (&words)[N])
{
    // Case is ignored, so "CASH" and "cash" both give the word for "Cash".
    for (const auto &[stored, word] : words) {
        if (value.compare(QLatin1String(stored), Qt::CaseInsensitive) == 0)
            return t(QString::fromLatin1(word));
    }
    return value;
}

} // namespace

QString ValueWords::paymentMethod(const QString &method)
{
    // "credit" reads as "Account": such a sale goes on the customer's account.
    static const std::pair<const char *, const char *> words[]
        = { { "cash", "Cash" }, { "card", "Card" }, { "credit", "Account" } };
    return wordFor(method, words);
}

QString ValueWords::role(const QString &role)
{
    static const std::pair<const char *, const char *> words[]
        = { { "owner", "Owner" }, { "cashier", "Cashier" }, { "manager", "Manager" } };
    return wordFor(role, words);
}

QString ValueWords::outboxKind(const QString &kind)
{
    static const std::pair<const char *, const char *> words[]
        = { { "sale", "Sale" }, { "customer", "Customer" }, { "sms", "SMS" }, { "attendance", "Attendance" },
              { "quotation", "Quotation" } };
    return wordFor(kind, words);
}

QString ValueWords::documentKind(const QString &kind)
{
    static const std::pair<const char *, const char *> words[] = { { "receipt", "Receipt" },
        { "invoice", "Invoice" }, { "report", "Report" }, { "backup", "Backup" } };
    return wordFor(kind, words);
}

QString ValueWords::sizeLabel(int64_t bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // Units step by 1024. One byte short of a megabyte, 1,048,575, still falls through to the last
    // line and rounds to "1024 KB".
    if (bytes >= 1024 * 1024)
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" KB");
}
