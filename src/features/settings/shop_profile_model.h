#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The shop's details on receipts: name, address, phone, tax number and
// footer. Saving also makes the shop's name the signature of text messages.
class ShopProfileModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString taxId READ taxId NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)

public:
    explicit ShopProfileModel(QObject *parent = nullptr);

    bool loaded() const { return m_loaded; }
    QString name() const { return m_name; }
    QString address() const { return m_address; }
    QString phone() const { return m_phone; }
    QString taxId() const { return m_taxId; }
    QString footer() const { return m_footer; }

    Q_INVOKABLE void load();
    // Stores the five texts trimmed (the logo stays as it is) and the name as
    // the signature of text messages, then says "Saved". False when the
    // preferences could not be written: the screen stays open.
    Q_INVOKABLE bool save(const QString &name, const QString &address, const QString &phone,
        const QString &taxId, const QString &footer);

signals:
    void changed();

private:
    bool m_loaded = false;
    QString m_name;
    QString m_address;
    QString m_phone;
    QString m_taxId;
    QString m_footer;
};
