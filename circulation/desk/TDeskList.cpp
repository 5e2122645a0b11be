/*
 * A base in-memory list whose fields come from a column declaration and whose cells are reached by
 * meaning, through TDeskValue, rather than by field name. AppendItem and ReadItem move an
 * RLoanItem into and out of the current row, skipping values the list has no column for, so the
 * same code serves book and journal lists whose column names differ.
 */
#include "circulation/desk/TDeskList.h"

#include "circulation/desk/TDeskRows.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"

using desk::TDeskValue;

// Fields are defined in declaration order before CreateDataSet; columns_ refers to decl's vector,
// so decl must outlive the list, which holds for DeskKind's function-static descriptions.
TDeskList::TDeskList(desk::TItemKind kind, const desk::TDeskListDecl& decl, QObject* owner)
    : TZxClientDataSet(owner), kind_(kind), layout_(decl.Layout), columns_(decl.Columns) {
    for (const desk::TDeskColumn& c : columns_)
        AddFieldDef(c.Kind, QString::fromLatin1(c.Name), c.Size, c.Shown,
                    c.Caption ? QString::fromUtf8(c.Caption) : QString());
    CreateDataSet();
    loanquery::FitDisplayWidths(*DataSet());
}

// Linear search returning the first column carrying the value; empty when none does.
QString TDeskList::FieldName(TDeskValue value) const {
    for (const desk::TDeskColumn& c : columns_)
        if (c.Value == value) return QString::fromLatin1(c.Name);
    return QString();
}

TField* TDeskList::Field(TDeskValue value) const {
    const QString name = FieldName(value);
    return name.isEmpty() ? nullptr : FieldByName(name);
}

// Leaves the new row in the insert state; the caller fills its own cells and posts.
void TDeskList::AppendItem(const RLoanItem& item) {
    DataSet()->Append();
    auto set = [this](TDeskValue value, const QVariant& v) {
        if (TField* f = Field(value)) f->SetValue(v);
    };
    set(TDeskValue::ItemId, item.Id);
    set(TDeskValue::Code, item.Code);
    set(TDeskValue::Name, item.Name);
    set(TDeskValue::Isbn, item.Isbn);
    set(TDeskValue::Author, item.Author);
    set(TDeskValue::Price, desk::MoneyCell(item.Price));
    set(TDeskValue::Appendix, item.Appendix);
    set(TDeskValue::Publisher, item.Publisher);
    set(TDeskValue::YearNo, item.YearNo);
}

// QtyLib is never read here and stays 0.
RLoanItem TDeskList::ReadItem() const {
    RLoanItem item;
    auto text = [this](TDeskValue value) {
        const TField* f = Field(value);
        return f ? f->AsString() : QString();
    };
    if (const TField* id = Field(TDeskValue::ItemId)) item.Id = id->AsInteger();
    item.Code = text(TDeskValue::Code);
    item.Name = text(TDeskValue::Name);
    item.Isbn = text(TDeskValue::Isbn);
    item.Author = text(TDeskValue::Author);
    if (const TField* price = Field(TDeskValue::Price)) item.Price = desk::MoneyOf(price);
    item.Appendix = text(TDeskValue::Appendix);
    item.Publisher = text(TDeskValue::Publisher);
    item.YearNo = text(TDeskValue::YearNo);
    return item;
}
