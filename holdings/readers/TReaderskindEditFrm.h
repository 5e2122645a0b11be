#pragma once

#include "holdings/common/THoldingsEditors.h"
#include "widgets/TaFrm.h"

class TzxEdit;

// The reader-kind dialog "读者类别": the name and the six whole-number limits.
class TReaderskindEditFrm : public TaFrm {
    Q_OBJECT
public:
    TReaderskindEditFrm(const RReaderskind& kind, holdingseditors::TReaderskindSave save,
                        QWidget* parent = nullptr);

    // The record the boxes hold; a box that is not a whole number raises the entry control's error.
    RReaderskind Record() const;
    void Confirm();
    TzxEdit* NameEdit() const { return name_; }
    TzxEdit* LimitEdit(int i) const { return limits_[i]; }

    static bool Edit(const RReaderskind& kind, const holdingseditors::TReaderskindSave& save);

private:
    holdingseditors::TReaderskindSave save_;
    int id_;
    TzxEdit* name_;
    TzxEdit* limits_[6];
};
