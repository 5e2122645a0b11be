#pragma once

#include "widgets/TWinFrm.h"

class QLabel;
class TDeskReturnSet;
class TDeskReaderPanel;
class TzxComboBox;
class TzxEdit;
class QTabWidget;
struct RReader;

// The return desk "图书期刊归还": the reader's open loans with the overdue charges worked out,
// returned in one click per list with the charge paid as chosen. Items can also be scanned: the
// item's open loan is found, its reader shown and the loan marked; with loans marked only they
// are returned (F12).
class TReturnEditFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TReturnEditFrm(QWidget* owner = nullptr);
    ~TReturnEditFrm() override;
    static void Open();

    TDeskReaderPanel* ReaderPanel() const { return reader_; }
    TDeskReturnSet* Books() const { return books_; }
    TDeskReturnSet* Journals() const { return journals_; }
    TzxComboBox* BookPayment() const { return edtPaymethod1_; }
    TzxComboBox* JourPayment() const { return edtPaymethod2_; }
    QLabel* BookTotal() const { return txtOverfund1_; }
    QLabel* JourTotal() const { return txtOverfund2_; }
    TzxEdit* BookNote() const { return edtFinenote1_; }
    // The item field: a book or journal code, ISBN or ISSN typed or scanned, then Enter.
    TzxEdit* ItemEdit() const { return edtItem1_; }
    QLabel* Strip() const { return strip_; }
    QTabWidget* Tabs() const { return tabs_; }

    // Lists the reader's open loans in both tabs.
    void ShowLoans(const RReader& r);
    // Enter in the item field: marks the open loan of the item for return, showing its reader
    // first when another reader (or none) is shown. Refusals go to the message strip.
    bool MarkScanned();
    // "归还图书" / "归还期刊": with loans marked, the marked ones of both lists; otherwise the
    // whole list of the button.
    bool ReturnBooks();
    bool ReturnJournals();
    // F12: the marked loans, or else the list of the tab in front.
    bool ReturnPending();
    // The pay type chosen in a pay-type list (0 when none).
    static int PayTypeOf(const TzxComboBox* list);

private:
    QWidget* makePanel(bool journal);
    void clearAll();
    bool hasMarks() const;
    // Shows the charges of the rows being returned and enables the pay types when there are any.
    void updateTotals();
    bool refuse(const QString& message);
    // Saves the returns of the lists (both in one transaction); false after saying why.
    bool save(bool books, bool journals, bool markedOnly);

    TDeskReturnSet* books_;
    TDeskReturnSet* journals_;
    TDeskReaderPanel* reader_;
    QTabWidget* tabs_;
    TzxEdit* edtItem1_ = nullptr;
    QLabel* strip_ = nullptr;
    QLabel* txtOverfund1_ = nullptr;
    QLabel* txtOverfund2_ = nullptr;
    TzxComboBox* edtPaymethod1_ = nullptr;
    TzxComboBox* edtPaymethod2_ = nullptr;
    TzxEdit* edtFinenote1_ = nullptr;
    TzxEdit* edtFinenote2_ = nullptr;
};
