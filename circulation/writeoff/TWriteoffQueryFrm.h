#pragma once

#include <array>
#include <memory>

#include "circulation/desk/TDeskSave.h"
#include "widgets/TWinFrm.h"

class QTabWidget;
class TDBGridcx;
class TWriteoffQuery;

// The write-off records window "注销记录": a tab for book and one for journal write-offs, each
// with its filter bar, grid and printing.
class TWriteoffQueryFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TWriteoffQueryFrm(QWidget* owner = nullptr);
    ~TWriteoffQueryFrm() override;

    // A new window, maximised.
    static TWriteoffQueryFrm* Open();

    struct TTab;
    TTab& Tab(desk::TItemKind kind) const;
    TWriteoffQuery* Query(desk::TItemKind kind) const;
    TDBGridcx* Grid(desk::TItemKind kind) const;
    QTabWidget* Tabs() const { return tabs_; }
    // The buttons of a tab's bar.
    void Search(desk::TItemKind kind);
    void Reset(desk::TItemKind kind);
    void Print(desk::TItemKind kind);

private:
    QTabWidget* tabs_;
    std::array<std::unique_ptr<TTab>, 2> tabsOf_;
};
