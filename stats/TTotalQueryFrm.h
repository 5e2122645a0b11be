#pragma once

#include <map>
#include <memory>

#include "stats/TStatsFrm.h"

class TCategoryTotal;
class TzxComboBox;

// The category totals window in its three variants (books, journals, readers): "统计方式" picks
// the attribute, the period limits the loans counted; the footer sums the figures and shows the
// overall rate under the rate column.
class TTotalQueryFrm : public TStatsFrm {
    Q_OBJECT
public:
    enum class TVariant { Book, Journal, Reader };

    explicit TTotalQueryFrm(TVariant variant, QWidget* owner = nullptr);
    ~TTotalQueryFrm() override;

    TzxComboBox* ItemBox() const { return item_; }
    // The member now shown.
    TCategoryTotal* Current() const { return current_; }
    // Shows the member of the drop-down's entry: its rows (kept from its last "统计"), its layout
    // and footer.
    void SelectItem(int index);

    void Run() override;
    void Print() override;

    static TTotalQueryFrm* Open(TVariant variant);

private:
    // "图书分类统计 - 按存放位置统计": the list's heading on the chart and the printed page.
    QString Heading() const;

    TVariant variant_;
    TzxComboBox* item_ = nullptr;
    std::map<int, std::unique_ptr<TCategoryTotal>> members_;
    TCategoryTotal* current_ = nullptr;
};
