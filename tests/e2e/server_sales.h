#pragma once

#include <cstdint>
#include <map>
#include <set>

#include <QString>

#include <gtest/gtest.h>

#include "sqlite/connection.h"

// The sales in the demo server's database, by offline id, with their invoice
// numbers. A sale stored twice, or an invoice number given twice, fails the
// test and counts as duplicated.
struct ServerSales {
    std::map<QString, QString> invoiceByUuid;
    int64_t duplicated = 0;
};

inline ServerSales serverSales(const QString &databasePath)
{
    ServerSales sales;
    std::set<QString> invoices;
    auto db = sql::Connection::open(databasePath, false);
    for (const sql::Row &row : db->query("SELECT offline_uuid, invoice_number FROM sales")) {
        const QString uuid = row.value("offline_uuid").toString();
        const QString invoice = row.value("invoice_number").toString();
        const bool storedBefore = sales.invoiceByUuid.count(uuid) > 0;
        const bool newInvoice = invoices.insert(invoice).second;
        EXPECT_FALSE(storedBefore) << "stored twice: " << uuid.toStdString();
        EXPECT_TRUE(newInvoice) << "invoice number given twice: " << invoice.toStdString();
        sales.duplicated += int64_t(storedBefore) + !newInvoice;
        sales.invoiceByUuid[uuid] = invoice;
    }
    return sales;
}
