#pragma once

#include <QList>
#include <QString>
#include <utility>

// The "key=value;" connection strings: the one reader and the one writer. Keys are matched
// without regard to case. A value holding ";", "=", a quote or surrounding spaces is written in
// double quotes with each double quote doubled, so any password or path comes back as it was;
// a value in single quotes reads the same way. Strings written before values were quoted read as
// they always did: an unquoted value is the text up to the next ";" (or the end), trimmed.
class TConnectionString {
public:
    TConnectionString() = default;
    explicit TConnectionString(const QString& text);

    // The value of a key; empty when the key is missing.
    QString Value(const QString& key) const;
    bool Has(const QString& key) const;
    // Replaces the key's value, or appends the key when it is missing.
    TConnectionString& Set(const QString& key, const QString& value);
    // "Key=value;" for every entry in order, each value quoted where it needs it.
    QString Text() const;

    static QString Value(const QString& text, const QString& key);
    // A value as it is written into a connection string.
    static QString Quote(const QString& value);

private:
    QList<std::pair<QString, QString>> entries_;
};

// True for the provider of the embedded file engine, "SQLite" in any case; any other provider
// is the server engine.
bool IsSqliteProvider(const QString& provider);
