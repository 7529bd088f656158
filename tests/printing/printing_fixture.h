#pragma once

#include "app_config.h"
#include "db.h"
#include "prefs.h"
#include "sample_receipts.h"
#include "support/temp_dir.h"

// A fresh preference store and database (the print journal's) for each test.
class PrefsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        Prefs::instance().open(pathOf("prefs.json"));
        AppConfig::load();
        Db::instance().setPath(pathOf("ilvara.db"));
    }
    void TearDown() override { Db::instance().close(); }
};
