/*
 * Turns the rows of a source sheet into typed values for the target fields, stages them in an
 * in-memory data set with their source row numbers, checks them and commits them. The calls come
 * in this order: Convert, then Stage, then Check as often as the review grid is edited, then
 * PrepareCommit and CommitImport. Problems found while converting are remembered together with the
 * value staged. Check repeats such a problem only while its cell keeps that value. Subclasses
 * supply the kind-specific work through prepareCheck, checkRow, readRecords, recordCount,
 * beforeSaves and saveRecords.
 */
#include "holdings/import/TImporter.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TInputRules.h"
#include "core/TSqlSet.h"

// Names the extra integer field of the staging set that holds each row's number in the source
// file. Problems and save failures use it to name the row the user sees.
const QString TImporter::kSourceRow = QStringLiteral("SourceRow");

namespace {

// A long text keeps its line breaks and tabs; other control characters go.
QString cleanMemo(QString s) {
    // A carriage return is a control character too, so a CRLF line break ends up as a bare LF.
    s.removeIf([](QChar c) { return c != u'\n' && c != u'\t' && c.category() == QChar::Other_Control; });
    return s.trimmed();
}

QString numberText(double d) {
    // Whole values below 1e15 in magnitude print without a fraction, so 12.0 gives 12. Others use
    // up to 15 significant digits, so 0.1 gives 0.1.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString cellText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
            return numberText(v.toDouble());
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
        default:
            return v.toString();
    }
}

QDate dateOfText(const QString& text) {
    // Accepts year, month and day separated by -, /, . or the year and month signs, with an
    // optional 日 and anything after a space or T. Both 2024/9/1 and 2024年9月1日 give 1 September
    // 2024. Impossible parts such as month 13 give an invalid date.
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T].*)?$"));
    const auto m = parts.match(text);
    if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const auto c = compact.match(text);
    if (c.hasMatch()) return QDate(c.captured(1).toInt(), c.captured(2).toInt(), c.captured(3).toInt());
    return QDate();
}

}  // namespace

TImporter::TImporter(std::unique_ptr<TSqlSet> staging, const QString& table, const QStringList& targetNames)
    : staging_(std::move(staging)) {
    TDataSet* ds = staging_->DataSet();
    for (const QString& name : targetNames) {
        TField* f = ds->FieldByName(name);
        TImportTarget t;
        t.Table = table;
        t.Name = f->FieldName();
        t.Caption = f->Caption();
        t.Kind = f->Kind();
        // Text fields with no declared size get size 50; other kinds get 0.
        t.Size = f->Kind() == TFieldKind::Text ? (f->Size > 0 ? f->Size : 50) : 0;
        // Only Code and Name are required, and Check reports them when empty.
        t.Required = name == u"Code" || name == u"Name";
        targets_.push_back(t);
        // fieldIndex_ runs parallel to targets_ and gives each target's column in the staging set.
        fieldIndex_.push_back(f->Index());
    }
    // The source-row field is added after every target, and the data set is created only once all
    // fields are in place.
    sourceRowIndex_ = staging_->AddField(TFieldKind::Integer, kSourceRow, -1, false)->Index();
    ds->CreateDataSet();
}

TImporter::~TImporter() = default;

TDataSet* TImporter::Staging() const {
    return staging_->DataSet();
}

std::vector<int> TImporter::DefaultMapping(const QStringList& titles) const {
    // Each target's caption is matched exactly against the titles. Where no title matches, indexOf
    // gives -1, which Convert treats as an unmapped target.
    std::vector<int> mapping;
    for (const TImportTarget& t : targets_)
        mapping.push_back(int(titles.indexOf(t.Caption)));
    return mapping;
}

QVariant TImporter::ConvertValue(const TImportTarget& target, const QVariant& value, QString* problem,
                                 bool* error) {
    problem->clear();
    *error = false;
    // A missing or null cell gives null with no problem, whatever the target kind.
    if (!value.isValid() || value.isNull()) return QVariant();
    switch (target.Kind) {
        case TFieldKind::Memo: {
            const QString s = cleanMemo(cellText(value));
            return s.isEmpty() ? QVariant() : QVariant(s);
        }
        case TFieldKind::Text: {
            const QString s = inputrules::Code(cellText(value));
            if (s.isEmpty()) return QVariant();
            // An identity number typed as a number: the sheet kept only 15 significant digits.
            if (target.Name == u"IDCode") {
                static const QRegularExpression sci(QStringLiteral("^\\d(\\.\\d+)?[eE]\\+?\\d+$"));
                // A cell read as a number of 1e14 or more, or text in exponent form such as
                // 1.1E+17, is returned unchanged but flagged through error, so the row is still
                // staged.
                const bool asNumber =
                    value.typeId() == QMetaType::Double && std::fabs(value.toDouble()) >= 1e14;
                if (asNumber || sci.match(s).hasMatch()) {
                    *problem = QStringLiteral(
                        "身份证号被存成了数字, 末尾几位已丢失: 请把源文件该列设为文本格式后重新导入, "
                        "或在此改正");
                    *error = true;
                    return s;
                }
            }
            bool cut = false;
            const QString kept = inputrules::FitWidth(target.Table, target.Name, s, &cut);
            // The problem states the kept length after the text was cut to fit the column.
            if (cut) *problem = QStringLiteral("文字超过%1个字符, 已截断").arg(kept.size());
            return kept;
        }
        case TFieldKind::Integer: {
            double d = 0;
            bool ok = value.typeId() == QMetaType::Double;
            if (ok)
                d = value.toDouble();
            else
                d = inputrules::Code(cellText(value)).toDouble(&ok);
            // Only whole numbers from 0 to 1000000 pass; 3.5, -1 or abc give null with a problem.
            if (!ok || d != std::floor(d) || d < 0 || d > 1000000) {
                *problem = QStringLiteral("不是有效的数量, 导入时留空");
                return QVariant();
            }
            return int(d);
        }
        case TFieldKind::Float: {
            double d = 0;
            bool ok = value.typeId() == QMetaType::Double;
            if (ok) {
                d = value.toDouble();
            } else {
                QString s = inputrules::Code(cellText(value));
                // One leading currency sign or a trailing 元 is removed, then the thousands
                // separators, so ¥1,234.50 reads as 1234.5.
                s.remove(QRegularExpression(QStringLiteral("^(CNY|RMB|￥|¥|\\$)|元$")));
                s.remove(u',');
                d = s.trimmed().toDouble(&ok);
            }
            if (!ok || !std::isfinite(d)) {
                *problem = QStringLiteral("不是有效的金额, 导入时留空");
                return QVariant();
            }
            const inputrules::TAmount amount = inputrules::Price(d, target.Caption);
            if (!amount.Ok()) {
                *problem = amount.error + QStringLiteral(", 导入时留空");
                return QVariant();
            }
            return amount.value;
        }
        case TFieldKind::DateTime: {
            QDate date;
            // A plain number is taken as a spreadsheet serial day count.
            if (value.typeId() == QMetaType::QDate)
                date = value.toDate();
            else if (value.typeId() == QMetaType::QDateTime)
                date = value.toDateTime().date();
            else if (value.typeId() == QMetaType::Double)
                date = sourcefile::FromExcelSerial(value.toDouble()).date();
            else
                date = dateOfText(inputrules::Code(cellText(value)));
            if (!date.isValid()) {
                *problem = QStringLiteral("不是有效的日期, 导入时留空");
                return QVariant();
            }
            const QString outside = inputrules::CheckDate(date, target.Caption);
            if (!outside.isEmpty()) {
                *problem = outside + QStringLiteral(", 导入时留空");
                return QVariant();
            }
            // Stored as the dialogs store dates: the day, at midnight.
            return QDateTime(date, QTime(0, 0));
        }
        default:
            return value;
    }
}

bool TImporter::Convert(const TSourceSheet& sheet, const std::vector<int>& mapping, TConvertedRows* out,
                        const TImportProgress& progress) const {
    *out = TConvertedRows();
    const size_t n = sheet.Rows.size();
    // Faults the reader found in whole rows become problems with no column. Stage can match them
    // to no field, so Check repeats them on every run.
    for (const auto& [row, reason] : sheet.RowFaults)
        out->Problems.push_back({row, QString(), QString(), reason, false});
    for (size_t i = 0; i < n; ++i) {
        // Progress is reported every 1024 rows. On a cancel the method returns false, and out then
        // holds only the rows converted so far.
        if ((i & 1023) == 0 && progress && !progress(double(i) / double(qMax<size_t>(n, 1)))) return false;
        const QVariantList& src = sheet.Rows[i];
        // A row whose cells are all null, invalid or blank text is skipped and gets no entry in
        // SourceRows.
        const bool blank = std::all_of(src.begin(), src.end(), [](const QVariant& v) {
            return v.isNull() || !v.isValid() ||
                   (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
        });
        if (blank) continue;
        const int sourceRow = sheet.RowNumber(i);
        QVariantList values;
        values.reserve(qsizetype(targets_.size()));
        for (size_t t = 0; t < targets_.size(); ++t) {
            // A mapping shorter than the target list leaves the remaining targets unmapped, and
            // unmapped targets stage as null.
            const int column = t < mapping.size() ? mapping[t] : -1;
            if (column < 0) {
                values << QVariant();
                continue;
            }
            const QVariant cell = sheet.Cell(i, column);
            QString problem;
            bool error = false;
            values << ConvertValue(targets_[t], cell, &problem, &error);
            if (!problem.isEmpty()) {
                QString shown = cellText(cell);
                // Only the shown text is cut to 60 characters plus "..."; the converted value is
                // left whole.
                if (shown.size() > 60) shown = shown.left(60) + QStringLiteral("...");
                out->Problems.push_back({sourceRow, targets_[t].Caption, shown, problem, error});
            }
        }
        out->SourceRows.push_back(sourceRow);
        out->Values.push_back(std::move(values));
    }
    if (progress) progress(1.0);
    return true;
}

void TImporter::EmptyStaging() {
    staging_->DataSet()->EmptyDataSet();
    stagedProblems_.clear();
}

void TImporter::Stage(TConvertedRows rows) {
    TDataSet* ds = staging_->DataSet();
    // Staging replaces everything before it, so earlier rows and remembered problems are cleared
    // first.
    EmptyStaging();
    // Controls stay disabled while appending, so views bound to the set are not refreshed for each
    // row.
    ds->DisableControls();
    for (size_t i = 0; i < rows.Values.size(); ++i) {
        ds->Append();
        for (size_t t = 0; t < targets_.size(); ++t)
            if (!rows.Values[i][qsizetype(t)].isNull())
                ds->Field(fieldIndex_[t])->SetValue(rows.Values[i][qsizetype(t)]);
        ds->Field(sourceRowIndex_)->SetValue(rows.SourceRows[i]);
        ds->Post();
    }
    ds->First();
    ds->EnableControls();
    for (TImportProblem& p : rows.Problems) {
        TStagedProblem staged{std::move(p), -1, QVariant()};
        // lower_bound requires SourceRows in ascending order. A problem whose row was not staged,
        // or whose column matches no target caption, keeps field -1.
        const auto at = std::lower_bound(rows.SourceRows.begin(), rows.SourceRows.end(), staged.problem.Row);
        for (size_t t = 0; t < targets_.size(); ++t)
            if (targets_[t].Caption == staged.problem.Column && at != rows.SourceRows.end() &&
                *at == staged.problem.Row) {
                staged.field = fieldIndex_[t];
                staged.staged = rows.Values[size_t(at - rows.SourceRows.begin())][qsizetype(t)];
            }
        stagedProblems_.push_back(std::move(staged));
    }
}

QVariant TImporter::value(int row, const QString& field) const {
    const TDataSet* ds = staging_->DataSet();
    return ds->CellValue(row, ds->FieldIndex(field));
}

QString TImporter::text(int row, const QString& field) const {
    const TDataSet* ds = staging_->DataSet();
    const int column = ds->FieldIndex(field);
    return ds->CellIsNull(row, column) ? QString() : ds->CellValue(row, column).toString().trimmed();
}

// Collects every code of the table, trimmed and lower-cased, for duplicate checks that ignore case
// and surrounding blanks.
QSet<QString> TImporter::storedCodes(TDatabase& db, const QString& table) {
    TDataSet codes;
    db.Fetch(QStringLiteral("select Code from %1").arg(table), {}, codes, false);
    QSet<QString> set;
    set.reserve(codes.RecordCount());
    for (int i = 0; i < codes.RecordCount(); ++i)
        set.insert(codes.CellValue(i, 0).toString().trimmed().toLower());
    return set;
}

std::vector<TImportProblem> TImporter::Check(TDatabase& db, const TImportProgress& progress) {
    std::vector<TImportProblem> problems;
    TDataSet* ds = staging_->DataSet();
    const int rows = ds->RecordCount();
    prepareCheck(db);
    // Rows by source row number, for the staged problems of rows still there.
    QHash<int, int> byRow;
    // Maps each source row number to the row's current position, since rows deleted in the review
    // grid shift the positions.
    for (int r = 0; r < rows; ++r)
        byRow.insert(ds->CellValue(r, sourceRowIndex_).toInt(), r);
    // A problem tied to a field is kept only while its row is still staged and the cell holds the
    // value it was staged with. A quantity 3.5 staged as null keeps its problem until 3 is typed
    // in, and deleting the row drops it.
    for (const TStagedProblem& s : stagedProblems_) {
        if (s.field < 0) {
            problems.push_back(s.problem);
            continue;
        }
        const auto it = byRow.constFind(s.problem.Row);
        if (it == byRow.constEnd()) continue;
        const QVariant now = ds->CellValue(*it, s.field);
        if (now.isNull() == s.staged.isNull() && (now.isNull() || now == s.staged))
            problems.push_back(s.problem);
    }
    for (int r = 0; r < rows; ++r) {
        // A cancel stops the row checks, but the problems found so far are still sorted and
        // returned.
        if ((r & 1023) == 0 && progress && !progress(double(r) / double(qMax(rows, 1)))) break;
        const int sourceRow = ds->CellValue(r, sourceRowIndex_).toInt();
        for (size_t t = 0; t < targets_.size(); ++t) {
            const TImportTarget& target = targets_[t];
            // Empty means null, or only blanks in the set's text form.
            const bool empty =
                ds->CellIsNull(r, fieldIndex_[t]) || ds->CellText(r, fieldIndex_[t]).trimmed().isEmpty();
            if (target.Required && empty)
                problems.push_back({sourceRow, target.Caption, QString(),
                                    QStringLiteral("缺少%1").arg(target.Caption), true});
            // A text typed into the review grid is held to its column as the saves hold it.
            if (target.Kind == TFieldKind::Text && !empty) {
                const QString typed = ds->CellText(r, fieldIndex_[t]);
                const QString why = inputrules::CheckWidth(target.Table, target.Name, typed, target.Caption);
                if (!why.isEmpty())
                    problems.push_back({sourceRow, target.Caption, typed.left(60), why, true});
            }
        }
        checkRow(r, sourceRow, problems);
    }
    // stable_sort orders by source row but keeps the order the checks added within a row: staged
    // problems first, then the per-target checks, then checkRow.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TImportProblem& a, const TImportProblem& b) { return a.Row < b.Row; });
    return problems;
}

void TImporter::PrepareCommit() {
    TDataSet* ds = staging_->DataSet();
    // Posts an edit still open in the review grid so that it reaches the records.
    if (ds->GetState() != TDataSet::State::Browse) ds->Post();
    // recordRows_ lists source row numbers in staging order, so a failing record index can name
    // the row the user knows.
    recordRows_.clear();
    const int rows = ds->RecordCount();
    for (int r = 0; r < rows; ++r)
        recordRows_.push_back(ds->CellValue(r, sourceRowIndex_).toInt());
    readRecords();
}

bool TImporter::CommitImport(TDatabase& db, QString* message, const TImportProgress& progress) {
    // Records saved per call: progress and cancelling between parts, the kinds' batch saves
    // within them.
    constexpr int kPart = 500;
    committed_ = 0;
    const int n = recordCount();
    int failed = -1;
    try {
        TTransaction tx(db);
        beforeSaves(db);
        // With 1200 records, the parts run from 0 to 499, 500 to 999 and 1000 to 1199, the last
        // with count 200.
        for (int from = 0; from < n; from += kPart) {
            // A cancel or a failed part returns before tx.Commit, so nothing of the transaction is
            // committed.
            if (progress && !progress(double(from) / double(qMax(n, 1)))) {
                *message = QStringLiteral("导入已取消, 没有导入任何数据.");
                return false;
            }
            const int count = qMin(kPart, n - from);
            int at = -1;
            QString why;
            bool saved = false;
            try {
                saved = saveRecords(db, from, count, &at, &why);
            } catch (const TDbError&) {
                // The failing index within the part is turned into a record index before the
                // rethrow, so the outer handler can name the source row; -1 means saveRecords gave
                // none.
                failed = at >= 0 ? from + at : -1;
                throw;
            }
            if (!saved) {
                const QString where =
                    at >= 0 ? QStringLiteral("第%1行").arg(recordRows_[size_t(from + at)]) : QString();
                *message = QStringLiteral("%1保存失败%2, 没有导入任何数据.")
                               .arg(where, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
                return false;
            }
        }
        tx.Commit();
    } catch (const TDbError& e) {
        *message =
            (failed >= 0
                 ? QStringLiteral("第%1行保存失败, 没有导入任何数据.\r\n").arg(recordRows_[size_t(failed)])
                 : QStringLiteral("导入失败, 没有导入任何数据.\r\n")) +
            e.message();
        return false;
    }
    if (progress) progress(1.0);
    // committed_ becomes n only after a successful commit; every failure path leaves it at 0.
    committed_ = n;
    return true;
}
