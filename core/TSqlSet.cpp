/*
 * Owns a dataset and fills it from Database(). OpenSql records the statement and its parameters,
 * which Reopen replays later. Once AddField has declared a column, every fetch fills the declared
 * fields instead of making fields from the result. Reopen keeps the sort and, when a key field is
 * named, the current row.
 */
#include "core/TSqlSet.h"

#include "core/TDatabase.h"
#include "core/TDbError.h"

TSqlSet::TSqlSet() : dataSet_(std::make_unique<TDataSet>()) {}
TSqlSet::~TSqlSet() = default;

TDatabase& TSqlSet::Database() const {
    // A set with no database of its own follows the global one.
    return database_ ? *database_ : *gDatabase;
}

int TSqlSet::OpenSql(const QString& sql, const TDBParameters& values) {
    // Recorded so that Reopen can run the same statement with the same values.
    sqlText_ = sql;
    values_ = values;
    dataSet_->Close();
    try {
        Database().Fetch(sql, values, *dataSet_, declared_);
    } catch (const TDbError& e) {
        dataSet_->Close();
        // A lost connection is no fault of the statement: whoever handles the error says it once.
        if (e.kind() == TDbError::Kind::Connection) throw;
        // The caller's operation stops; its error box shows the statement, then the provider's text.
        throw TDbError(TDbError::Kind::Statement, QStringLiteral("SQL语句错误,原文如下:\r\n") + sql +
                                                      QStringLiteral("\r\n\r\n错误提示:\r\n") +
                                                      e.ProviderText());
    }
    return dataSet_->RecordCount();
}

TField* TSqlSet::AddField(TFieldKind kind, const QString& name, int width, bool visible,
                          const QString& caption) {
    TField* f = dataSet_->AddField(kind, name, width);
    f->DisplayLabel = caption;
    if (declaredDisplayWidth_ > 0) f->DisplayWidth = declaredDisplayWidth_;
    f->Visible = visible;
    // From now on every fetch, including those of Reopen, maps onto the declared fields.
    declared_ = true;
    return f;
}

void TSqlSet::Reopen(const QString& keyField) {
    if (!dataSet_->Active()) return;
    QVariant key;
    // The key is read before the fetch, which replaces the rows.
    if (!keyField.isEmpty()) key = dataSet_->FieldByName(keyField)->Value();
    const QString sort = dataSet_->SortText();
    dataSet_->DisableControls();
    try {
        Database().Fetch(sqlText_, values_, *dataSet_, declared_);
        if (!sort.isEmpty()) dataSet_->SetSortText(sort);
    } catch (...) {
        dataSet_->EnableControls();
        throw;
    }
    dataSet_->EnableControls();
    // A null key, or no key field, leaves the current row wherever the fetch put it.
    if (!keyField.isEmpty() && !key.isNull()) dataSet_->Locate(keyField, key);
}

QString TSqlSet::JoinValues(TField* field, const QString& separator) const {
    // Three rows "a", "b" and "c" with the separator ", " give "a, b, c".
    if (!dataSet_->Active() || dataSet_->IsEmpty()) return QString();
    QString out;
    const int n = dataSet_->RecordCount();
    for (int r = 0; r < n; ++r) {
        if (r) out += separator;
        out += dataSet_->CellText(r, field->Index());
    }
    return out;
}

void TSqlSet::DeleteCurrent() {
    if (dataSet_->Active() && !dataSet_->IsEmpty()) dataSet_->Delete();
}

void TSqlSet::DeleteAll() {
    if (!dataSet_->Active()) return;
    dataSet_->DisableControls();
    // The first row is deleted again and again until none is left, with controls disabled
    // throughout.
    while (dataSet_->RecordCount() > 0) {
        dataSet_->First();
        dataSet_->Delete();
    }
    dataSet_->EnableControls();
}
