#pragma once

#include "holdings/readers/RReader.h"
#include "widgets/TaFrm.h"

class QLabel;
class QPushButton;
class TzxEdit;
class TzxLookupEdit;

// The top-up dialog "读者押金充值": a reader chosen through the picker, the amount, and on "确定"
// the top-up row and the new balance written together.
class TChargeEditFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TChargeEditFrm(QWidget* parent = nullptr);

    TzxLookupEdit* ReaderEdit() const { return reader_; }
    TzxEdit* AmountEdit() const { return amount_; }
    QPushButton* PickButton() const { return pickBtn_; }
    void ShowReader(const RReader& r);
    // "确定": writes the top-up; closes with OK on success, otherwise says why and stays open.
    void Confirm();

    static void Open();

private:
    TzxLookupEdit* reader_;
    QPushButton* pickBtn_;
    TzxEdit* amount_;
    QLabel* code_;
    QLabel* name_;
    QLabel* sex_;
    QLabel* dept_;
    QLabel* kind_;
    QLabel* state_;
    QLabel* deposit_;
};
