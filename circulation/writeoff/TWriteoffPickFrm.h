#pragma once

#include <functional>
#include <memory>

#include "circulation/desk/TDeskSave.h"
#include "circulation/writeoff/RWriteoff.h"
#include "widgets/TaFrm.h"

class TDBGridcx;
class TWriteoffQuery;
class TzxDateTimePicker;
class TzxEdit;

// The write-off picker "选择" of the undo tab: the kind's write-offs, filtered by date, item and
// reader; "确定" or a double click hands the current one to the callback.
class TWriteoffPickFrm : public TaFrm {
    Q_OBJECT
public:
    using TBookPick = std::function<bool(const RBookOff&)>;
    using TJourPick = std::function<bool(const RJouroff&)>;

    TWriteoffPickFrm(desk::TItemKind kind, QWidget* parent = nullptr);
    ~TWriteoffPickFrm() override;

    TWriteoffQuery* Query() const { return query_.get(); }
    TDBGridcx* Grid() const { return grid_; }
    // "查找": the criteria from the filters.
    void Search();
    void Choose();

    static bool PickBook(TBookPick onPick, QWidget* parent = nullptr);
    static bool PickJournal(TJourPick onPick, QWidget* parent = nullptr);

private:
    desk::TItemKind kind_;
    std::unique_ptr<TWriteoffQuery> query_;
    TBookPick onBook_;
    TJourPick onJournal_;
    TDBGridcx* grid_;
    TzxDateTimePicker *date1_, *date2_;
    TzxEdit *code_, *isbn_, *name_, *readerCode_, *readerName_;
};
