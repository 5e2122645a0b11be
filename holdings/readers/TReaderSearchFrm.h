#pragma once

#include "widgets/TaFrm.h"

class QComboBox;
class TReaderWhere;
class TzxDateTimePicker;
class TzxEdit;
class TzxRecordComboBox;

// The advanced reader search "高级查找": one box per criterion, all empty when it opens. "确定"
// replaces the criteria record's criteria (the keyword is dropped) with the boxes' values.
class TReaderSearchFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TReaderSearchFrm(TReaderWhere* where, QWidget* parent = nullptr);

    // Copies the boxes into the criteria; a number box that is not a number raises its error.
    void Confirm();
    TzxEdit* Edit(const QString& objectName) const;
    TzxRecordComboBox* StateBox() const { return state_; }
    TzxRecordComboBox* KindBox() const { return kind_; }
    QComboBox* SexBox() const { return sex_; }
    TzxDateTimePicker* DateBox(int i) const { return dates_[i]; }

    // Shows the dialog on the criteria; true when it closed with OK.
    static bool Search(TReaderWhere* where, QWidget* parent = nullptr);

private:
    TReaderWhere* where_;
    QComboBox* sex_;
    TzxRecordComboBox* state_;
    TzxRecordComboBox* kind_;
    TzxRecordComboBox* dept_;
    TzxDateTimePicker* dates_[2];
};
