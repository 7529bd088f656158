#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The first-run setup: the language (step 0), then the shop type (step 1).
// Choosing the shop type stores it, and the setup is never shown again.
class SetupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)

public:
    explicit SetupModel(QObject *parent = nullptr);

    int step() const { return m_step; }

    Q_INVOKABLE void chooseLanguage(const QString &code);
    Q_INVOKABLE void chooseShopType(const QString &id);
    Q_INVOKABLE void back();

signals:
    void stepChanged();
    void done();

private:
    void _setStep(int step);
    int m_step = 0;
};
