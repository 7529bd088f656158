#pragma once

#include <QString>

// Making a written file survive a power cut before it is relied on.
namespace DurableFile
{

// Flushes the file's data to the disk; false when the system refuses.
bool sync(const QString &path);
// Replaces `target` by `source` in one step (both in the same folder), then
// flushes the folder, so that after a crash the target is whole: old or new.
bool replace(const QString &source, const QString &target);

// Gives `path`'s file a second name (a hard link, or a flushed copy where
// the file system has none); false when neither can be made.
bool keepAside(const QString &path, const QString &asideName);

} // namespace DurableFile
