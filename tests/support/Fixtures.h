#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

// VESTREL_FIXTURES and VESTREL_PROGRAM are relative to the test's own directory, so that a test compiles to the same
// object in every checkout and the compiler cache serves clones in other folders.
inline QString besideTest(const char* relativePath)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(relativePath));
}

// The program built beside the tests.
inline QString programPath()
{
    return besideTest(VESTREL_PROGRAM);
}

// The bytes of a page under tests/fixtures (GBK pages are kept as bytes).
inline QByteArray fixture(const char* name)
{
    QFile file(besideTest(VESTREL_FIXTURES) + u'/' + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the file whole; false when it cannot.
inline bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
