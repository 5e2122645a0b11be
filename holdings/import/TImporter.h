#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/TDataSet.h"
#include "holdings/import/TSourceTable.h"

class TDatabase;
class TSqlSet;

// One field an import can fill: the staging set's field name and its grid caption, which is the
// name the operator maps a source column to. Code and name are required.
struct TImportTarget {
    QString Table;  // the table the saves write it to
    QString Name;
    QString Caption;
    TFieldKind Kind = TFieldKind::Text;
    int Size = 0;  // largest number of characters of a text (0: unbounded)
    bool Required = false;
};

// One problem of one row: an error keeps the import from being committed until the row is
// fixed or deleted; a warning is shown and the operator decides.
struct TImportProblem {
    int Row = 0;  // the row number in the source file
    QString Column;
    QString Value;
    QString Reason;
    bool Error = true;
};

// How long work reports: the share done (0..1); false asks it to stop.
using TImportProgress = std::function<bool(double done)>;

// The source rows converted to the targets' types, ready to be staged.
struct TConvertedRows {
    std::vector<int> SourceRows;
    std::vector<QVariantList> Values;  // one value per target, in target order
    std::vector<TImportProblem> Problems;
};

// What the reader, book and journal imports share: the target fields of the kind's set, the
// staging rows (the kind's set with no stored rows, plus the source row number), the conversion
// of cells, the row checks and the commit of all rows in one transaction through the kind's save.
// Knows no widgets; the wizard (TDataImportFrm) drives it. Convert, Check and Commit may run on
// another thread than the one owning the staging rows, as long as nothing else touches them.
class TImporter {
public:
    virtual ~TImporter();

    // The kind, for captions: "读者资料", "图书资料", "期刊资料".
    virtual QString Title() const = 0;
    const std::vector<TImportTarget>& TargetFields() const { return targets_; }
    // The staging rows (the review grid shows and edits them).
    TDataSet* Staging() const;
    TSqlSet* StagingSet() const { return staging_.get(); }
    // The field of the staging rows that holds each row's number in the source file.
    static const QString kSourceRow;

    // For each target, the source column whose title equals its caption (-1: none).
    std::vector<int> DefaultMapping(const QStringList& titles) const;

    // Converts the sheet's rows for the mapping (per target the source column, -1 none): blank
    // rows are skipped; a value that does not read, or text cut to its field's width, gives a
    // warning. Returns false when stopped through progress.
    bool Convert(const TSourceSheet& sheet, const std::vector<int>& mapping, TConvertedRows* out,
                 const TImportProgress& progress = {}) const;
    // Empties the staging rows and stages the converted rows (on the staging rows' thread).
    void Stage(TConvertedRows rows);
    void EmptyStaging();

    // Checks every staging row as it now is (the operator may have edited or deleted rows):
    // required values, codes already stored or repeated in the rows, kinds and class marks that
    // do not exist, check digits, lost identity numbers, and the conversion problems of cells
    // still holding what was staged. Sorted by row.
    std::vector<TImportProblem> Check(TDatabase& db, const TImportProgress& progress = {});

    // Names of reader kinds the rows use that do not exist (found by the last Check).
    virtual QStringList MissingKinds() const { return {}; }
    // Commit creates the missing kinds (with the default limits) instead of leaving the rows
    // without a kind.
    void SetCreateMissingKinds(bool on) { createMissingKinds_ = on; }

    // Reads the staging rows into records (on the staging rows' thread), then CommitImport saves
    // them in one transaction (on any thread). On failure nothing is written and message names
    // the row and the reason. Each save is the kind's own save.
    void PrepareCommit();
    bool CommitImport(TDatabase& db, QString* message, const TImportProgress& progress = {});
    // The records written by the last successful commit.
    int CommittedCount() const { return committed_; }

    // One value as the field of the target takes it; a problem's reason when it does not read
    // (the value is then null) or was cut. Whole numbers become text without ".0".
    static QVariant ConvertValue(const TImportTarget& target, const QVariant& value, QString* problem,
                                 bool* error);

protected:
    TImporter(std::unique_ptr<TSqlSet> staging, const QString& table, const QStringList& targetNames);

    bool createMissingKinds_ = false;

    // Kind-specific checks: load look-ups once, then check each row (view row of the staging
    // rows, its source row number).
    virtual void prepareCheck(TDatabase& db) = 0;
    virtual void checkRow(int row, int sourceRow, std::vector<TImportProblem>& problems) = 0;
    // The text of a staging cell.
    QString text(int row, const QString& field) const;
    QVariant value(int row, const QString& field) const;
    // The codes stored in the kind's table (folded to lower case), for the duplicate check.
    static QSet<QString> storedCodes(TDatabase& db, const QString& table);

    // Commit parts: read the records, the work before the first save (creating kinds), and the
    // saves of the records from..from + count - 1. A save that fails, returning false or raising,
    // sets *failed to the record's index and may say why.
    virtual void readRecords() = 0;
    virtual int recordCount() const = 0;
    virtual void beforeSaves(TDatabase& db) { Q_UNUSED(db); }
    virtual bool saveRecords(TDatabase& db, int from, int count, int* failed, QString* why) = 0;
    std::vector<int> recordRows_;

private:
    std::unique_ptr<TSqlSet> staging_;
    std::vector<TImportTarget> targets_;
    std::vector<int> fieldIndex_;  // staging field index of each target
    int sourceRowIndex_ = -1;
    // Conversion problems by source row, kept while the cell still holds the staged value.
    struct TStagedProblem {
        TImportProblem problem;
        int field;
        QVariant staged;
    };
    std::vector<TStagedProblem> stagedProblems_;
    int committed_ = 0;
};
