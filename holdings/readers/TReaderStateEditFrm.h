#pragma once

#include "holdings/readers/RReader.h"
#include "widgets/TaFrm.h"

class QComboBox;
class QLabel;
class QPushButton;
class TzxLookupEdit;

// The reader-state dialog "读者状态设置": a reader chosen through the picker, its details and loans
// on hand, and one of the four state operations.
class TReaderStateEditFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TReaderStateEditFrm(QWidget* parent = nullptr);

    // Shows the reader's details and loan summary.
    void ShowReader(const RReader& r);
    // "确定": the chosen operation on the chosen reader; closes on success.
    void Confirm();

    TzxLookupEdit* ReaderBox() const { return reader_; }
    QComboBox* StateBox() const { return op_; }
    QPushButton* PickButton() const { return pickBtn_; }
    QString Summary() const;

    static void Open();

private:
    TzxLookupEdit* reader_;
    QPushButton* pickBtn_;
    QLabel* code_;
    QLabel* sex_;
    QLabel* name_;
    QLabel* state_;
    QLabel* dept_;
    QLabel* deposit_;
    QLabel* loans_;
    QComboBox* op_;
};
