#pragma once

#include <memory>

#include "circulation/desk/RLoan.h"
#include "circulation/desk/TDeskSave.h"
#include "circulation/writeoff/RWriteoff.h"
#include "holdings/items/RBook.h"
#include "holdings/items/RJournal.h"
#include "widgets/TWinFrm.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TDBGridcx;
class TWriteoffQuery;
class TzxEdit;
class TzxRecordComboBox;

// The write-off window "图书注销" or "期刊注销", one class for both kinds: a tab that writes a
// copy off (from the shelf, or the copy of an open loan with its fine), a tab that undoes a
// write-off with or without a refund, and the list of the kind's write-offs.
class TWriteoffEditFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TWriteoffEditFrm(desk::TItemKind kind, QWidget* owner = nullptr);
    ~TWriteoffEditFrm() override;

    static TWriteoffEditFrm* Open(desk::TItemKind kind);

    desk::TItemKind Kind() const { return kind_; }
    QTabWidget* Tabs() const { return tabs_; }

    // The pending write-off (tab one) and the write-off to undo (tab two), as the other kind's
    // fields empty.
    const RBookOff& PendingBook() const { return offBook_; }
    const RJouroff& PendingJournal() const { return offJour_; }
    // A shelf copy: a fresh record of the item; a loan: a fresh record of its item and borrower,
    // with the item's price as the fine. Both show the record; true.
    bool TakeBook(const RBook& book);
    bool TakeJournal(const RJournal& journal);
    bool TakeBookLoan(const RBookLoan& loan);
    bool TakeJourLoan(const RJourLoan& loan);
    // "注销": the checks, the save, and the tab emptied on success.
    void WriteOff();
    // The write-off to undo (as the list or the picker reads it), shown on tab two.
    void TakeUndo(const RBookOff& r);
    void TakeUndo(const RJouroff& r);
    // "撤消注销".
    void Undo();
    // Tab three: search all the kind's write-offs; its "撤消" takes the current row to tab two.
    void SearchList();
    void UndoFromList();

    TzxEdit* ReasonEdit() const { return reason_; }
    TzxEdit* FineEdit() const { return fine_; }
    TzxRecordComboBox* PayTypeBox() const { return payType_; }
    TzxRecordComboBox* RefundBox() const { return refund_; }
    TWriteoffQuery* List() const { return list_.get(); }

private:
    struct TShown;
    QWidget* buildOffTab();
    QWidget* buildUndoTab();
    QWidget* buildListTab();
    void showPending();
    void showUndo();
    RWriteoffBase& pending();
    RWriteoffBase& undoing();

    desk::TItemKind kind_;
    QTabWidget* tabs_;
    RBookOff offBook_, undoBook_;
    RJouroff offJour_, undoJour_;
    std::unique_ptr<TShown> offShown_, undoShown_;
    TzxEdit* itemEdit_ = nullptr;
    TzxEdit* readerEdit_ = nullptr;
    TzxEdit* undoItemEdit_ = nullptr;
    TzxEdit* reason_ = nullptr;
    TzxEdit* fine_ = nullptr;
    TzxRecordComboBox* payType_ = nullptr;
    TzxRecordComboBox* refund_ = nullptr;
    QLabel* undoReason_ = nullptr;
    QLabel* undoFine_ = nullptr;
    std::unique_ptr<TWriteoffQuery> list_;
    TDBGridcx* listGrid_ = nullptr;
};
