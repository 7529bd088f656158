#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include "db.h"
#include "platform/file_sharing.h"
#include "prefs.h"
#include "services/doc_store.h"
#include "support/temp_dir.h"

// Records what was asked of the platform; fails on request.
class RecordingSharing : public FileSharing {
public:
    struct Call {
        QString what;
        QString target;
        QString subject;
        QString text;
    };

    bool shareFile(const QString &path, const QString &subject, const QString &text) override
    {
        return _answer({QStringLiteral("share"), path, subject, text});
    }
    bool openFile(const QString &path) override { return _answer({QStringLiteral("open"), path, {}, {}}); }
    bool openUrl(const QUrl &url) override { return _answer({QStringLiteral("url"), url.toString(), {}, {}}); }
    QString errorString() const override { return failWith; }

    std::vector<Call> calls;
    QString failWith; // empty: every request succeeds

private:
    bool _answer(Call call)
    {
        calls.push_back(std::move(call));
        return failWith.isEmpty();
    }
};

// A fresh preference store, database and app folder for each test, and the
// recording platform in place of the desktop.
class DocumentsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        Prefs::instance().open(pathOf("prefs.json"));
        Db::instance().setPath(pathOf("ilvara.db"));
        appFolder = pathOf("Documents/Ilvara");
        DocStore::instance().setAppFolder(appFolder);
        auto fake = std::make_unique<RecordingSharing>();
        sharing = fake.get();
        FileSharing::setInstance(std::move(fake));
    }
    void TearDown() override
    {
        Db::instance().close();
        DocStore::instance().setAppFolder(QString());
        FileSharing::setInstance(nullptr);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString appFolder;
    RecordingSharing *sharing = nullptr;
};

// Runs one of the readers we check our files with and returns what it wrote
// to its standard output; a reader that is missing or fails fails the test.
inline QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << " failed: "
                      << process.errorString().toStdString() << "\n"
                      << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// Debian's Python, which has the Debian modules (openpyxl).
inline QByteArray runPython(const QString &script, const QStringList &arguments)
{
    return runTool(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
}
