#pragma once

#include <memory>

#include "sync_wait.h"

#include <gtest/gtest.h>

#include "app_config.h"
#include "connectivity.h"
#include "db.h"
#include "demo_server_process.h"
#include "models/product.h"
#include "models/sale.h"
#include "network/api.h"
#include "prefs.h"
#include "session.h"
#include "shop_type.h"
#include "support/sample_sales.h"
#include "support/temp_dir.h"

// A connectivity report the test sets by hand.
class FakeConnectivity : public Connectivity {
public:
    bool online() const override { return up; }
    void set(bool value)
    {
        up = value;
        emit changed(value);
    }
    bool up = true;
};

// Fresh preferences, database and signed-out session; the server is the
// test's to choose (`useServer`).
class E2eTest : public TempDirTest {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakeConnectivity>();
        connectivity = fake.get();
        Connectivity::setInstance(std::move(fake));
        Prefs::instance().open(pathOf("prefs.json"));
        Shop::instance().load();
        AppConfig::load();
        Db::instance().setPath(pathOf("ilvara.db"));
        Db::instance().handle();
        syncWait(Session::instance().logout());
    }
    void TearDown() override
    {
        useServer(deadAddress()); // signing out must not wait on a test's server
        syncWait(Session::instance().logout());
        Db::instance().close();
    }

    static void useServer(const QString &address) { AppConfig::setServer(address); }

    template<typename T>
    static T wait(QCoro::Task<T> &&task)
    {
        return syncWait(std::move(task));
    }
    static void wait(QCoro::Task<> &&task) { syncWait(std::move(task)); }

    // The exception a task fails with; fails the test when it succeeds.
    template<typename T>
    static ApiException failure(QCoro::Task<T> &&task)
    {
        try {
            syncWait(std::move(task));
        } catch (const ApiException &e) {
            return e;
        }
        ADD_FAILURE() << "expected an ApiException";
        return ApiException(QString(), false);
    }

    // A one-line sale of `product` as the till builds it (not yet stored).
    static Sale saleOf(const Product &product, const QString &method = QStringLiteral("cash"))
    {
        return sample_sales::ofProduct(product, method);
    }

    // An address where nothing listens.
    static QString deadAddress() { return QStringLiteral("http://127.0.0.1:9"); }

    FakeConnectivity *connectivity = nullptr;
};
