/*
 * Fills the drop-down from database sets or from fixed lists, and keeps a private item list beside
 * the combo's own rows so that items_[i] carries the data for row i. refill empties both lists,
 * and addItem appends to both, so every Fill method starts with refill and adds rows only through
 * addItem. Reader kinds carry the whole kind record, reader states and the payment and refund
 * vocabularies carry an integer code, and the other lists carry nothing. The Pick methods open
 * TPickerFrm over a list, and its OnPick callback writes the picked record back into the box.
 */
#include "holdings/common/TzxRecordComboBox.h"

#include "admin/TOperator.h"
#include "admin/TPickListSet.h"
#include "core/TDataSet.h"
#include "grid/TPickerFrm.h"
#include "holdings/catalog/TPublisherList.h"
#include "holdings/readers/TReaderskindList.h"
#include "holdings/readers/TReaderstateSet.h"
#include "widgets/TListItemEditFrm.h"

TzxRecordComboBox::TzxRecordComboBox(QWidget* parent) : TzxComboBox(parent) {}

// Clears the combo rows and the item list together, so no stale entry can sit at an index that a
// new row takes.
void TzxRecordComboBox::refill() {
    clear();
    items_.clear();
}

// Appends the item before the row is added; any handler that reacts to the new row already finds
// items_ as long as count().
void TzxRecordComboBox::addItem(const QString& text, const TItem& item) {
    items_.push_back(item);
    QComboBox::addItem(text);
}

void TzxRecordComboBox::FillKinds() {
    refill();
    TReaderskindSet kinds;
    kinds.OpenAll();
    TDataSet* ds = kinds.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const RReaderskind k = kinds.ReadCurrent();
        addItem(k.Name, TItem{k.Id, k, true});
    }
    // Leaves nothing selected after filling, so SelectedKind returns a new kind until a row is
    // chosen.
    setCurrentIndex(-1);
}

RReaderskind TzxRecordComboBox::SelectedKind() const {
    const int i = currentIndex();
    // The isKind test keeps rows from the other fills, such as the states, from being read as
    // kinds.
    if (i < 0 || i >= int(items_.size()) || !items_[i].isKind) return RReaderskind();
    return items_[i].kind;
}

void TzxRecordComboBox::SelectKindId(const QVariant& id) {
    // Compares the Id as an integer. An invalid or null id skips the search and clears the
    // selection.
    if (!id.isNull() && id.isValid())
        for (int i = 0; i < int(items_.size()); ++i)
            if (items_[i].isKind && items_[i].kind.Id == id.toInt()) {
                setCurrentIndex(i);
                return;
            }
    setCurrentIndex(-1);
}

bool TzxRecordComboBox::PickKind() {
    TReaderskindList kinds;
    kinds.OpenAll();
    const RReaderskind current = SelectedKind();
    // Only an Id above 0 moves the picker to the current kind; with nothing selected,
    // SelectedKind's new kind is not located.
    if (current.Id > 0) kinds.DataSet()->Locate(QStringLiteral("Id"), current.Id);
    // The callback returns true to accept the pick. The kind is looked up in items_ by Id, so
    // picking a kind already in the list reuses its row rather than adding a second one.
    kinds.OnPick = [this](const RReaderskind& k) {
        int found = -1;
        for (int i = 0; i < int(items_.size()) && found < 0; ++i)
            if (items_[i].isKind && items_[i].kind.Id == k.Id) found = i;
        if (found < 0) {
            addItem(k.Name, TItem{k.Id, k, true});
            found = count() - 1;
        } else {
            // The kind may have been changed in the picker meanwhile.
            items_[found].kind = k;
            setItemText(found, k.Name);
        }
        setCurrentIndex(found);
        // setCurrentIndex signals only currentIndexChanged, so activated is emitted as well for
        // listeners that react only to a choice made by hand.
        emit activated(found);
        return true;
    };
    return TPickerFrm::Pick(&kinds, kinds.DataSet(), 1006, this);
}

void TzxRecordComboBox::FillStates() {
    refill();
    TReaderstateSet states;
    states.OpenAll();
    TDataSet* ds = states.Query();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const RReaderstate s = states.ReadCurrent();
        // States carry only their Id as the code; kind stays empty and isKind false.
        addItem(s.Name, TItem{s.Id, {}, false});
    }
    setCurrentIndex(-1);
}

QVariant TzxRecordComboBox::SelectedId() const {
    const int i = currentIndex();
    // Rows added as TItem{} have a null code, so selecting them also gives null.
    if (i < 0 || i >= int(items_.size())) return {};
    return items_[i].code;
}

void TzxRecordComboBox::SelectCode(const QVariant& code) {
    bool ok = false;
    const int wanted = code.toInt(&ok);
    int found = -1;
    // A failed toInt or a null code leaves found at -1, which clears the selection. Because the
    // loop does not stop at a match, the last row with the code wins.
    if (ok && !code.isNull())
        for (int i = 0; i < int(items_.size()); ++i)
            if (!items_[i].code.isNull() && items_[i].code.toInt() == wanted) found = i;
    setCurrentIndex(found);
}

void TzxRecordComboBox::FillPublishers() {
    refill();
    TPublisherSet publishers;
    publishers.OpenAll();
    TDataSet* ds = publishers.DataSet();
    // Publisher rows carry no data; the picker only sets the text.
    for (ds->First(); !ds->Eof(); ds->Next())
        addItem(publishers.ReadCurrent().Name, TItem{});
}

bool TzxRecordComboBox::PickPublisher() {
    TPublisherList publishers;
    publishers.OpenAll();
    publishers.OnPick = [this](const RPublisher& p) {
        setCurrentText(p.Name);
        return true;
    };
    return TPickerFrm::Pick(&publishers, publishers.DataSet(), 1031, this);
}

void TzxRecordComboBox::FillPaymentModes(bool withLater) {
    refill();
    // The codes are fixed per text and do not follow row order. With withLater, the rows hold
    // codes 2, 3, 1; without it they hold 2, 3.
    addItem(QStringLiteral("从押金中支付"), TItem{2, {}, false});
    addItem(QStringLiteral("现金支付"), TItem{3, {}, false});
    if (withLater) addItem(QStringLiteral("以后再罚"), TItem{1, {}, false});
}

void TzxRecordComboBox::FillRefundModes() {
    refill();
    addItem(QStringLiteral("退还到押金里"), TItem{2, {}, false});
    addItem(QStringLiteral("退还现金"), TItem{3, {}, false});
    addItem(QStringLiteral("不予退还"), TItem{1, {}, false});
}

void TzxRecordComboBox::FillReturnFilter() {
    refill();
    for (const char* text : {"全部", "已归还", "未归还"})
        addItem(QString::fromUtf8(text), TItem{});
}

void TzxRecordComboBox::FillWriteoffFilter() {
    refill();
    for (const char* text : {"全部", "已注销", "未注销"})
        addItem(QString::fromUtf8(text), TItem{});
}

// Item 0 ("全部") and no selection both give null.
QVariant TzxRecordComboBox::FilterValue() const {
    switch (currentIndex()) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            return {};
    }
}

void TzxRecordComboBox::FillOperators() {
    refill();
    // LoginNames gives one name per line; SkipEmptyParts drops blank lines, such as one after a
    // trailing newline.
    for (const QString& name : TOperator::LoginNames(*gDatabase).split(u'\n', Qt::SkipEmptyParts))
        addItem(name, TItem{});
}

void TzxRecordComboBox::FillPickList(int key) {
    refill();
    for (const QString& text : gPickLists->Items(key))
        addItem(text, TItem{});
}

bool TzxRecordComboBox::EditPickList(int key) {
    if (!::EditPickList(this, key)) return false;
    // After the editor, items_ is rebuilt with one empty item per row now in the combo. This keeps
    // indices lined up with the rows whatever the editor added or removed, at the cost of dropping
    // any codes.
    items_.assign(count(), TItem{});
    return true;
}

// Hands the current texts and the typed text to the pick-list store. The store may append the
// typed value to the list, and when the list comes back longer, the new last text is added as a
// row.
QVariant TzxRecordComboBox::rememberedNumber(int key) {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    QVariant value;
    const QString text = currentText();
    // A false result from the store gives null without touching the rows.
    if (!gPickLists->ReadRememberedNumber(key, text, &items, &value)) return {};
    if (items.size() > count()) {
        addItem(items.last(), TItem{});
        // The typed text is set again after the row is added, so the box keeps showing what the
        // operator entered.
        setCurrentText(text);
    }
    return value;
}

QVariant TzxRecordComboBox::IntegerValue() {
    return rememberedNumber(TPickListSet::kOverdueDays);
}

QVariant TzxRecordComboBox::NumberValue() {
    return rememberedNumber(TPickListSet::kOverdueCharges);
}
