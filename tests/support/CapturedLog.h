#pragma once

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace CapturedLog {

inline QStringList* lines = nullptr;
inline const char* onlyCategory = nullptr; // warnings of this category alone, when set

inline void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!lines)
        return;
    if (onlyCategory && (type != QtWarningMsg || qstrcmp(context.category, onlyCategory) != 0))
        return;
    lines->append(message);
}

// Every log line written while the action runs, whatever its category; with a category, its warnings only.
template <typename Action> QStringList during(Action action, const char* category = nullptr)
{
    QStringList captured;
    lines = &captured;
    onlyCategory = category;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        lines = nullptr;
        onlyCategory = nullptr;
    });
    action();
    return captured;
}

} // namespace CapturedLog
