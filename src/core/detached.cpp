/*
 * Awaits the task inside a wrapper coroutine that turns an exception into a notification.
 */
#include "detached.h"

#include "i18n.h"
#include "notifier.h"
#include "user_error.h"

void startDetached(QCoro::Task<> task, const QString &what)
{
    // Task and label are parameters, not captures: the coroutine keeps its parameters, while this
    // temporary lambda is gone after the call.
    [](QCoro::Task<> inner, QString label) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            Notifier::instance().notify(t("{} failed: {}", { label, userMessage(std::current_exception()) }));
        }
    }(std::move(task), what);
}
