#pragma once

#include <QObject>

// Tells a caller waiting on a print job that the job has ended.
class JobEnd : public QObject
{
    Q_OBJECT
signals:
    void ended();
};
