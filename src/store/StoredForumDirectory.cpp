/*
 * Keeps the forum directory in three tables: city names (city), category names (cityleibie) and
 * forums with name, address, province and category (citybase). Writes go through the store's exec
 * and reads through runStatement and readRows, each read value trimmed and rows taken in ID order.
 * replaceForumDirectory runs the clearing and all inserts in one transaction, and
 * directoryForumNames matches its city argument against the 省份 column.
 */
#include "store/StoredForumDirectory.h"

#include "store/RowReading.h"
#include "store/ScopedTransaction.h"
#include "store/Statement.h"

using namespace Qt::StringLiterals;
using namespace RowReading;

StoredForumDirectory::StoredForumDirectory(ResultsDatabase& database)
    : m_database(database)
{}

void StoredForumDirectory::insertCity(const QString& city)
{
    // No lookup comes before the insert, so whether a repeated city name is refused rests on the
    // table alone.
    m_database.exec(u"insert into city(城市) values(:pk1)"_s, {city});
}

void StoredForumDirectory::insertForumCategory(const QString& category)
{
    m_database.exec(u"insert into cityleibie(类别) values(:pk1)"_s, {category});
}

void StoredForumDirectory::insertDirectoryForum(const DirectoryForum& forum)
{
    m_database.exec(u"insert into citybase(名称,网址,省份,类别) values(:pk1,:pk2,:pk3,:pk4)"_s,
                    {forum.name, forum.address, forum.province, forum.category});
}

QStringList StoredForumDirectory::cities()
{
    return readRows<QString>(runStatement(m_database.connection(), u"select * from city order by ID"_s),
                             [](const QSqlQuery& query) { return trimmed(query, u"城市"_s); });
}

QStringList StoredForumDirectory::forumCategories()
{
    return readRows<QString>(runStatement(m_database.connection(), u"select * from cityleibie order by ID"_s),
                             [](const QSqlQuery& query) { return trimmed(query, u"类别"_s); });
}

// The city argument is bound to 省份, so a forum is listed under a city only when its stored
// province text equals that city exactly.
QStringList StoredForumDirectory::directoryForumNames(const QString& city, const QString& category)
{
    return readRows<QString>(runStatement(m_database.connection(),
                                          u"select * from citybase where 省份=:pk1 and 类别=:pk2 order by ID"_s,
                                          {city, category}),
                             [](const QSqlQuery& query) { return trimmed(query, u"名称"_s); });
}

// When several rows share the name, the one with the lowest ID is returned, each of its four
// fields trimmed.
std::optional<DirectoryForum> StoredForumDirectory::findDirectoryForum(const QString& name)
{
    QSqlQuery query =
        runStatement(m_database.connection(), u"select * from citybase where 名称=:pk1 order by ID"_s, {name});
    if (!query.next())
        return std::nullopt;
    return DirectoryForum{trimmed(query, u"名称"_s), trimmed(query, u"网址"_s), trimmed(query, u"省份"_s),
                          trimmed(query, u"类别"_s)};
}

void StoredForumDirectory::clearForumDirectory()
{
    m_database.exec(u"delete * from city"_s);
    m_database.exec(u"delete * from cityleibie"_s);
    m_database.exec(u"delete * from citybase"_s);
}

void StoredForumDirectory::replaceForumDirectory(const QStringList& cities, const QStringList& categories,
                                                 const QList<DirectoryForum>& forums)
{
    // clearForumDirectory runs inside this transaction as well, so a failing insert undoes the
    // emptying along with the earlier inserts.
    ScopedTransaction transaction(m_database.connection());
    clearForumDirectory();
    for (const QString& city : cities)
        insertCity(city);
    for (const QString& category : categories)
        insertForumCategory(category);
    for (const DirectoryForum& forum : forums)
        insertDirectoryForum(forum);
    // Reached only after every insert has returned without throwing.
    transaction.commit();
}
