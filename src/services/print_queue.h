#pragma once

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "print_outcome.h"

// One printer's jobs, one at a time, in the order they were asked for. A job
// awaits its turn, runs, and hands the turn on when its Turn is dropped.
class PrintQueue
{
public:
    class Turn
    {
    public:
        explicit Turn(PrintQueue *queue)
            : m_queue(queue)
        {
        }
        Turn(Turn &&other) noexcept
            : m_queue(other.m_queue)
        {
            other.m_queue = nullptr;
        }
        Turn &operator=(Turn &&) = delete;
        Turn(const Turn &) = delete;
        ~Turn()
        {
            if (m_queue)
                m_queue->_handOn();
        }

    private:
        PrintQueue *m_queue;
    };

    struct Waiter {
        PrintQueue *queue;
        bool await_ready() const noexcept { return queue->_takeIfFree(); }
        void await_suspend(std::coroutine_handle<> handle) { queue->m_waiting.push_back(handle); }
        Turn await_resume() const noexcept { return Turn(queue); }
    };

    // co_await queue.turn() gives the Turn once every job asked earlier has ended.
    Waiter turn() { return Waiter { this }; }
    bool busy() const { return m_busy; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    bool _takeIfFree();
    void _handOn();

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

// Runs `job` but gives up waiting for it after `limitMs`: the caller then
// hears "did not finish in time" and the job is left to end on its own (each
// transport has time limits of its own, so it does end).
QCoro::Task<PrintOutcome::Value> withTimeLimit(QCoro::Task<PrintOutcome::Value> job, int limitMs);
