#include "setup_model.h"

#include "i18n.h"
#include "shop_type.h"

SetupModel::SetupModel(QObject *parent) : QObject(parent) {}

void SetupModel::chooseLanguage(const QString &code)
{
    I18n::instance().set(I18n::fromCode(code));
    _setStep(1);
}

void SetupModel::chooseShopType(const QString &id)
{
    Shop::instance().set(Shop::byId(id));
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
