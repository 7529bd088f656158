#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

// Runs `work` on a worker thread and gives its result back on the caller's
// thread, or throws there what it threw (QtConcurrent alone would turn a
// std::exception into QUnhandledException). `work` must own what it uses:
// capture by value, and touch no database connection of the window's thread.
template <typename Work> QCoro::Task<std::invoke_result_t<Work>> onWorker(Work work)
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr failure;
    };
    Outcome outcome = co_await QtConcurrent::run(
        [](Work job) {
            try {
                return Outcome { job(), nullptr };
            } catch (...) {
                return Outcome { std::nullopt, std::current_exception() };
            }
        },
        std::move(work));
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.result);
}
