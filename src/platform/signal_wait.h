#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

// An awaitable that resumes when the first of several signals of one sender
// fires (or when the optional time limit runs out). It resumes from the event
// loop, never inside the signal's emission, so the waiting coroutine may
// destroy the sender right after.
//
//   co_await SignalWait(&socket, -1, &QAbstractSocket::stateChanged, &QAbstractSocket::errorOccurred);
class SignalWait {
public:
    template<typename Sender, typename... Signals>
    SignalWait(Sender *sender, int timeoutMs, Signals... events)
        : m_state(std::make_shared<State>())
    {
        m_connect = [sender, events...](const std::shared_ptr<State> &state) {
            auto fire = [weak = std::weak_ptr<State>(state)] {
                if (auto s = weak.lock())
                    s->fire();
            };
            (state->connections.push_back(QObject::connect(sender, events, sender, fire)), ...);
        };
        m_timeoutMs = timeoutMs;
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_state->handle = handle;
        m_state->self = m_state; // kept alive until it has resumed the coroutine
        m_connect(m_state);
        if (m_timeoutMs >= 0) {
            m_state->timer = std::make_unique<QTimer>();
            m_state->timer->setSingleShot(true);
            QObject::connect(m_state->timer.get(), &QTimer::timeout,
                             [weak = std::weak_ptr<State>(m_state)] {
                                 if (auto s = weak.lock()) {
                                     s->timedOut = true;
                                     s->fire();
                                 }
                             });
            m_state->timer->start(m_timeoutMs);
        }
    }
    // True when the time limit ran out before any of the signals.
    bool await_resume() const noexcept { return m_state->timedOut; }

private:
    struct State {
        std::coroutine_handle<> handle;
        std::vector<QMetaObject::Connection> connections;
        std::unique_ptr<QTimer> timer;
        std::shared_ptr<State> self;
        bool fired = false;
        bool timedOut = false;

        void fire()
        {
            if (fired)
                return;
            fired = true;
            for (const auto &connection : connections)
                QObject::disconnect(connection);
            if (timer)
                timer->stop();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [keep = self] {
                    auto waiting = keep->handle;
                    keep->self.reset();
                    waiting.resume();
                },
                Qt::QueuedConnection);
        }
    };

    std::shared_ptr<State> m_state;
    std::function<void(const std::shared_ptr<State> &)> m_connect;
    int m_timeoutMs = -1;
};
