#pragma once

#include <QString>
#include <functional>
#include <vector>

class IHoldingList;
class QObject;

// The windows of books and journals are one set of windows described per kind: which boxes the
// dialogs hold, the captions, the grid layouts, the tool bar's buttons. THoldingForms.cpp
// describes both kinds.
namespace holdingforms {

// A box of the book or journal dialog.
enum class TBox {
    Text,           // free text
    PickList,       // drop-down of a pick list with "..." editing it
    Publisher,      // drop-down of the publisher names with "..." picking one
    PublisherFree,  // free-text drop-down with "..." picking a publisher
    Catalog,        // read-only catalogue box with "..." picking a node
    Price,          // number text, empty = none
    Date,           // date box without a tick
    Quantity,       // integer box
    Counter,        // read-only integer
    Memo,           // multi-line text
};

struct TEditBox {
    const char* Caption;
    TBox Kind;
    const char* Field;  // the record's column (QtyTotal for the computed total)
    int PickList = -1;
};

// A criterion box of the advanced search.
enum class TCriterionBox { Text, PickList, Publisher, NumberRange, IntegerRange, Date };

struct TSearchBox {
    const char* Caption;
    TCriterionBox Kind;
    const char* Field;             // the criterion (the first of a range)
    const char* Field2 = nullptr;  // the end of a range
    int PickList = -1;
};

struct TForms {
    QString Name;           // object name stem: "Book", "Journal"
    QString ListTitle;      // the list window's title
    int ListLayout;         // grid layout of the list window
    int PickLayout;         // grid layout of the picker
    bool FindButton;        // "查找" on the list's tool bar
    bool SearchBeforeShow;  // the first search runs while the list window is built
    QString SearchTitle;    // title of the advanced search
    std::vector<TSearchBox> Search;
    QString EditTitle;
    std::vector<TEditBox> EditLeft;
    std::vector<TEditBox> EditRight;
    std::vector<TEditBox> EditBottom;
    QString ChooseCaption;  // the picker's choose button
    std::function<IHoldingList*(QObject* owner)> NewList;
};

const TForms& Books();
const TForms& Journals();

}  // namespace holdingforms
