#include "store/BriefingMaterial.h"

#include "store/RowReading.h"
#include "store/Statement.h"

using namespace Qt::StringLiterals;
using namespace RowReading;

BriefingMaterial::BriefingMaterial(ResultsDatabase& database)
    : m_database(database)
{}

void BriefingMaterial::insertBriefingItem(const BriefingItem& item)
{
    m_database.exec(u"insert into jbzl(标题,所在网站,链接,发现时间,发现日期) values(:pk1,:pk2,:pk3,:pk4,:pk5)"_s,
                    {item.title, item.site, item.link, item.foundTime, item.foundDate});
}

QList<StoredBriefingItem> BriefingMaterial::briefingItems()
{
    return readRows<StoredBriefingItem>(
        runStatement(m_database.connection(), u"select * from jbzl order by 发现日期 desc,发现时间 desc"_s),
        [](const QSqlQuery& query) {
            return StoredBriefingItem{query.value(u"ID"_s).toLongLong(),
                                      {trimmed(query, u"标题"_s), trimmed(query, u"所在网站"_s),
                                       trimmed(query, u"链接"_s), text(query, u"发现时间"_s),
                                       DateFormats::parseStoredDate(text(query, u"发现日期"_s))}};
        });
}

bool BriefingMaterial::deleteBriefingItemById(qint64 id)
{
    return runStatement(m_database.connection(), u"delete * from jbzl where ID=:pk1"_s, {id}).numRowsAffected() > 0;
}
