/*
 * Turns Qt's reachability into a yes or no and reports changes once watched.
 */
#include "qt_connectivity.h"

#include <QNetworkInformation>

void QtConnectivity::watch()
{
    if (m_watching)
        return;
    // Set before loading, so a failed load is not tried again.
    m_watching = true;
    const bool before = online();
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    auto *info = QNetworkInformation::instance();
    if (!info)
        return;
    connect(info, &QNetworkInformation::reachabilityChanged, this,
        [this](QNetworkInformation::Reachability) { emit changed(online()); });
    // With no backend the earlier answer was true, so one that loads as Disconnected is announced
    // here.
    if (online() != before)
        emit changed(online());
}

bool QtConnectivity::online() const
{
    const auto *info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
