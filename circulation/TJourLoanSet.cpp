/*
 * Holds the journals lined up at the loan desk in an in-memory table, one row per copy, each due
 * date worked out from the reader's journal loan days. AppendLoan adds rows and SetLoanDate can
 * shift them all. CollectLoans reads them back as edit records, which the static SaveLoans hands
 * to the shared desk saver as journal rows.
 */
#include "circulation/TJourLoanSet.h"

#include "circulation/TDeskRows.h"
#include "circulation/TDeskSave.h"
#include "circulation/TLoanQueryParts.h"
#include "circulation/TLoanRule.h"
#include "core/TDataSet.h"
#include "holdings/RReader.h"

// Field order sets the column order. The false flags hide Id, JourId, ReaderId and LoanDate, which
// the rows carry only for saving.
TJourLoanSet::TJourLoanSet(QObject* owner) : TZxClientDataSet(owner) {
    AddFieldDef(TFieldKind::Integer, QStringLiteral("Id"), 0, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("JourId"), 0, false);
    AddFieldDef(TFieldKind::Text, QStringLiteral("JourCode"), 50, true, QStringLiteral("期刊编号"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("JourName"), 50, true, QStringLiteral("期刊名称"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("JourISSN"), 50, true, QStringLiteral("ISSN号"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("JourYearNo"), 50, true, QStringLiteral("年度期号"));
    AddFieldDef(TFieldKind::Float, QStringLiteral("JourPrice"), 0, true, QStringLiteral("价格"));
    AddFieldDef(TFieldKind::Text, QStringLiteral("JourAppendix"), 50, true, QStringLiteral("附件"));
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("ShldretDate"), 0, true, QStringLiteral("应还日期"));
    AddFieldDef(TFieldKind::Integer, QStringLiteral("ReaderId"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("LoanDate"), 0, false, QStringLiteral("借阅日期"));
    // Must follow the field definitions and come before FitDisplayWidths, which is given the
    // created table.
    CreateDataSet();
    loanquery::FitDisplayWidths(*DataSet());
}

TJourLoanSet::~TJourLoanSet() = default;

void TJourLoanSet::AppendLoan(const RLoanItem& journal, const RReader& reader, const QDate& loanDate) {
    TDataSet* ds = DataSet();
    ds->Append();
    // Id starts at 0 because the row has no stored loan yet. In the renew and return sets, Id is
    // the loan's own Id.
    FieldByName(QStringLiteral("Id"))->SetValue(0);
    FieldByName(QStringLiteral("JourId"))->SetValue(journal.Id);
    FieldByName(QStringLiteral("JourCode"))->SetValue(journal.Code);
    FieldByName(QStringLiteral("JourName"))->SetValue(journal.Name);
    FieldByName(QStringLiteral("JourISSN"))->SetValue(journal.Isbn);
    FieldByName(QStringLiteral("JourYearNo"))->SetValue(journal.YearNo);
    FieldByName(QStringLiteral("JourPrice"))->SetValue(desk::MoneyCell(journal.Price));
    FieldByName(QStringLiteral("JourAppendix"))->SetValue(journal.Appendix);
    FieldByName(QStringLiteral("LoanDate"))->SetValue(desk::DateCell(loanDate));
    // The due date comes from the loan date and this reader's journal loan days, so two readers
    // borrowing on the same day can get different due dates.
    FieldByName(QStringLiteral("ShldretDate"))
        ->SetValue(desk::DateCell(
            loanrule::DueAtLoan(loanDate, loanrule::LoanDays(reader, desk::TItemKind::Journal))));
    FieldByName(QStringLiteral("ReaderId"))->SetValue(reader.Id);
    ds->Post();
}

void TJourLoanSet::SetLoanDate(const QDate& loanDate) {
    desk::MoveLoanDates(DataSet(), loanDate);
}

RJourLoanEdits TJourLoanSet::CollectLoans() const {
    RJourLoanEdits out;
    // Read once, so every collected row names the same operator.
    const QString loanman = desk::OperatorId();
    desk::ForEachRow(DataSet(), [&] {
        RJourLoanEdit x;
        x.Id = FieldByName(QStringLiteral("Id"))->AsInteger();
        x.JourId = FieldByName(QStringLiteral("JourId"))->AsInteger();
        x.LoanDate = desk::DateOf(FieldByName(QStringLiteral("LoanDate")));
        x.ShldretDate = desk::DateOf(FieldByName(QStringLiteral("ShldretDate")));
        x.ReaderId = FieldByName(QStringLiteral("ReaderId"))->AsInteger();
        x.Loanman = loanman;
        out.push_back(x);
    });
    return out;
}

// The edits are turned into generic desk rows and saved under the journal kind.
bool TJourLoanSet::SaveLoans(const RJourLoanEdits& loans, QString* message, TDatabase& db) {
    return desk::SaveLoanRows(desk::TItemKind::Journal, desk::LoanRowsOf(loans), message, db);
}
