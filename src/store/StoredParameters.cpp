/*
 * Keeps two single-row settings: the run parameter in table run and the SMS phone in table sj.
 * Each store method reads first and then updates or inserts, depending on whether a row was found.
 * firstRunParameter trims blanks from the value; smsPhone returns the value as stored.
 */
#include "store/StoredParameters.h"

#include "store/RowReading.h"
#include "store/Statement.h"

using namespace Qt::StringLiterals;
using namespace RowReading;

StoredParameters::StoredParameters(ResultsDatabase& database)
    : m_database(database)
{}

std::optional<QString> StoredParameters::firstRunParameter()
{
    const std::optional<QString> parameter =
        firstValue(runStatement(m_database.connection(), u"select * from run order by ID"_s), u"参数"_s);
    if (!parameter)
        return std::nullopt;
    return Text::trimBlanks(*parameter);
}

void StoredParameters::storeRunParameter(const QString& parameter)
{
    // The update targets the row with the lowest ID, so only the first row changes even when run
    // holds several.
    if (firstRunParameter())
        m_database.exec(u"update run set 参数=:pk1 where ID=(select min(ID) from run)"_s, {parameter});
    else
        m_database.exec(u"insert into run(参数) values(:pk1)"_s, {parameter});
}

std::optional<QString> StoredParameters::smsPhone()
{
    return firstValue(runStatement(m_database.connection(), u"select * from sj order by ID"_s), u"手机号码"_s);
}

void StoredParameters::storeSmsPhone(const QString& phone)
{
    // This update has no WHERE clause, so every row of sj gets the number.
    if (smsPhone())
        m_database.exec(u"update sj set 手机号码=:pk1"_s, {phone});
    else
        m_database.exec(u"insert into sj(手机号码) values(:pk1)"_s, {phone});
}
