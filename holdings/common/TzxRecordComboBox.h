#pragma once

#include <QVariant>
#include <vector>

#include "holdings/readers/RReader.h"
#include "widgets/TzxComboBox.h"

// The drop-down filled from the database or a fixed vocabulary: each item may carry a reader kind,
// a reader state or an integer code, handed back for the selected item.
class TzxRecordComboBox : public TzxComboBox {
    Q_OBJECT
public:
    explicit TzxRecordComboBox(QWidget* parent = nullptr);

    // Reader kinds (text the name, object the kind), in Id order.
    void FillKinds();
    // The selected kind, or a new kind when nothing is selected.
    RReaderskind SelectedKind() const;
    // Selects the first kind with the Id; null or an unknown Id selects nothing.
    void SelectKindId(const QVariant& id);
    // The kind picker over all kinds, on the selected one; the picked kind is selected (added when
    // missing) and the change is signalled as a selection by hand. True when one was picked.
    bool PickKind();

    void FillStates();
    // The Id or code of the selected item; null when nothing is selected or it carries none.
    QVariant SelectedId() const;
    // Selects the last item whose code is the value; anything else selects nothing.
    void SelectCode(const QVariant& code);

    // Publisher names in Id order, texts only; the picker puts the picked name into the text.
    void FillPublishers();
    bool PickPublisher();

    // Fixed vocabularies.
    void FillPaymentModes(bool withLater);
    void FillRefundModes();
    void FillReturnFilter();
    void FillWriteoffFilter();
    // Return and write-off filters: item 1 true, item 2 false, otherwise null.
    QVariant FilterValue() const;
    // The login names of every operator.
    void FillOperators();

    // Pick list n: filling, and editing with the list editor (stored when confirmed).
    void FillPickList(int key);
    bool EditPickList(int key);
    // The remembered overdue days (list 6) and charges (list 7): empty gives null, a valid number
    // its value (remembered in the drop-down's list), other text the warning and null.
    QVariant IntegerValue();
    QVariant NumberValue();

private:
    struct TItem {
        QVariant code;  // Id of a kind or state, or the vocabulary code
        RReaderskind kind;
        bool isKind = false;
    };
    void refill();
    void addItem(const QString& text, const TItem& item);
    QVariant rememberedNumber(int key);
    std::vector<TItem> items_;
};
