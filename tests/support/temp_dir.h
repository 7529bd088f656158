#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fixture with a fresh folder that is removed after each test.
class TempDirTest : public ::testing::Test {
protected:
    QString pathOf(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};
