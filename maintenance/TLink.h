#pragma once

#include <QList>
#include <QString>

#include "core/TRecordSet.h"

class TDatabase;

// One operator-defined tool of the tools menu (table link): a web link (lpFile "IEXPLORE.EXE",
// the address in lpParameters) or a document or program with its parameters.
class TLink {
public:
    static const QString kWebLink;  // "IEXPLORE.EXE"

    int Id = -1;  // -1: not stored yet
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;

    bool IsWebLink() const { return lpFile == kWebLink; }

    // Each returns true when exactly one row was found or affected; statement errors raise TDbError.
    bool Load(TDatabase& db, int id);
    bool Insert(TDatabase& db);
    bool Update(TDatabase& db);
    bool Delete(TDatabase& db);
    // Tools start programs, so those that came with a restored backup file wait, left out of the
    // tools menu, until an administrator confirms them in the tools settings.
    static void HoldAll(TDatabase& db);
    static QList<int> Held(TDatabase& db);
    static void ReleaseAll(TDatabase& db);

    // Opens the tool: a web address in the browser, a program started with its parameters, a
    // document with the desktop's program for it. False when it could not be started.
    bool Run() const;
};

// The tools in Id order: Id (hidden), Title "标题", lpFile "文件", lpParameters "参数", Note "说明".
class TLinkSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TLinkSet(QObject* owner = nullptr);
    int Open();
};
