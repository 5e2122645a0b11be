#pragma once

#include "widgets/TWinFrm.h"

class QLabel;
class TBookReturnSet;
class TDeskReaderPanel;
class TJourReturnSet;
class TzxComboBox;
class TzxEdit;
class QTabWidget;
struct RReader;

// The return desk "图书期刊归还": the reader's open loans with the overdue charges worked out,
// returned in one click per list with the charge paid as chosen.
class TReturnEditFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TReturnEditFrm(QWidget* owner = nullptr);
    ~TReturnEditFrm() override;
    static void Open();

    TDeskReaderPanel* ReaderPanel() const { return reader_; }
    TBookReturnSet* Books() const { return books_; }
    TJourReturnSet* Journals() const { return journals_; }
    TzxComboBox* BookPayment() const { return edtPaymethod1_; }
    TzxComboBox* JourPayment() const { return edtPaymethod2_; }
    QLabel* BookTotal() const { return txtOverfund1_; }
    QLabel* JourTotal() const { return txtOverfund2_; }
    TzxEdit* BookNote() const { return edtFinenote1_; }

    // Lists the reader's open loans in both tabs.
    void ShowLoans(const RReader& r);
    // "归还图书" / "归还期刊".
    bool ReturnBooks();
    bool ReturnJournals();
    // The pay type chosen in a pay-type list (0 when none).
    static int PayTypeOf(const TzxComboBox* list);

private:
    QWidget* makePanel(bool journal);
    void clearAll();

    TBookReturnSet* books_;
    TJourReturnSet* journals_;
    TDeskReaderPanel* reader_;
    QTabWidget* tabs_;
    QLabel* txtOverfund1_ = nullptr;
    QLabel* txtOverfund2_ = nullptr;
    TzxComboBox* edtPaymethod1_ = nullptr;
    TzxComboBox* edtPaymethod2_ = nullptr;
    TzxEdit* edtFinenote1_ = nullptr;
    TzxEdit* edtFinenote2_ = nullptr;
};
