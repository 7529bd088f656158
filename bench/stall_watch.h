#pragma once

// The event loop's stalls while a watch lives: a 1 ms timer notes every gap
// between two of its ticks.
#include <algorithm>
#include <functional>
#include <vector>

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
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 gap = m_since.restart();
            m_longest = std::max(m_longest, gap);
            m_gaps.push_back(double(gap));
            if (m_onStall && gap > 50)
                m_onStall(double(gap));
        });
        m_since.start();
        m_ticker.start();
    }
    // Milliseconds, the gap still open included.
    double longest() const { return double(std::max(m_longest, m_since.elapsed())); }
    // Every gap so far, in milliseconds, in the order they happened.
    const std::vector<double> &gaps() const { return m_gaps; }
    // Called with each gap over 50 ms as it ends.
    void onStall(std::function<void(double)> call) { m_onStall = std::move(call); }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    std::vector<double> m_gaps;
    std::function<void(double)> m_onStall;
};
