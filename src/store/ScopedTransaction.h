#pragma once

#include <QSqlDatabase>

// A transaction on one connection that is rolled back unless committed: work of several statements is stored
// whole or not at all, whichever way the scope is left.
class ScopedTransaction final {
public:
    // Throws DatabaseError when the transaction cannot begin.
    explicit ScopedTransaction(QSqlDatabase db);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // Throws DatabaseError when the commit fails; the destructor then rolls back.
    void commit();

private:
    QSqlDatabase m_db;
    bool m_committed = false;
};
