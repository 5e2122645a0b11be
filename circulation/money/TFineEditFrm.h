#pragma once

#include <functional>

#include "circulation/money/RFine.h"
#include "widgets/TaFrm.h"

class QPushButton;
class TzxEdit;
class TzxRecordComboBox;

// The collection window "罚款" on one fine: the fine, its reader and item, and the amount taken,
// the pay type and a note. A fine already paid is shown only. "确定" hands the record to the save
// callback and closes when it succeeds.
class TFineEditFrm : public TaFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RFine&)>;
    TFineEditFrm(const RFine& fine, TSave save, QWidget* parent = nullptr);

    TzxEdit* AmountEdit() const { return amount_; }
    TzxRecordComboBox* PayTypeBox() const { return payType_; }
    TzxEdit* NoteEdit() const { return note_; }
    QPushButton* OkButton() const { return ok_; }
    const RFine& Fine() const { return fine_; }
    void Confirm();

    // Shows the window modally on the fine; true when it was collected.
    static bool Collect(const RFine& fine, TSave save, QWidget* parent = nullptr);

private:
    RFine fine_;
    TSave save_;
    TzxEdit* amount_;
    TzxRecordComboBox* payType_;
    TzxEdit* note_;
    QPushButton* ok_;
};
