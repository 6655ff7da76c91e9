#include "store/ScopedTransaction.h"

#include "base/log/LogCategories.h"
#include "store/ResultsDatabase.h"
#include "store/StoreEngine.h"

#include <QSqlError>

namespace {
DatabaseError transactionError(const char* step, const QSqlError& error)
{
    qCWarning(lcStore) << step << "failed:" << error.text();
    return DatabaseError(std::string(step) + " failed: " + error.text().toStdString());
}
} // namespace

ScopedTransaction::ScopedTransaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    // PostgreSQL only warns at a begin inside a transaction, and this scope's rollback would then end the outer one.
    if (transactionOpen(m_db))
        throw DatabaseError("begin transaction failed: a transaction is open on the connection already");
    if (!m_db.transaction())
        throw transactionError("begin transaction", m_db.lastError());
}

ScopedTransaction::~ScopedTransaction()
{
    if (m_committed)
        return;
    // Nothing can be thrown from here: a rollback that fails is only logged, and either engine ends the
    // transaction when the connection closes.
    if (!m_db.rollback())
        qCWarning(lcStore) << "rollback failed:" << m_db.lastError().text();
}

void ScopedTransaction::commit()
{
    if (!m_db.commit())
        throw transactionError("commit", m_db.lastError());
    m_committed = true;
}
