#pragma once

#include <QString>
#include <stdexcept>

// The error every database and dataset failure raises. A failed statement keeps the provider's
// text and the SQL apart (ProviderText(), Sql()); message() is what the operator sees: the
// provider's text, then "\r\n" and the SQL when there is one.
class TDbError : public std::runtime_error {
public:
    enum class Kind {
        Statement,      // the engine refused a statement
        DuplicateKey,   // a row with the same primary or unique key exists already
        Connection,     // no connection, or the connection was lost
        DataSetClosed,  // a closed dataset was asked for rows
        Field,          // an unknown field, or a value that does not fit its field
        Expression,     // a local filter or sort text that cannot be applied
        Schema,         // the database does not have the system's tables
        Backup          // a backup could not be written, read or restored
    };

    TDbError(Kind kind, const QString& message) : TDbError(kind, message, QString()) {}
    TDbError(Kind kind, const QString& providerText, const QString& sql)
        : std::runtime_error(join(providerText, sql).toStdString()),
          kind_(kind),
          providerText_(providerText),
          sql_(sql),
          message_(join(providerText, sql)) {}

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    // The engine's own words (or ours, for a fault found before the engine saw the statement).
    const QString& ProviderText() const { return providerText_; }
    // The statement that failed; empty when the error is not about a statement.
    const QString& Sql() const { return sql_; }

private:
    static QString join(const QString& providerText, const QString& sql) {
        return sql.isEmpty() ? providerText : providerText + QStringLiteral("\r\n") + sql;
    }
    Kind kind_;
    QString providerText_;
    QString sql_;
    QString message_;
};
