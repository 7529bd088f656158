#pragma once

#include <QCoroTask>
#include <QString>

// Starts `task` without waiting for it. Its failure is told to the user
// through the Notifier, with `what` ("The catalogue download") before the
// failure's own sentence; nothing ends only in the log.
void startDetached(QCoro::Task<> task, const QString &what);
