#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>

// Runs `check` where the file at `path` cannot be read, and returns its
// result. The tests usually run as root, who reads every file, so then the
// check runs in a child process that has dropped to "nobody"; the folder is
// opened to everybody so that only the code under test can keep the file.
inline int whereUnreadable(const QString &dir, const QString &path, int (*check)(const QString &))
{
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (getuid() != 0)
        return check(path);
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(90);
        _exit(check(path));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}
