#pragma once

#include <QString>
#include <QStringList>

// A save through QSaveFile that is killed (SIGKILL, a power cut) after it has written the new content, and before it
// renamed it over the old file, leaves that content beside the file under its temporary name: the file's name, a
// dot and six ASCII letters (QTemporaryFile's "XXXXXX"). Nothing else ever removes it.
namespace SaveLeftovers {
// True when name is such a temporary name of savedName; both are names without folders.
bool isLeftoverOf(const QString& name, const QString& savedName);
// Removes the leftovers of these files (paths) from their folders, with a log line for each. Call it only while no
// other process can be saving them.
void remove(const QStringList& savedFiles);
} // namespace SaveLeftovers
