#pragma once

#include <QString>

// Starts a command line as a process of its own, without a shell: the line is split into the program and its
// arguments by the usual quoting rules. False when the line is empty or the program cannot be started.
bool startDetachedCommand(const QString& commandLine);
