#pragma once

#include <QString>
#include <optional>

class ResultsDatabase;

// The SMS phone (table sj) and the run parameter (table run): one row each. On the store's connection, on the UI
// thread; every method throws DatabaseError when a statement fails.
class StoredParameters final {
public:
    explicit StoredParameters(ResultsDatabase& database);

    // 参数 of the first run row := parameter, adding the row when the table is empty.
    void storeRunParameter(const QString& parameter);
    std::optional<QString> firstRunParameter(); // "select * from run"
    std::optional<QString> smsPhone();          // 手机号码 of the first sj row, untrimmed
    // The one sj row gets the number; it is added when the table is empty.
    void storeSmsPhone(const QString& phone);

private:
    ResultsDatabase& m_database;
};
