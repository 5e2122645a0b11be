#pragma once

#include <QString>
#include <memory>

#include "core/TDBParameter.h"
#include "core/TDataSet.h"

class TDatabase;

// What TQuerySet and TRecordSet share: a dataset read by OpenSql from the set's database (the
// global one unless another is given), with the columns the set declares (or, when it declares
// none, the columns of the result).
class TSqlSet {
public:
    TSqlSet();
    virtual ~TSqlSet();

    TDataSet* DataSet() const { return dataSet_.get(); }
    // The database the set reads and its operations write: the one given, else gDatabase.
    TDatabase& Database() const;
    void SetDatabase(TDatabase* database) { database_ = database; }
    const QString& SqlText() const { return sqlText_; }

    // Opens the statement and returns the record count. A statement the database refuses closes
    // the set and raises TDbError "SQL语句错误,原文如下:..." with the SQL and the provider's
    // message, which stops the caller; a lost connection raises the connection error.
    int OpenSql(const QString& sql, const TDBParameters& values = {});
    // Declares a column: its field name, size (-1 keeps the default), visibility and caption.
    TField* AddField(TFieldKind kind, const QString& name, int width = -1, bool visible = true,
                     const QString& caption = QString());
    // Reopens with the last statement; the current row stays on the same key when one is named.
    void Reopen(const QString& keyField = QString());
    // The field's text in each row, joined by the separator; empty when closed or empty.
    QString JoinValues(TField* field, const QString& separator) const;
    void DeleteCurrent();
    void DeleteAll();
    void Close() { dataSet_->Close(); }

    TField* FieldByName(const QString& name) const { return dataSet_->FieldByName(name); }

protected:
    // TQuerySet gives declared fields a display width of 75.
    int declaredDisplayWidth_ = -1;

private:
    std::unique_ptr<TDataSet> dataSet_;
    TDatabase* database_ = nullptr;
    QString sqlText_;
    TDBParameters values_;
    bool declared_ = false;
};
