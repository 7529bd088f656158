#include "setup_model.h"

#include "i18n.h"
#include "notifier.h"
#include "shop_type.h"

SetupModel::SetupModel(QObject *parent) : QObject(parent) {}

void SetupModel::chooseLanguage(const QString &code)
{
    // Shown in the new language even when it could not be stored (the
    // failure is told); the next start asks again.
    tellingFailures([&] { I18n::instance().set(I18n::fromCode(code)); });
    _setStep(1);
}

void SetupModel::chooseShopType(const QString &id)
{
    // The setup ends only once the shop type is stored.
    if (tellingFailures([&] { Shop::instance().set(Shop::byId(id)); }))
        emit done();
}

void SetupModel::back()
{
    _setStep(0);
}

void SetupModel::_setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}
