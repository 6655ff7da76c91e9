/*
 * Finds and deletes temporary files that an interrupted QSaveFile left beside saved files. remove
 * groups the saved paths by folder and lists each folder once. It deletes every plain or hidden
 * file in it, symbolic links excluded, that isLeftoverOf matches against any saved name from that
 * folder.
 */
#include "base/platform/SaveLeftovers.h"

#include "base/log/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <algorithm>

namespace {
constexpr qsizetype randomLetters = 6;

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

bool SaveLeftovers::isLeftoverOf(const QString& name, const QString& savedName)
{
    // For savedName "a.xlsx" a leftover has exactly 13 characters: the name, a dot, then six
    // letters, as in "a.xlsx.AbCdEf".
    if (savedName.isEmpty() || name.size() != savedName.size() + 1 + randomLetters || !name.startsWith(savedName) ||
        name.at(savedName.size()) != u'.')
        return false;
    // Digits or any other character among the last six rule the name out.
    const QStringView letters = QStringView(name).last(randomLetters);
    return std::all_of(letters.begin(), letters.end(), isAsciiLetter);
}

void SaveLeftovers::remove(const QStringList& savedFiles)
{
    QMultiHash<QString, QString> namesByFolder;
    for (const QString& file : savedFiles) {
        const QFileInfo info(file);
        // Saved files in one folder share a key, so that folder is listed only once.
        namesByFolder.insert(info.absolutePath(), info.fileName());
    }
    for (const QString& folder : namesByFolder.uniqueKeys()) {
        const QStringList savedNames = namesByFolder.values(folder);
        const QDir dir(folder);
        // Hidden files are included, because the leftover of a saved dot-file begins with a dot
        // too.
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            if (std::none_of(savedNames.begin(), savedNames.end(),
                             [&name](const QString& savedName) { return isLeftoverOf(name, savedName); }))
                continue;
            QFile leftover(dir.filePath(name));
            if (leftover.remove())
                qCInfo(lcApp) << "removed" << leftover.fileName() << "left by a save that was killed";
            else
                qCWarning(lcApp) << "cannot remove" << leftover.fileName()
                                 << "left by a save that was killed:" << leftover.errorString();
        }
    }
}
