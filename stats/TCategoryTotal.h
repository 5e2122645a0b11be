#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/TZxClientDataSet.h"
#include "stats/TPeriodWhere.h"

class TDataSet;

// The category totals: the present stock of books, journals or readers broken down by one
// attribute, beside each group the loans made in a period and a circulation rate. Groups are
// keyed by the attribute's value (or a kind's Id), so two kinds of one name stay apart; a missing
// and an empty value are one group "(未指定)", and loans of deleted items or readers are one
// group "(已删除)". Each member only describes its attribute.
class TCategoryTotal : public TZxClientDataSet {
    Q_OBJECT
public:
    enum class TAlgorithm { TopLevel, Grouped, Reader };

    // What a member totals: its algorithm, the table of its stock and of the loans' join, the
    // attribute's group key and name, and its captions and numbers. Both statements first sum
    // per value of the item's own attribute ("ItemKey", a class or kind id or the value itself)
    // and only then join what names the group, so the item rows are read once and a class or
    // kind is looked up once per value, not once per item or loan.
    struct TMember {
        TAlgorithm algorithm;
        const char* table;      // "books", "journals" or "readers"
        const char* loanKey;    // the loans column that points into the table
        const char* itemKey;    // the attribute over the table "b" the rows are summed by
        const char* groupKey;   // the key expression over "g.ItemKey" (and the joined "k", "a")
        const char* groupName;  // the name shown for a key
        const char* join;       // the joins after the sums "g", or empty
        const char* nameCaption;
        int layoutId;
        int reportGroup;
    };

    ~TCategoryTotal() override;

    TTotalWhere* Where() const { return where_.get(); }
    const TMember& Member() const { return member_; }
    bool IsReaderTotal() const { return member_.algorithm == TAlgorithm::Reader; }

    // The two statements: the stock per group and the loans of the period per group.
    QString StockSql() const;
    QString LoanSql() const;
    // Rebuilds every row from the database, positioned on the first. Bound grids are told only
    // at the end (also after a failure). A statement the database rejects shows its one error
    // box; the rows built so far stay.
    void Execute();

    // The fields grids show centred: the group's name, except a class's.
    QStringList CentredFields() const {
        return member_.algorithm == TAlgorithm::TopLevel ? QStringList()
                                                         : QStringList{QStringLiteral("Name")};
    }
    // The field of the group's name and the rate.
    TField* NameField() const { return FieldByName(QStringLiteral("Name")); }
    TField* RateField() const { return FieldByName(QStringLiteral("RateFlow")); }
    // The field the rate divides by: "QtyTotal" (items) or "QtyRen" (readers).
    QString BaseFieldName() const;
    // The rate of all the rows together: all loans over all items (readers) of the rows, as the
    // rate column shows it ("12.50%", "1.25"); empty when the rows hold no items.
    QString OverallRate(const TDataSet& rows) const;

protected:
    explicit TCategoryTotal(const TMember& member);

private:
    TMember member_;
    std::unique_ptr<TTotalWhere> where_;
};

class TBookCataTotal : public TCategoryTotal {
public:
    TBookCataTotal();
};
class TBookLocationTotal : public TCategoryTotal {
public:
    TBookLocationTotal();
};
class TBookBindTotal : public TCategoryTotal {
public:
    TBookBindTotal();
};
class TBookLangTotal : public TCategoryTotal {
public:
    TBookLangTotal();
};
class TBookKaiTotal : public TCategoryTotal {
public:
    TBookKaiTotal();
};
class TJourKaiTotal : public TCategoryTotal {
public:
    TJourKaiTotal();
};
class TJourLangTotal : public TCategoryTotal {
public:
    TJourLangTotal();
};
class TJourLocationTotal : public TCategoryTotal {
public:
    TJourLocationTotal();
};
class TJourCataTotal : public TCategoryTotal {
public:
    TJourCataTotal();
};
class TReaderDeptTotal : public TCategoryTotal {
public:
    TReaderDeptTotal();
};
class TReaderKindTotal : public TCategoryTotal {
public:
    TReaderKindTotal();
};
