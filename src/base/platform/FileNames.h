#pragma once

#include <QString>
#include <QStringView>

namespace FileNames {
// A proposed file name made from outside text such as a crawled title: characters a file name cannot hold
// become "-", leading dots and blanks go (no hidden file, no ".."), and the name fits the file system's limit.
QString safeFileName(QStringView text);
// The chosen name with the suffix (".html", ".xlsx"), unless it already ends with it.
QString withSuffix(const QString& chosen, QStringView suffix);
} // namespace FileNames
