/*
 * Gives backup tests a till with its own storage, a hand-switched network and a fixed time, plus
 * helpers to fill it and inspect the files. SetUp() points the process-wide services at the
 * temporary folder before a test uses them, and TearDown() undoes the clock, passphrase and
 * database. The helpers work through those same services, so they belong inside a running test.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app_config.h"
#include "clock.h"
#include "connectivity.h"
#include "db.h"
#include "models/product.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "secure_store.h"
#include "services/backup.h"
#include "services/doc_store.h"
#include "support/sample_sales.h"
#include "support/temp_dir.h"
#include "sync_wait.h"
#include "user_error.h"

// Connectivity the test switches by hand.
class SwitchedConnectivity : public Connectivity
{
public:
    bool online() const override { return up; }
    bool up = true;
};

// A fresh database, preferences and documents folder, no passphrase, the
// clock pinned; nothing listens at the server address unless a test says so.
class BackupTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        auto connectivity = std::make_unique<SwitchedConnectivity>();
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards.
        network = connectivity.get();
        Connectivity::setInstance(std::move(connectivity));
        Prefs::instance().open(pathOf("prefs.json"));
        AppConfig::setServer(QStringLiteral("http://127.0.0.1:9"));
        Db::instance().setPath(pathOf("data/ilvara.db"));
        // Asked for only after the path is set, so that the handle belongs to this test's
        // database.
        Db::instance().handle();
        DocStore::instance().setAppFolder(pathOf("Documents/Ilvara"));
        syncWait(Backup::instance().setPassphrase(QString()));
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 12, 345)));
    }
    void TearDown() override
    {
        Clock::unpin();
        // The passphrase is cleared again so that the next test does not inherit it.
        syncWait(Backup::instance().setPassphrase(QString()));
        Db::instance().close();
    }

    // Ids run upwards from firstId: addProducts(2, 5) makes products 5 and 6, with prices 10005
    // and 10006 and barcodes 4790005 and 4790006.
    static void addProducts(int count, int firstId = 1)
    {
        std::vector<Product> products;
        for (int i = 0; i < count; ++i) {
            const int id = firstId + i;
            products.push_back(Product::fromJson(nlohmann::ordered_json { { "id", id },
                { "name", "Product " + std::to_string(id) }, { "barcode", std::to_string(4790000 + id) },
                { "price", 10000 + id }, { "is_active", true } }));
        }
        CatalogRepo::instance().replaceProducts(products);
    }
    static void addSale() { SalesRepo::instance().save(sample_sales::ofLines(2)); }

    // An unreadable file and an empty one both give an empty array.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces existing content; the folder must already exist, and a short write counts as
    // failure.
    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // Runs Debian's python3 with a small script; its standard output.
    static QString python(const QString &script, const QStringList &arguments = {})
    {
        QProcess process;
        process.start(QStringLiteral("python3"), QStringList { QStringLiteral("-c"), script } + arguments);
        process.waitForFinished(60000);
        // A failing script marks the test as failed, yet its output is still returned.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The task's value is discarded; the closing text marks success, so a test expecting an error
    // fails visibly.
    static QString failureOf(QCoro::Task<QString> &&task)
    {
        try {
            syncWait(std::move(task));
        } catch (const std::exception &error) {
            return userMessage(error);
        }
        return QStringLiteral("(no failure)");
    }

    // Not owned: Connectivity holds the object, and this pointer is for flipping `up` during a
    // test.
    SwitchedConnectivity *network = nullptr;
};
