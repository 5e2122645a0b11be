/*
 * A line edit that holds at most one chosen reader or catalogue record beside its text, because
 * setting one resets the other. SelectedId reports the held record's Id, or a null QVariant when
 * nothing is held. A reader arrives through TakeReader or the reader picker. A catalogue arrives
 * from the catalogue window, a mark lookup or SetCatalog. EnableCatalogLookup makes Enter look the
 * mark up before the focus moves on.
 */
#include "holdings/common/TzxLookupEdit.h"

#include "grid/TPickerFrm.h"
#include "holdings/catalog/TCatalogEditFrm.h"
#include "holdings/catalog/TCatalogSet.h"
#include "holdings/readers/TReaderList.h"
#include "holdings/readers/TReaderWhere.h"
#include "widgets/TGuard.h"
#include "widgets/TzxFocus.h"

TzxLookupEdit::TzxLookupEdit(QWidget* parent) : TzxEdit(parent) {}

QVariant TzxLookupEdit::SelectedId() const {
    if (reader_) return reader_->Id;
    if (catalog_) return catalog_->Id;
    return {};
}

void TzxLookupEdit::ClearRecord() {
    // ClearRecord drops the record and the text together, so the text never names a record that is
    // no longer held.
    reader_.reset();
    catalog_.reset();
    clear();
}

RReader TzxLookupEdit::GetReader() const {
    return reader_ ? *reader_ : RReader::New();
}

void TzxLookupEdit::SetReader(const RReader& r) {
    catalog_.reset();
    reader_ = r;
}

bool TzxLookupEdit::TakeReader(const RReader& r) {
    SetReader(r);
    setText(r.Name);
    // It always returns true so that it can serve directly as the picker's OnPick result.
    return true;
}

bool TzxLookupEdit::PickReader() {
    TReaderList readers;
    readers.OnPick = [this](const RReader& r) { return TakeReader(r); };
    readers.Where()->Reset();
    readers.Search();
    // When a row is picked, OnPick fills this box, and the picker's result is returned as is.
    return TPickerFrm::Pick(&readers, readers.DataSet(), 1010, this);
}

bool TzxLookupEdit::ShowCatalog(const RCatalog& r) {
    reader_.reset();
    catalog_ = r;
    setText(r.Name);
    return true;
}

void TzxLookupEdit::SetCatalog(const QVariant& id, const QString& mark, const QString& name) {
    RCatalog r;
    // A null id is stored as 0.
    r.Id = id.isNull() ? 0 : id.toInt();
    r.Mark = mark;
    r.Name = name;
    ShowCatalog(r);
}

RCatalog TzxLookupEdit::GetCatalog() const {
    return catalog_ ? *catalog_ : RCatalog();
}

bool TzxLookupEdit::PickCatalog() {
    return TCatalogEditFrm::Open([this](const RCatalog& r) { return ShowCatalog(r); }, window());
}

bool TzxLookupEdit::LookupCatalog() {
    const QList<RCatalog> found = TCatalogSet::FindByMark(text());
    // Exactly one match is taken at once, while no match or several matches open the catalogue
    // window instead.
    if (found.size() == 1) return ShowCatalog(found[0]);
    return PickCatalog();
}

void TzxLookupEdit::EnableCatalogLookup() {
    // Enter looks the mark up first and then moves on as in every other box.
    TabOnEnter = false;
    GuardedConnect(this, &QLineEdit::returnPressed, this, [this] {
        // The lookup is skipped while the held catalogue's name still equals the text, so Enter on
        // a filled box just moves on. A failed lookup keeps the focus here.
        if (!catalog_ || text() != catalog_->Name) {
            if (!LookupCatalog()) return;
        }
        MoveFocusFrom(this, false);
    });
}
