/*
 * Rows change through a pending buffer: Edit copies the current row's cells into it, Append starts
 * a blank one, writeValue fills it, Post writes it to storage and Cancel discards it. Post and
 * Delete keep the view order in step with storage, and emit remove and insert notices around each
 * change unless controls are disabled. Deleted rows stay in storage with a flag and only leave the
 * order.
 */
#include "core/TDataSet.h"

#include <algorithm>

#include "core/TDataSetData.h"
#include "core/TDbError.h"

using namespace dsstore;

namespace dsstore {
// Each store has its own null marker (kNullInt, NaN, kNullRef). Each non-null text is appended to
// the arena as a new entry, and the cell takes the new reference.
void storeCell(Column& col, TextArena& arena, int r, const QVariant& v) {
    switch (col.store) {
        case Store::Int:
            if (v.isNull())
                col.ints.at(r) = kNullInt;
            else if (col.kind == TFieldKind::DateTime)
                col.ints.at(r) = TDataSet::EncodeDateTime(v.toDateTime());
            else if (col.kind == TFieldKind::Boolean)
                col.ints.at(r) = v.toBool() ? 1 : 0;
            else
                col.ints.at(r) = v.toLongLong();
            break;
        case Store::Dbl:
            col.dbls.at(r) = v.isNull() ? kNullDouble : v.toDouble();
            break;
        case Store::Ref:
            if (v.isNull()) {
                col.refs.at(r) = kNullRef;
            } else {
                const QByteArray b = v.toString().toUtf8();
                col.refs.at(r) = arena.add(b.constData(), size_t(b.size()));
            }
            break;
        case Store::Var:
            col.vars.at(r) = v;
            break;
    }
}
}  // namespace dsstore

// While calcPhysical names a row, values go straight into that stored row. Otherwise they go into
// the pending buffer, and a Browse state first turns into an edit.
void TDataSet::writeValue(int column, const QVariant& value) {
    checkActive();
    const TField* f = d->fields[size_t(column)].get();
    const QVariant v = coerce(f, value);
    if (d->calcPhysical >= 0) {
        storeCell(d->columns[size_t(column)], d->arena, d->calcPhysical, v);
        return;
    }
    if (d->state == State::Browse) Edit();
    d->buffer[size_t(column)] = v;
}

void TDataSet::Append() {
    checkActive();
    // A pending edit or insert is posted first, so starting a new row never drops values already
    // written.
    if (d->state == State::Edit || d->state == State::Insert) Post();
    d->buffer.assign(d->fields.size(), QVariant());
    d->editPhysical = -1;
    d->state = State::Insert;
    emit StateChanged();
}

void TDataSet::Edit() {
    checkActive();
    if (d->state == State::Edit || d->state == State::Insert) return;
    const int r = currentPhysical();
    // With no current row, Edit starts an insert instead.
    if (r < 0) {
        Append();
        return;
    }
    d->buffer.resize(d->fields.size());
    for (size_t c = 0; c < d->fields.size(); ++c)
        d->buffer[c] = cellAt(d->columns[c], d->arena, r);
    d->editPhysical = r;
    d->state = State::Edit;
    emit StateChanged();
}

void TDataSet::Post() {
    checkActive();
    if (d->state != State::Edit && d->state != State::Insert) return;
    const bool inserting = d->state == State::Insert;
    int r = d->editPhysical;
    // A new row first gets a physical slot of nulls through LoadNull and EndLoadRow, taken here as
    // the last physical row; the buffer then overwrites every cell.
    if (inserting) {
        for (size_t c = 0; c < d->fields.size(); ++c)
            LoadNull(int(c));
        EndLoadRow();
        r = d->rows - 1;
    }
    for (size_t c = 0; c < d->fields.size(); ++c)
        storeCell(d->columns[c], d->arena, r, d->buffer[c]);
    d->state = State::Browse;
    d->buffer.clear();
    d->editPhysical = -1;
    runCalc(r);

    // Place the row in the view: where the sort puts it, or out of view when the filter drops it.
    const int oldPos = inserting ? -1 : d->cur;
    const bool visible = passesFilter(r);
    // The row leaves the order before its new place is found, so sortedPosition never compares the
    // row with itself.
    if (!inserting && oldPos >= 0) {
        if (d->disableCount == 0) emit AboutToRemoveRow(oldPos);
        d->order.erase(d->order.begin() + oldPos);
        if (d->disableCount == 0) emit RowRemoved(oldPos);
    }
    if (visible) {
        // Unsorted, an edited row keeps its place; only an appended row goes to the end.
        const int pos = !inserting && oldPos >= 0 && d->sortKeys.empty() ? oldPos : sortedPosition(r);
        if (d->disableCount == 0) emit AboutToInsertRow(pos);
        d->order.insert(d->order.begin() + pos, r);
        d->cur = pos;
        if (d->disableCount == 0) emit RowInserted(pos);
    } else {
        // When the filter hides the row, the cursor stays near the old place. An edited row at
        // position 4 of 5 leaves 4 rows and the cursor at 3; a hidden new row puts the cursor at
        // 0.
        d->cur = d->order.empty() ? -1 : qMin(qMax(oldPos, 0), int(d->order.size()) - 1);
    }
    // With controls suspended, views catch up in one reset when they are enabled again.
    if (d->disableCount == 0) {
        emit StateChanged();
        emit CurrentChanged(d->cur);
    }
}

void TDataSet::Cancel() {
    if (d->state != State::Edit && d->state != State::Insert) return;
    d->state = State::Browse;
    d->buffer.clear();
    d->editPhysical = -1;
    emit StateChanged();
}

void TDataSet::Delete() {
    checkActive();
    // An insert has no physical row yet, so deleting it only discards the buffer.
    if (d->state == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (d->cur < 0) return;
    const int pos = d->cur;
    d->deleted[size_t(d->order[size_t(pos)])] = 1;
    if (d->disableCount == 0) emit AboutToRemoveRow(pos);
    d->order.erase(d->order.begin() + pos);
    d->cur = d->order.empty() ? -1 : qMin(pos, int(d->order.size()) - 1);
    if (d->disableCount == 0) {
        emit RowRemoved(pos);
        emit CurrentChanged(d->cur);
    }
}

void TDataSet::EmptyDataSet() {
    checkActive();
    Cancel();
    beginReset();
    // Rows are only flagged, and the physical count stays, so later appends continue after them.
    for (int r = 0; r < d->rows; ++r)
        d->deleted[size_t(r)] = 1;
    d->order.clear();
    d->cur = -1;
    endReset();
}
