#pragma once

#include "widgets/TWinFrm.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TDeskLoanSet;
class TDBGrid;
class TDeskReaderPanel;
class TzxDateTimePicker;
class TzxEdit;
struct RLoanItem;

// The loan desk "图书期刊借阅": a reader, then book and journal codes typed or scanned one after
// another into pending lists, all lent in one click.
class TLoanEditFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TLoanEditFrm(QWidget* owner = nullptr);
    ~TLoanEditFrm() override;
    static void Open();

    TDeskReaderPanel* ReaderPanel() const { return reader_; }
    TzxEdit* BookEdit() const { return edtBook1_; }
    TzxEdit* JourEdit() const { return edtJour1_; }
    QPushButton* BookPickButton() const { return button2_; }
    QPushButton* JourPickButton() const { return button3_; }
    TDeskLoanSet* Books() const { return books_; }
    TDeskLoanSet* Journals() const { return journals_; }
    TzxDateTimePicker* LoanDate() const { return edtLoandate1_; }
    QTabWidget* Tabs() const { return tabs_; }
    // The message strip: the item last added, the refusal of the last scan, what was lent.
    QLabel* Strip() const { return strip_; }

    // Enter in the item fields: the typed or scanned code looked up and the item added for the
    // reader held.
    bool AddBook();
    bool AddJournal();
    // A found or picked item added to its pending list, unless no copy of it is left to lend.
    bool TakeBook(const RLoanItem& book);
    bool TakeJournal(const RLoanItem& journal);
    // "借出图书" / "借出期刊" (also F12): every pending book and journal lent in one transaction.
    bool Lend();

private:
    QWidget* makePanel(bool journal);
    bool take(bool journal, const RLoanItem& item);
    bool refuse(TzxEdit* field, const QString& message);

    TDeskLoanSet* books_;
    TDeskLoanSet* journals_;
    TzxDateTimePicker* edtLoandate1_;
    TDeskReaderPanel* reader_;
    QTabWidget* tabs_;
    TzxEdit* edtBook1_ = nullptr;
    TzxEdit* edtJour1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* button3_ = nullptr;
    QLabel* strip_ = nullptr;
};
