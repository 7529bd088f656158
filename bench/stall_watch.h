#pragma once

// The event loop's longest stall while a watch lives: a 1 ms timer notes the
// longest gap between two of its ticks.
#include <algorithm>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StallWatch
{
public:
    StallWatch()
    {
        m_ticker.setInterval(1);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(
            &m_ticker, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_since.start();
        m_ticker.start();
    }
    // Milliseconds, the gap still open included.
    double longest() const { return double(std::max(m_longest, m_since.elapsed())); }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};
