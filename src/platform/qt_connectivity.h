#pragma once

#include "connectivity.h"

// Over QNetworkInformation; where no backend loads, the network counts as present.
class QtConnectivity : public Connectivity
{
    Q_OBJECT
public:
    QtConnectivity();
    bool online() const override;
};
