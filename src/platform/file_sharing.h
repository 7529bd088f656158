#pragma once

#include <memory>

#include <QString>
#include <QUrl>

// What the platform does with one of our files or with an address: share a
// file, open it with the program registered for its type, open a URL (web,
// "sms", "tel"). The host may install its own; tests install a recording one.
// Without one, the Qt implementation over QDesktopServices serves.
class FileSharing {
public:
    virtual ~FileSharing() = default;

    static FileSharing &instance();
    static void setInstance(std::unique_ptr<FileSharing> sharing);

    // Each returns false when the platform did not do it; `errorString` then
    // says why, as a sentence.
    virtual bool shareFile(const QString &path, const QString &subject, const QString &text) = 0;
    virtual bool openFile(const QString &path) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual QString errorString() const = 0;
};

// The desktop form: no share sheet exists, so sharing shows the file in its
// folder in the file manager, from where it can be attached or dragged.
class DesktopFileSharing : public FileSharing {
public:
    bool shareFile(const QString &path, const QString &subject, const QString &text) override;
    bool openFile(const QString &path) override;
    bool openUrl(const QUrl &url) override;
    QString errorString() const override { return m_error; }

private:
    QString m_error;
};
