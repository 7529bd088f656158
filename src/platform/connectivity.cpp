#include "connectivity.h"

#include <QNetworkInformation>

namespace {

std::unique_ptr<Connectivity> &slot()
{
    static std::unique_ptr<Connectivity> current;
    return current;
}

} // namespace

Connectivity &Connectivity::instance()
{
    if (!slot())
        slot() = std::make_unique<QtConnectivity>();
    return *slot();
}

void Connectivity::setInstance(std::unique_ptr<Connectivity> connectivity)
{
    slot() = std::move(connectivity);
}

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
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
