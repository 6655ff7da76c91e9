#pragma once

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace CapturedLog {

inline QStringList* lines = nullptr;

inline void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (lines)
        lines->append(message);
}

// Every log line written while the action runs, whatever its category.
template <typename Action> QStringList during(Action action)
{
    QStringList captured;
    lines = &captured;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        lines = nullptr;
    });
    action();
    return captured;
}

} // namespace CapturedLog
