#pragma once

#include <QHash>
#include <QStringList>

#include "holdings/import/TImporter.h"
#include "holdings/readers/RReader.h"

// The import of readers: the kind named in the sheet is looked up by name (or created at the
// commit when the operator chose so), the initials come from the name when the sheet has none,
// and a deposit is written as a top-up, so the deposit equals the reader's top-ups.
class TReaderImporter : public TImporter {
public:
    TReaderImporter();
    ~TReaderImporter() override;
    QString Title() const override { return QStringLiteral("读者资料"); }
    QStringList MissingKinds() const override { return missingKinds_; }

protected:
    void prepareCheck(TDatabase& db) override;
    void checkRow(int row, int sourceRow, std::vector<TImportProblem>& problems) override;
    void readRecords() override;
    int recordCount() const override { return int(records_.size()); }
    void beforeSaves(TDatabase& db) override;
    bool saveRecords(TDatabase& db, int from, int count, int* failed, QString* why) override;

private:
    bool saveRecord(TDatabase& db, int i, QString* why);
    QHash<QString, int> kinds_;  // kind ids by name, folded to lower case
    QSet<QString> storedCodes_;
    QHash<QString, int> fileCodes_;  // first source row of each code
    QStringList missingKinds_;
    std::vector<RReader> records_;
};
