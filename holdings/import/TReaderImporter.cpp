/*
 * Imports readers. prepareCheck loads kind ids by lower-case name along with the stored codes, and
 * checkRow flags codes that are already stored or repeated in the sheet as errors, and unknown
 * kinds as warnings, collecting the missing kind names. readRecords copies the staging rows into
 * RReader records in row order. beforeSaves reloads the kinds and, when asked, creates the missing
 * ones, and saveRecords saves each record, then writes its deposit. fileCodes_ and missingKinds_
 * grow with each checkRow call, so prepareCheck has to run before a pass over the rows.
 */
#include "holdings/import/TReaderImporter.h"

#include "admin/TOperator.h"
#include "core/TDatabase.h"
#include "holdings/common/TPinyin.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderskindSet.h"

TReaderImporter::TReaderImporter()
    : TImporter(std::make_unique<TReaderSet>(), QStringLiteral("readers"),
                {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Ping"),
                 QStringLiteral("Sex"), QStringLiteral("KindName"), QStringLiteral("Tel"),
                 QStringLiteral("Dept"), QStringLiteral("Adddate"), QStringLiteral("Address"),
                 QStringLiteral("IDCode"), QStringLiteral("Notes"), QStringLiteral("Deposit")}) {}

TReaderImporter::~TReaderImporter() = default;

// Names are trimmed and folded to lower case; rows come ordered by Id, so when two kinds share a
// name the lower id is kept.
void TReaderImporter::prepareCheck(TDatabase& db) {
    kinds_.clear();
    TDataSet kinds;
    db.Fetch(QStringLiteral("select Id, Name from readerskind order by Id"), {}, kinds, false);
    for (int i = 0; i < kinds.RecordCount(); ++i) {
        const QString name = kinds.CellValue(i, 1).toString().trimmed().toLower();
        if (!kinds_.contains(name)) kinds_.insert(name, kinds.CellValue(i, 0).toInt());
    }
    storedCodes_ = storedCodes(db, QStringLiteral("readers"));
    // Emptied so one Check's codes and missing kinds do not carry into the next.
    fileCodes_.clear();
    missingKinds_.clear();
}

// Codes are compared in lower case. A stored code is reported before a repeat, and only a code's
// first sheet occurrence is recorded: "R01" on source rows 3 and 7 gives row 7 the error
// "与第3行的读者编号重复".
void TReaderImporter::checkRow(int row, int sourceRow, std::vector<TImportProblem>& problems) {
    const QString code = text(row, QStringLiteral("Code"));
    if (!code.isEmpty()) {
        const QString key = code.toLower();
        if (storedCodes_.contains(key))
            problems.push_back(
                {sourceRow, QStringLiteral("读者编号"), code, QStringLiteral("该读者编号已经存在"), true});
        else if (fileCodes_.contains(key))
            problems.push_back({sourceRow, QStringLiteral("读者编号"), code,
                                QStringLiteral("与第%1行的读者编号重复").arg(fileCodes_.value(key)), true});
        else
            fileCodes_.insert(key, sourceRow);
    }
    const QString kind = text(row, QStringLiteral("KindName"));
    // A missing kind is a warning, not an error; missingKinds_ keeps the first spelling met and
    // drops later ones that differ only in case.
    if (!kind.isEmpty() && !kinds_.contains(kind.toLower())) {
        if (!missingKinds_.contains(kind, Qt::CaseInsensitive)) missingKinds_ << kind;
        problems.push_back({sourceRow, QStringLiteral("读者类别"), kind,
                            QStringLiteral("没有这个读者类别: 导入时可以创建该类别, 否则该读者不设类别"),
                            false});
    }
}

void TReaderImporter::readRecords() {
    records_.clear();
    const int rows = Staging()->RecordCount();
    records_.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        RReader x;
        x.Code = text(r, QStringLiteral("Code"));
        x.Name = text(r, QStringLiteral("Name"));
        x.Ping = text(r, QStringLiteral("Ping"));
        x.Sex = text(r, QStringLiteral("Sex"));
        x.KindName = text(r, QStringLiteral("KindName"));
        x.Tel = text(r, QStringLiteral("Tel"));
        x.Dept = text(r, QStringLiteral("Dept"));
        // Any time of day is dropped: a sheet date becomes midnight of that day.
        const QVariant added = value(r, QStringLiteral("Adddate"));
        // Registered on the day of the import when the sheet gives no date, as a new reader is.
        x.Adddate = added.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0))
                                   : QDateTime(added.toDateTime().date(), QTime(0, 0));
        x.Address = text(r, QStringLiteral("Address"));
        x.IdCode = text(r, QStringLiteral("IDCode"));
        x.Notes = text(r, QStringLiteral("Notes"));
        const QVariant deposit = value(r, QStringLiteral("Deposit"));
        // A null deposit leaves Deposit unset, and saveRecord then writes no top-up.
        if (!deposit.isNull()) x.Deposit = deposit.toDouble();
        records_.push_back(std::move(x));
    }
}

void TReaderImporter::beforeSaves(TDatabase& db) {
    // The kinds as they are now (another workstation may have added one since the check).
    prepareCheck(db);
    // Without the option, rows naming an unknown kind are saved with no kind, as saveRecord clears
    // KindId.
    if (!createMissingKinds_) return;
    for (const RReader& r : records_) {
        if (r.KindName.isEmpty() || kinds_.contains(r.KindName.toLower())) continue;
        RReaderskind kind;
        // The stored name is cut to 30 characters, but the map key is the full name in lower case,
        // so later records naming the same kind find the new id. A kind whose save fails is not
        // added, so the next record naming it tries again.
        kind.Name = r.KindName.left(30);
        if (TReaderskindSet::Save(kind, db)) kinds_.insert(r.KindName.toLower(), kind.Id);
    }
}

bool TReaderImporter::saveRecords(TDatabase& db, int from, int count, int* failed, QString* why) {
    for (int i = from; i < from + count; ++i) {
        *failed = i - from;
        if (!saveRecord(db, i, why)) return false;
    }
    *failed = -1;
    return true;
}

bool TReaderImporter::saveRecord(TDatabase& db, int i, QString* why) {
    RReader& r = records_[size_t(i)];
    // A kind is only set for a non-empty name found in the map; otherwise any earlier KindId is
    // cleared.
    const auto kind = kinds_.constFind(r.KindName.toLower());
    if (kind != kinds_.constEnd() && !r.KindName.isEmpty())
        r.KindId = *kind;
    else
        r.KindId.reset();
    if (r.Ping.isEmpty()) r.Ping = pinyin::HanInitials(r.Name);
    if (!TReaderSet::Save(r, db)) return false;
    // The top-up uses r.Id, so it has to follow the save. Zero or unset deposits write nothing,
    // and the operator id is empty when no operator is logged in.
    if (r.Deposit && *r.Deposit != 0) {
        double balance = 0;
        if (!TReaderSet::TopUp(r.Id, *r.Deposit, QDate::currentDate(),
                               gOperator ? gOperator->LoginId : QString(), &balance, db)) {
            *why = QStringLiteral("押金写入失败");
            return false;
        }
    }
    return true;
}
