#pragma once

#include "holdings/common/THoldingsEditors.h"
#include "widgets/TaFrm.h"

class TzxEdit;

// The publisher dialog "出版社": name, ISBN prefix and place. "确定" hands the record to the save
// callback and closes only when it succeeds.
class TPublisherEditFrm : public TaFrm {
    Q_OBJECT
public:
    TPublisherEditFrm(const RPublisher& p, holdingseditors::TPublisherSave save, QWidget* parent = nullptr);

    RPublisher Record() const;
    void Confirm();
    TzxEdit* NameEdit() const { return name_; }

    static bool Edit(const RPublisher& p, const holdingseditors::TPublisherSave& save);

private:
    holdingseditors::TPublisherSave save_;
    int id_;
    TzxEdit* name_;
    TzxEdit* isbn_;
    TzxEdit* addr_;
};
