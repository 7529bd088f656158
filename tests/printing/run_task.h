#pragma once

#include <exception>
#include <optional>
#include <type_traits>

#include <QEventLoop>
#include <QCoroTask>

// Runs a task to its end in a nested event loop and hands back its result or
// rethrows its exception. (QCoro::waitFor of QCoro 0.8 loses an exception
// and then waits for ever.)
template<typename T>
T runTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = [](QCoro::Task<T> inner, QEventLoop &quit, bool &finished, std::exception_ptr &failure,
                     auto &value) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                value = true;
            } else {
                value = co_await std::move(inner);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        quit.quit();
    };
    runner(std::move(task), loop, done, error, result);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
