#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <QCoroTask>

// Runs a task to its end in a nested event loop and returns its result,
// rethrowing its exception. (QCoro 0.8's own waitFor never returns when the
// task throws, so every synchronous wait goes through here.)
template<typename T>
T syncWait(QCoro::Task<T> &&task)
{
    std::exception_ptr error;
    auto wrapper = [](QCoro::Task<T> inner, std::exception_ptr *failure) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            *failure = std::current_exception();
            co_return std::nullopt;
        }
    };
    std::optional<T> result = QCoro::waitFor(wrapper(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void syncWait(QCoro::Task<> &&task)
{
    std::exception_ptr error;
    auto wrapper = [](QCoro::Task<> inner, std::exception_ptr *failure) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            *failure = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
}
