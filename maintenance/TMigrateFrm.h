#pragma once

#include "widgets/TADlgFrm.h"

class QLabel;
class QProgressBar;
class QSpinBox;
class TDatabase;
class TzxEdit;

// "迁移到服务器": the server's connection data; OK copies the file database there with a
// progress bar, checks it, marks the file as moved and switches cfg.ini to the server.
class TMigrateFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TMigrateFrm(TDatabase& source, QWidget* parent = nullptr);
    // The main menu's "迁移到服务器...": right 10005, then the window for the open database. After a
    // move the program connects to the server at once and closes every window but the main one.
    static void Open();
    QString ConnectionString() const;
    void SetServer(const QString& host, int port, const QString& database, const QString& user,
                   const QString& password);
    QProgressBar* Progress() const { return progress_; }

protected:
    bool CanClose() override;

private:
    TDatabase& source_;
    TzxEdit* edtHost_;
    QSpinBox* spnPort_;
    TzxEdit* edtDb_;
    TzxEdit* edtUser_;
    TzxEdit* edtPw_;
    QProgressBar* progress_;
    QLabel* lblTable_;
};

// The server's connection data the migration window starts with.
struct TMigrationTarget {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

// The connection window's "迁移到服务器...": the file database of the connection string (which
// must exist and hold this system's tables) is moved to the server. True when it was moved and
// cfg.ini now names the server.
bool MigrateFileDatabase(const QString& fileConnectionString, const TMigrationTarget& target,
                         QWidget* parent = nullptr);
