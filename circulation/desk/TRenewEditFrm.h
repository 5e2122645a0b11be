#pragma once

#include "widgets/TWinFrm.h"

class QLabel;
class QTabWidget;
class TDeskRenewSet;
class TDeskReaderPanel;
struct RReader;

// The renew desk "图书期刊续借": the reader's open loans, renewed in one click per list (or both
// lists with F12) from the day the window was opened.
class TRenewEditFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TRenewEditFrm(QWidget* owner = nullptr);
    ~TRenewEditFrm() override;
    static void Open();

    TDeskReaderPanel* ReaderPanel() const { return reader_; }
    TDeskRenewSet* Books() const { return books_; }
    TDeskRenewSet* Journals() const { return journals_; }
    QLabel* Strip() const { return strip_; }
    QTabWidget* Tabs() const { return tabs_; }

    void ShowLoans(const RReader& r);
    // "续借图书" / "续借期刊". With the lending checks on, overdue loans among them are renewed
    // only when the operator says so.
    bool RenewBooks();
    bool RenewJournals();
    // F12: both lists in one transaction.
    bool RenewAll();

private:
    QWidget* makePanel(bool journal);
    QDate renewDate() const;
    bool renew(bool books, bool journals);

    TDeskRenewSet* books_;
    TDeskRenewSet* journals_;
    QLabel* txtRenewDate1_;
    TDeskReaderPanel* reader_;
    QTabWidget* tabs_;
    QLabel* strip_;
};
