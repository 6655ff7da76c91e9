#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a page under tests/fixtures (GBK pages are kept as bytes).
inline QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VESTREL_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
