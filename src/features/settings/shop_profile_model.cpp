/*
 * Copies the stored shop profile into members for the screen to show, and writes edited texts
 * back. The two directions are separate: save works only on its arguments and neither updates the
 * members nor emits changed, so the properties keep what the last load read.
 */
#include "shop_profile_model.h"

#include <QtDebug>

#include "i18n.h"
#include "notifier.h"
#include "services/receipt.h"
#include "services/sms.h"
#include "user_error.h"

ShopProfileModel::ShopProfileModel(QObject *parent)
    : QObject(parent)
{
}

void ShopProfileModel::load()
{
    const ShopProfile profile = ShopProfile::load();
    m_name = profile.name;
    m_address = profile.address;
    m_phone = profile.phone;
    m_taxId = profile.taxId;
    m_footer = profile.footer;
    m_loaded = true;
    emit changed();
}

bool ShopProfileModel::save(const QString &name, const QString &address, const QString &phone,
    const QString &taxId, const QString &footer)
{
    ShopProfile profile;
    profile.name = name.trimmed();
    profile.address = address.trimmed();
    profile.phone = phone.trimmed();
    profile.taxId = taxId.trimmed();
    profile.footer = footer.trimmed();
    try {
        profile.save();
        // Comes after the profile is written, so a failed write leaves the message signature as it
        // was. The trimmed name is used for both.
        Sms::instance().setSignature(profile.name);
    } catch (const std::exception &error) {
        // The screen stays open with what was typed, so nothing is lost.
        qWarning("The shop details were not saved: %s", qPrintable(userMessage(error)));
        return false;
    }
    Notifier::instance().notify(t(QStringLiteral("Saved")));
    return true;
}
