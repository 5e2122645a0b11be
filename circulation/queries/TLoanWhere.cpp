/*
 * Declares the criteria columns of the loan queries in a fixed order, creates the one-row table,
 * and sets and copies criteria by column. The constructor must add every field definition before
 * CreateTable. Assign depends on both records having that same column order.
 */
#include "circulation/queries/TLoanWhere.h"

#include "core/TDataSet.h"

TLoanWhere::TLoanWhere(QObject* owner) : TCustomWhere(owner) {
    // Field definitions get width 0 unless given one; every text criterion here passes 50.
    auto add = [this](TFieldKind kind, const char* name, int width = 0) {
        AddFieldDef(kind, QString::fromLatin1(name), width, false);
    };
    using K = TFieldKind;
    add(K::Integer, "Id");
    add(K::Integer, "ReaderId");
    add(K::Boolean, "IsReturn");
    add(K::DateTime, "LoanDate1");
    add(K::DateTime, "LoanDate2");
    add(K::Boolean, "IsWriteoff");
    add(K::Boolean, "IsOver");
    add(K::Integer, "BookId");
    add(K::Integer, "JourId");
    for (const char* name :
         {"RenewDate1", "RenewDate2", "ShldretDate1", "ShldretDate2", "ReturnDate1", "ReturnDate2"})
        add(K::DateTime, name);
    for (const char* name : {"Overdays1", "Overdays2", "Overfund1", "Overfund2"})
        add(K::Float, name);
    for (const char* name :
         {"Loanman", "Renewman", "Returnman", "BookCode", "BookName", "BookISBN", "BookPublisher"})
        add(K::Text, name, 50);
    add(K::Float, "BookPrice1");
    add(K::Float, "BookPrice2");
    add(K::Text, "ReaderCode", 50);
    add(K::Text, "ReaderName", 50);
    add(K::Integer, "ReaderKindId");
    add(K::Text, "ReaderDept", 50);
    for (const char* name : {"JourCode", "JourName", "JourISSN", "JourPeriod"})
        add(K::Text, name, 50);
    add(K::DateTime, "TodayBiz");
    // The table is created only after every field definition has been added.
    CreateTable();
}

TLoanWhere::~TLoanWhere() = default;

void TLoanWhere::Set(const QString& name, const QVariant& value) {
    FieldByName(name)->SetValue(value);
}

// Copies by column position, not by name, over this record's column count. It is correct only
// because both records come from this constructor with identical columns.
void TLoanWhere::Assign(const TLoanWhere& other) {
    TDataSet* mine = DataSet();
    for (int i = 0; i < mine->FieldCount(); ++i)
        mine->Field(i)->SetValue(other.DataSet()->Field(i)->Value());
}
