#pragma once

#include <QString>

namespace testsupport {

// A whole database of its own on the throwaway PostgreSQL server, dropped at the end with every
// session still on it: for what a schema of the shared database cannot show (extensions, a
// restore of a whole database, a server database that starts empty).
class ServerDatabase {
public:
    ServerDatabase();
    ~ServerDatabase();
    const QString& Name() const { return name_; }
    const QString& ConnectionString() const { return connectionString_; }

private:
    QString name_;
    QString connectionString_;
};

}  // namespace testsupport
