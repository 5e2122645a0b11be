/*
 * Keeps at most one chosen record behind the box's text: either a reader, or a catalogue node's Id
 * with its mark. Each setter drops the other kind, and SelectedId reports whichever one is held.
 * PickReader fills the reader through the picker's callback.
 */
#include "holdings/TzxLookupEdit.h"

#include "grid/TPickerFrm.h"
#include "holdings/TReaderList.h"
#include "holdings/TReaderWhere.h"

TzxLookupEdit::TzxLookupEdit(QWidget* parent) : TzxEdit(parent) {}

QVariant TzxLookupEdit::SelectedId() const {
    if (reader_) return reader_->Id;
    if (catalogId_) return *catalogId_;
    return {};
}

void TzxLookupEdit::ClearRecord() {
    reader_.reset();
    catalogId_.reset();
    catalogMark_.clear();
    clear();
}

RReader TzxLookupEdit::GetReader() const {
    return reader_ ? *reader_ : RReader::New();
}

void TzxLookupEdit::SetReader(const RReader& r) {
    catalogId_.reset();
    reader_ = r;
}

bool TzxLookupEdit::TakeReader(const RReader& r) {
    SetReader(r);
    setText(r.Name);
    return true;
}

bool TzxLookupEdit::PickReader() {
    TReaderList readers;
    // The picker's pick runs TakeReader, so the box already holds the reader and shows its name
    // when Pick returns.
    readers.OnPick = [this](const RReader& r) { return TakeReader(r); };
    readers.Where()->Reset();
    readers.Search();
    return TPickerFrm::Pick(&readers, readers.DataSet(), 1010, this);
}

void TzxLookupEdit::SetCatalog(const QVariant& id, const QString& mark, const QString& name) {
    reader_.reset();
    catalogId_ = id.isNull() ? 0 : id.toInt();
    catalogMark_ = mark;
    setText(name);
}
