#pragma once

#include <QString>

#include "admin/ROperator.h"
#include "core/TDatabase.h"

// The right numbers that windows and grid commands check.
enum TRight : int {
    rtClearData = 100,
    rtCatalog = 1001,
    rtCompany = 10000,
    rtPrint = 10002,
    rtPrintDesign = 10003,
    rtExport = 10004,
    rtBackup = 10005,
    rtSaveLayout = 10006,
    rtToolsMenu = 10007,
    rtColumnChoice = 10008,
    rtOperators = 100001
};

// One operator: the logged-in one is gOperator. Password holds the stored hash.
class TOperator : public ROperator {
public:
    // True when Rights holds ",number," or the operator is "sa".
    bool HasRight(int number) const;
    // HasRight; when false shows "对不起,您没有该功能的操作权限,请与管理员联系(%d)." and, when stop
    // is set, abandons the action silently (raises TAbort).
    bool CheckRight(int number, bool stop = true) const;

    // Builds the rights text from numbers, in the given order.
    static QString RightsText(const QList<int>& numbers);

    // Reads the operator row of the login name; true when exactly one row matched. Otherwise the
    // fields stay as they were.
    bool LoadOperator(const QString& loginId, TDatabase& db);
    // True when an operator is loaded and the password matches its stored one.
    bool CheckPassword(const QString& password) const;
    // Stores the new password (hashed) for this operator and keeps the hash in Password.
    void SetPassword(const QString& password, TDatabase& db);

    // The desktop layout text of an operator (column Menus).
    static QString LoadMenus(const QString& loginId, TDatabase& db);
    static void SaveMenus(const QString& loginId, const QString& menus, TDatabase& db);
    // The login names of every operator but "sa", one a line, in the order the database returns.
    static QString LoginNames(TDatabase& db);
};

extern TOperator* gOperator;

// The one rights check every opener, grid command and print command uses: true when the
// logged-in operator holds the right. Otherwise shows "对不起,您没有该功能的操作权限,请与管理员联系(%d)."
// and, when stop is set, abandons the action silently (raises TAbort). With nobody logged in
// every right is refused the same way.
bool CheckRight(int number, bool stop = true);
// The same test without a message (nobody logged in holds no right).
bool HasRight(int number);
