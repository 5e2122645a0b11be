#pragma once

#include <QHash>

#include "holdings/import/TImporter.h"
#include "holdings/items/RBook.h"
#include "holdings/items/RJournal.h"

// The one import of books and journals (TBookImporter, TJournalImporter): the class mark in the
// sheet finds its catalogue node (the first with that mark), the ISBN or ISSN is checked, and each
// rows are written through the set's batch save, so that the search keys and initials are there
// at once.
template <class R>
class THoldingImporter : public TImporter {
public:
    THoldingImporter();
    ~THoldingImporter() override;
    QString Title() const override;

protected:
    void prepareCheck(TDatabase& db) override;
    void checkRow(int row, int sourceRow, std::vector<TImportProblem>& problems) override;
    void readRecords() override;
    int recordCount() const override { return int(records_.size()); }
    void beforeSaves(TDatabase& db) override;
    bool saveRecords(TDatabase& db, int from, int count, int* failed, QString* why) override;

private:
    QHash<QString, int> nodes_;  // node ids by class mark, folded to upper case
    QSet<QString> storedCodes_;
    QHash<QString, int> fileCodes_;
    std::vector<R> records_;
};

class TBookImporter : public THoldingImporter<RBook> {};
class TJournalImporter : public THoldingImporter<RJournal> {};
