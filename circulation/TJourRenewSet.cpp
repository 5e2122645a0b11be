/*
 * Lists a reader's open journal loans for renewal in an in-memory table. AppendRenew copies each
 * loan with its overdue days on the renewal day. CollectRenews turns every row into a renewal
 * record with a new due date, and the static SaveRenews hands those records to the shared desk
 * saver as journal rows. The due date shown in the table stays the old one; the new date exists
 * only in the collected records.
 */
#include "circulation/TJourRenewSet.h"

#include "circulation/TDeskRows.h"
#include "circulation/TDeskSave.h"
#include "circulation/TLoanQueryParts.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"

TJourRenewSet::TJourRenewSet(QObject* owner) : TZxClientDataSet(owner) {
    using K = TFieldKind;
    // Id holds the open loan's Id, so each renewal refers back to its loan.
    AddFieldDef(K::Integer, QStringLiteral("Id"), 0, false);
    AddFieldDef(K::DateTime, QStringLiteral("LoanDate"), 0, true, QStringLiteral("借阅日期"));
    AddFieldDef(K::Text, QStringLiteral("Loanman"), 50, true, QStringLiteral("借阅经手"));
    AddFieldDef(K::Integer, QStringLiteral("JourId"), 0, false);
    AddFieldDef(K::Text, QStringLiteral("JourCode"), 50, true, QStringLiteral("期刊编号"));
    AddFieldDef(K::Text, QStringLiteral("JourName"), 50, true, QStringLiteral("期刊名称"));
    AddFieldDef(K::Text, QStringLiteral("JourISSN"), 50, true, QStringLiteral("ISSN号"));
    AddFieldDef(K::Float, QStringLiteral("JourPrice"), 0, true, QStringLiteral("价格"));
    AddFieldDef(K::Text, QStringLiteral("JourAppendix"), 50, true, QStringLiteral("附件"));
    AddFieldDef(K::DateTime, QStringLiteral("RenewDate"), 0, true, QStringLiteral("续借日期"));
    AddFieldDef(K::DateTime, QStringLiteral("ShldretDate"), 0, true, QStringLiteral("应还日期"));
    AddFieldDef(K::Integer, QStringLiteral("Overdays"), 0, true, QStringLiteral("超期天数"));
    CreateDataSet();
    loanquery::FitDisplayWidths(*DataSet());
}

TJourRenewSet::~TJourRenewSet() = default;

void TJourRenewSet::AppendRenew(const RJourLoan& loan, const QDate& renewDate) {
    TDataSet* ds = DataSet();
    ds->Append();
    FieldByName(QStringLiteral("Id"))->SetValue(loan.Id);
    FieldByName(QStringLiteral("LoanDate"))->SetValue(desk::DateCell(loan.LoanDate));
    FieldByName(QStringLiteral("Loanman"))->SetValue(loan.Loanman);
    FieldByName(QStringLiteral("JourId"))->SetValue(loan.JourId);
    FieldByName(QStringLiteral("JourCode"))->SetValue(loan.JourCode);
    FieldByName(QStringLiteral("JourName"))->SetValue(loan.JourName);
    FieldByName(QStringLiteral("JourISSN"))->SetValue(loan.JourISSN);
    FieldByName(QStringLiteral("JourPrice"))->SetValue(desk::MoneyCell(loan.JourPrice));
    FieldByName(QStringLiteral("JourAppendix"))->SetValue(loan.JourAppendix);
    FieldByName(QStringLiteral("ShldretDate"))->SetValue(desk::DateCell(loan.ShldretDate));
    FieldByName(QStringLiteral("RenewDate"))->SetValue(desk::DateCell(renewDate));
    // Overdue days are fixed when the row is appended; a different renewal date given later to
    // CollectRenews does not recompute them.
    FieldByName(QStringLiteral("Overdays"))->SetValue(loanrule::OverdueDays(loan.ShldretDate, renewDate));
    ds->Post();
}

RJourRenews TJourRenewSet::CollectRenews(const QDate& renewDate, int reletDays) const {
    RJourRenews out;
    // One operator for all rows, read before the walk.
    const QString renewman = desk::OperatorId();
    desk::ForEachRow(DataSet(), [&] {
        RJourRenew r;
        r.Id = FieldByName(QStringLiteral("Id"))->AsInteger();
        r.LoanDate = desk::DateOf(FieldByName(QStringLiteral("LoanDate")));
        r.JourId = FieldByName(QStringLiteral("JourId"))->AsInteger();
        r.JourCode = FieldByName(QStringLiteral("JourCode"))->AsString();
        r.JourName = FieldByName(QStringLiteral("JourName"))->AsString();
        r.JourISSN = FieldByName(QStringLiteral("JourISSN"))->AsString();
        r.JourAppendix = FieldByName(QStringLiteral("JourAppendix"))->AsString();
        r.JourPrice = desk::MoneyOf(FieldByName(QStringLiteral("JourPrice")));
        r.Overdays = FieldByName(QStringLiteral("Overdays"))->AsInteger();
        // Every row gets the caller's renewal date, not the date it was appended with.
        r.RenewDate = renewDate;
        // The stored due date is the loan's old one. With 30 renewal days, a loan due 5 days after
        // the renewal date becomes due 30 days after it, while a loan due 40 days after stays at
        // 40.
        r.ShldretDate = loanrule::DueAtRenewal(desk::DateOf(FieldByName(QStringLiteral("ShldretDate"))),
                                               renewDate, reletDays);
        r.Renewman = renewman;
        out.push_back(r);
    });
    return out;
}

// Converted to generic desk rows and saved under the journal kind; the default database is the
// global one.
bool TJourRenewSet::SaveRenews(const RJourRenews& renews, QString* message, TDatabase& db) {
    return desk::SaveRenewRows(desk::TItemKind::Journal, desk::RenewRowsOf(renews), message, db);
}
