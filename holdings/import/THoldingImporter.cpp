/*
 * Supplies the book and journal specifics of the generic importer: the target field names, which
 * identification number is checked, and the checks and saves of the staged rows. Before each
 * check, prepareCheck loads the catalogue marks and the stored codes. checkRow reports duplicate
 * codes, unknown class marks and number warnings row by row. readRecords turns the staged rows
 * into records, and saveRecords resolves each record's catalogue node before handing a slice of
 * them to the set's SaveNew.
 */
#include "holdings/import/THoldingImporter.h"

#include "core/TDatabase.h"
#include "core/TIsbn.h"
#include "core/TSqlSet.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"

namespace {

// What books and journals differ in here: the fields offered, the number and its check.
template <class R>
struct TImportKind;

template <>
struct TImportKind<RBook> {
    // These names go to TImporter, which looks each one up among the staging set's fields. Their
    // order becomes the order of the targets and so of the template's columns.
    static QStringList Targets() {
        return {QStringLiteral("Code"),     QStringLiteral("Name"),     QStringLiteral("Ping"),
                QStringLiteral("Author"),   QStringLiteral("ISBN"),     QStringLiteral("CataMark"),
                QStringLiteral("Zhong"),    QStringLiteral("Shou"),     QStringLiteral("Publisher"),
                QStringLiteral("Pubdate"),  QStringLiteral("Kai"),      QStringLiteral("Binding"),
                QStringLiteral("Language"), QStringLiteral("Belongs"),  QStringLiteral("Pages"),
                QStringLiteral("Appendix"), QStringLiteral("Location"), QStringLiteral("Price"),
                QStringLiteral("Getdate"),  QStringLiteral("Contents"), QStringLiteral("Notes"),
                QStringLiteral("QtyLib")};
    }
    // Names the field whose text checkRow passes to Warning; a non-empty warning becomes a problem
    // with its last member false.
    static const char* Number() { return "ISBN"; }
    static QString Warning(const QString& number) { return isbn::IsbnWarning(number); }
};

template <>
struct TImportKind<RJournal> {
    static QStringList Targets() {
        return {QStringLiteral("Code"),      QStringLiteral("Name"),      QStringLiteral("Ping"),
                QStringLiteral("Editor"),    QStringLiteral("ISSN"),      QStringLiteral("CataMark"),
                QStringLiteral("Publisher"), QStringLiteral("PubPeriod"), QStringLiteral("YearNo"),
                QStringLiteral("TotalNo"),   QStringLiteral("Lang"),      QStringLiteral("Kai"),
                QStringLiteral("Location"),  QStringLiteral("Appendix"),  QStringLiteral("Price"),
                QStringLiteral("Getdate"),   QStringLiteral("Contents"),  QStringLiteral("QtyLib")};
    }
    static const char* Number() { return "ISSN"; }
    static QString Warning(const QString& number) { return isbn::IssnWarning(number); }
};

}  // namespace

template <class R>
THoldingImporter<R>::THoldingImporter()
    : TImporter(std::make_unique<THoldingSet<R>>(), HoldingKind<R>().Table, TImportKind<R>::Targets()) {}

template <class R>
THoldingImporter<R>::~THoldingImporter() = default;

template <class R>
QString THoldingImporter<R>::Title() const {
    return HoldingKind<R>().Title;
}

template <class R>
void THoldingImporter<R>::prepareCheck(TDatabase& db) {
    nodes_.clear();
    TDataSet nodes;
    // Rows come ordered by SlfId and a mark is stored only when new, so where several nodes share
    // a mark the first in that order wins.
    db.Fetch(QStringLiteral("select Id, Mark from catalogs order by SlfId"), {}, nodes, false);
    for (int i = 0; i < nodes.RecordCount(); ++i) {
        const QString mark = nodes.CellValue(i, 1).toString().trimmed().toUpper();
        if (!mark.isEmpty() && !nodes_.contains(mark)) nodes_.insert(mark, nodes.CellValue(i, 0).toInt());
    }
    storedCodes_ = storedCodes(db, HoldingKind<R>().Table);
    // Cleared so that each check counts duplicates within the file afresh, after rows were deleted
    // or edited in review.
    fileCodes_.clear();
}

template <class R>
void THoldingImporter<R>::checkRow(int row, int sourceRow, std::vector<TImportProblem>& problems) {
    const TDataSet* ds = Staging();
    auto caption = [ds](const char* field) { return ds->FieldByName(QString::fromLatin1(field))->Caption(); };
    const QString code = text(row, QStringLiteral("Code"));
    if (!code.isEmpty()) {
        // Codes compare without regard to case, as storedCodes also folds them: a stored A01
        // matches a01. Only the first occurrence is remembered, so every later duplicate names
        // that first row.
        const QString key = code.toLower();
        if (storedCodes_.contains(key))
            problems.push_back({sourceRow, caption("Code"), code, QStringLiteral("该编号已经存在"), true});
        else if (fileCodes_.contains(key))
            problems.push_back({sourceRow, caption("Code"), code,
                                QStringLiteral("与第%1行的编号重复").arg(fileCodes_.value(key)), true});
        else
            fileCodes_.insert(key, sourceRow);
    }
    const QString mark = text(row, QStringLiteral("CataMark"));
    // An unknown mark is only reported with false as its last member; saveRecords then leaves the
    // record's CataId empty.
    if (!mark.isEmpty() && !nodes_.contains(mark.toUpper()))
        problems.push_back({sourceRow, caption("CataMark"), mark,
                            QStringLiteral("分类目录中没有这个分类号: 导入后不归入任何分类"), false});
    const QString number = text(row, QString::fromLatin1(TImportKind<R>::Number()));
    const QString warning = TImportKind<R>::Warning(number);
    if (!warning.isEmpty())
        problems.push_back({sourceRow, caption(TImportKind<R>::Number()), number, warning.trimmed(), false});
}

template <class R>
void THoldingImporter<R>::readRecords() {
    records_.clear();
    const TDataSet* ds = Staging();
    const int rows = ds->RecordCount();
    records_.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QVariantMap values;
        for (int c = 0; c < ds->FieldCount(); ++c)
            values.insert(ds->Field(c)->FieldName(), ds->CellIsNull(r, c) ? QVariant() : ds->CellValue(r, c));
        // The staged Id is dropped and Id set to 0 so that each record goes to SaveNew as a new
        // one.
        values.remove(QStringLiteral("Id"));
        R x = THoldingSet<R>::FromValues(values);
        x.Id = 0;
        records_.push_back(std::move(x));
    }
}

template <class R>
void THoldingImporter<R>::beforeSaves(TDatabase& db) {
    // Reloads marks and codes inside the commit's transaction, because saveRecords looks marks up
    // in nodes_.
    prepareCheck(db);
}

template <class R>
bool THoldingImporter<R>::saveRecords(TDatabase& db, int from, int count, int* failed, QString* why) {
    Q_UNUSED(why);
    for (int i = from; i < from + count; ++i) {
        R& r = records_[size_t(i)];
        // The mark is trimmed and upper-cased to match the keys of nodes_; an empty or unknown
        // mark resets CataId.
        const auto node = nodes_.constFind(r.CataMark.trimmed().toUpper());
        if (!r.CataMark.isEmpty() && node != nodes_.constEnd())
            r.CataId = *node;
        else
            r.CataId.reset();
    }
    return THoldingSet<R>::SaveNew(std::span<R>(records_.data() + from, size_t(count)), db, failed);
}

// The explicit instantiations make this file's member definitions exist for both record kinds.
template class THoldingImporter<RBook>;
template class THoldingImporter<RJournal>;
