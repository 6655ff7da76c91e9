#include "store/Dialect.h"

#include "base/platform/DateFormats.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {
struct Rewrite {
    QLatin1String jet;
    QLatin1String sqlite;
};

// "ID Counter Primary Key" would leave every ID NULL in SQLite: it is not a rowid alias there.
constexpr Rewrite rewrites[] = {
    {QLatin1String("ID Counter Primary Key"), QLatin1String("ID INTEGER PRIMARY KEY AUTOINCREMENT")},
    {QLatin1String("delete * from"), QLatin1String("delete from")},
};

QDate storedDateOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return DateFormats::parseStoredDate(QString::fromUtf8(text));
}

template <int (QDate::*part)() const> void datePartFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const QDate date = storedDateOf(arguments[0]);
    if (date.isValid())
        sqlite3_result_int(context, (date.*part)());
    else
        sqlite3_result_null(context);
}

struct DateFunction {
    const char* name;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

constexpr DateFunction dateFunctions[] = {
    {"year", &datePartFunction<&QDate::year>},
    {"month", &datePartFunction<&QDate::month>},
    {"day", &datePartFunction<&QDate::day>},
};

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}
} // namespace

QString toSqliteDialect(const QString& statement)
{
    QString result = statement;
    for (const Rewrite& rewrite : rewrites)
        result.replace(rewrite.jet, rewrite.sqlite, Qt::CaseInsensitive);
    return result;
}

bool registerDateFunctions(const QSqlDatabase& db)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return false;
    for (const DateFunction& dateFunction : dateFunctions) {
        const int rc = sqlite3_create_function_v2(handle, dateFunction.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, dateFunction.function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}
