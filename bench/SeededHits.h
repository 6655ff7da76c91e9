#pragma once

#include "store/ResultsDatabase.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

// A results file whose data table a benchmark fills once for its whole run, in one transaction through one prepared
// statement.
namespace SeededHits {

// The insert of one row of data, its values bound as :pk1 to :pk8 in the column order.
inline QSqlQuery prepareInsert(ResultsDatabase& db)
{
    // The indexes grow with every row: a larger page cache keeps them in memory while the rows go in.
    db.exec(QStringLiteral("PRAGMA cache_size=-262144"));
    QSqlQuery insert(db.connection());
    if (!insert.prepare(
            QStringLiteral("insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) "
                           "values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8)")))
        qFatal("seeding failed: %s", qPrintable(insert.lastError().text()));
    return insert;
}

inline void insertRow(QSqlQuery& insert)
{
    if (!insert.exec())
        qFatal("seeding failed: %s", qPrintable(insert.lastError().text()));
}

// The file of the run, filled by seed the first time it is asked for.
inline QString databasePath(void (*seed)(ResultsDatabase&))
{
    static QTemporaryDir dir;
    static const QString path = [seed] {
        const QString file = QDir(dir.path()).filePath(ResultsDatabase::fileName());
        ResultsDatabase db(QStringLiteral("bench-writer"));
        db.openOrCreate(file);
        seed(db);
        return file;
    }();
    return path;
}

} // namespace SeededHits
