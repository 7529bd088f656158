#pragma once

#include "app_config.h"
#include "prefs.h"
#include "sample_receipts.h"
#include "support/temp_dir.h"

// A fresh preference store for each test.
class PrefsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        Prefs::instance().open(pathOf("prefs.json"));
        AppConfig::load();
    }
};
