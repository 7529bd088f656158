#pragma once

#include "connectivity.h"

// Over QNetworkInformation; until it watches, and where no backend loads, the
// network counts as present.
class QtConnectivity : public Connectivity
{
    Q_OBJECT
public:
    void watch() override;
    bool online() const override;

private:
    bool m_watching = false;
};
