/*
 * Reports through QNetworkInformation whether the network is reachable, loading a backend if none
 * is loaded yet and passing its changes on as `changed`.
 */
#include "qt_connectivity.h"

#include <QNetworkInformation>

QtConnectivity::QtConnectivity()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (auto *info = QNetworkInformation::instance()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability) { emit changed(online()); });
    }
}

bool QtConnectivity::online() const
{
    const auto *info = QNetworkInformation::instance();
    // Only Disconnected counts as offline; Unknown, Local and Site pass as online.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
