#pragma once

#include <memory>

#include "circulation/desk/TDeskSave.h"
#include "circulation/writeoff/RWriteoff.h"
#include "core/TQuerySet.h"

class TWriteoffWhere;

// The write-offs of books or of journals with their item, borrower and fine. Callers reset
// Where, set criteria and call Search.
class TWriteoffQuery : public TQuerySet {
public:
    explicit TWriteoffQuery(desk::TItemKind kind);
    ~TWriteoffQuery() override;

    desk::TItemKind Kind() const { return kind_; }
    TWriteoffWhere* Where() const { return where_.get(); }
    // The statement of the criteria now set (no ordering).
    QString SearchSql() const;
    void Search();
    // The current row (a book query for ReadBook, a journal query for ReadJournal).
    RBookOff ReadBook() const;
    RJouroff ReadJournal() const;

private:
    void readBase(RWriteoffBase* r) const;

    desk::TItemKind kind_;
    std::unique_ptr<TWriteoffWhere> where_;
};
