/*
 * Keeps an in-memory dataset's rows in one store per column (integers, doubles, references into a
 * text arena, or variants) and moves a current-row cursor over `order`, the list of visible
 * physical rows. A load runs `BeginLoad`, then one `Load*` call per column for each row, closed by
 * `EndLoadRow`, and finishes with `EndLoad`, which runs the calc handler on every row and rebuilds
 * `order`. Positions seen by callers are indexes into `order`, while bookmarks and `deleted` flags
 * use physical rows. While a row is in `Edit` or `Insert`, reads come from `buffer`. Views learn
 * of changes through `AboutToReset`, `Reset` and `CurrentChanged`, which stay silent while
 * `DisableControls` is in force and are replayed once by `EnableControls`.
 */
#include "core/TDataSet.h"

#include <algorithm>

#include "core/TDataSetData.h"
#include "core/TDbError.h"

using namespace dsstore;

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject* parent) : QObject(parent), d(std::make_unique<Data>()) {}
TDataSet::~TDataSet() = default;

// Fields may only be added while inactive, because `BeginLoad` builds one column per field and an
// open dataset's columns would no longer match.
TField* TDataSet::AddField(TFieldKind kind, const QString& name, int size) {
    if (d->state != State::Inactive)
        throw TDbError(TDbError::Kind::Field,
                       QStringLiteral("Cannot add field '%1' to an open dataset").arg(name));
    auto* f = new TField(this, kind, name, int(d->fields.size()));
    // With no size given, textual fields get 20 and others 0. Textual display width is the size
    // clamped to 4..40: size 100 gives 40 and size 2 gives 4. Other kinds get 10.
    f->Size = size >= 0 ? size : (f->IsTextual() ? 20 : 0);
    f->DisplayWidth = f->IsTextual() ? qBound(4, f->Size, 40) : 10;
    d->fields.emplace_back(f);
    return f;
}

// Closes first, so stored columns never outlive the fields that describe them.
void TDataSet::ClearFields() {
    if (d->state != State::Inactive) Close();
    d->fields.clear();
}

int TDataSet::FieldCount() const {
    return int(d->fields.size());
}
TField* TDataSet::Field(int index) const {
    return d->fields.at(size_t(index)).get();
}

// Linear, case-insensitive scan that returns the first match, so with duplicate names the earlier
// field wins; -1 when no field matches.
int TDataSet::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < d->fields.size(); ++i)
        if (d->fields[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TField* TDataSet::FindField(const QString& name) const {
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : d->fields[size_t(i)].get();
}

// Unlike `FindField`, a missing name throws a Field error instead of returning null.
TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) throw TDbError(TDbError::Kind::Field, QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

// Closing first emits its own reset. The columns are then rebuilt from the current fields, each
// with the storage `storeOf` picks for its kind. State becomes `Browse` at once, but `order` stays
// empty until `EndLoad` runs.
void TDataSet::BeginLoad() {
    if (d->state != State::Inactive) Close();
    beginReset();
    d->columns.clear();
    d->columns.resize(d->fields.size());
    for (size_t i = 0; i < d->fields.size(); ++i) {
        d->columns[i].kind = d->fields[i]->Kind();
        d->columns[i].store = storeOf(d->columns[i].kind);
    }
    d->arena.clear();
    d->rows = 0;
    d->deleted.clear();
    d->order.clear();
    d->cur = -1;
    d->loadColumn = 0;
    d->state = State::Browse;
}

// Pushes the store's null sentinel. Every `Load*` call appends exactly one cell, so each column
// must receive one call per row, or later rows shift against other columns.
void TDataSet::LoadNull(int c) {
    Column& col = d->columns[size_t(c)];
    switch (col.store) {
        case Store::Int:
            col.ints.push(kNullInt);
            break;
        case Store::Dbl:
            col.dbls.push(kNullDouble);
            break;
        case Store::Ref:
            col.refs.push(kNullRef);
            break;
        case Store::Var:
            col.vars.push(QVariant());
            break;
    }
}

// Converts the integer into whatever store the column uses; a text column keeps its decimal digits
// in the arena.
void TDataSet::LoadInteger(int c, qint64 v) {
    Column& col = d->columns[size_t(c)];
    switch (col.store) {
        case Store::Int:
            col.ints.push(v);
            break;
        case Store::Dbl:
            col.dbls.push(double(v));
            break;
        case Store::Ref: {
            const QByteArray s = QByteArray::number(v);
            col.refs.push(d->arena.add(s.constData(), size_t(s.size())));
            break;
        }
        case Store::Var:
            col.vars.push(QVariant(v));
            break;
    }
}

void TDataSet::LoadFloat(int c, double v) {
    Column& col = d->columns[size_t(c)];
    switch (col.store) {
        case Store::Int:
            // A Boolean column stores 1 for any nonzero value. Other integer columns round half
            // away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
            col.ints.push(col.kind == TFieldKind::Boolean ? (v != 0) : qint64(std::llround(v)));
            break;
        case Store::Dbl:
            col.dbls.push(v);
            break;
        case Store::Ref: {
            // Text columns keep up to 15 significant digits, so 0.1 is stored as "0.1".
            const QByteArray s = QByteArray::number(v, 'g', 15);
            col.refs.push(d->arena.add(s.constData(), size_t(s.size())));
            break;
        }
        case Store::Var:
            col.vars.push(QVariant(v));
            break;
    }
}

void TDataSet::LoadDateTimeMs(int c, qint64 ms) {
    Column& col = d->columns[size_t(c)];
    // Only a `DateTime` column in integer storage keeps raw milliseconds. Any other column
    // receives the decoded `QDateTime` through `LoadVariant`.
    if (col.store == Store::Int && col.kind == TFieldKind::DateTime)
        col.ints.push(ms);
    else
        LoadVariant(c, DecodeDateTime(ms));
}

void TDataSet::LoadBoolean(int c, bool v) {
    Column& col = d->columns[size_t(c)];
    if (col.store == Store::Int)
        col.ints.push(v ? 1 : 0);
    else if (col.store == Store::Dbl)
        col.dbls.push(v ? 1 : 0);
    else
        LoadVariant(c, v);
}

// Text is parsed according to the column's storage and kind. Input that cannot be parsed is stored
// as null rather than rejected.
void TDataSet::LoadText(int c, const char* s, size_t n) {
    Column& col = d->columns[size_t(c)];
    switch (col.store) {
        case Store::Ref:
            col.refs.push(d->arena.add(s, n));
            break;
        case Store::Int: {
            // Date text that `ParseDateTimeText` rejects becomes null.
            if (col.kind == TFieldKind::DateTime) {
                qint64 ms = 0;
                col.ints.push(ParseDateTimeText(s, n, &ms) ? ms : kNullInt);
            } else if (col.kind == TFieldKind::Boolean) {
                // Only the first byte counts: "Yes" and "1" give 1, "no" gives 0, and empty text
                // gives null.
                const bool t =
                    n > 0 && (s[0] == 't' || s[0] == 'T' || s[0] == '1' || s[0] == 'y' || s[0] == 'Y');
                col.ints.push(n == 0 ? kNullInt : (t ? 1 : 0));
            } else {
                bool ok = false;
                // Surrounding blanks are trimmed, so " 42 " stores 42, while "4x" stores null.
                const qint64 v = QByteArray(s, qsizetype(n)).trimmed().toLongLong(&ok);
                col.ints.push(ok ? v : kNullInt);
            }
            break;
        }
        case Store::Dbl: {
            bool ok = false;
            const double v = QByteArray(s, qsizetype(n)).trimmed().toDouble(&ok);
            col.dbls.push(ok ? v : kNullDouble);
            break;
        }
        case Store::Var:
            // Blob columns keep the raw bytes; other variant columns decode the bytes as UTF-8.
            if (col.kind == TFieldKind::Blob)
                col.vars.push(QVariant(QByteArray(s, qsizetype(n))));
            else
                col.vars.push(QVariant(QString::fromUtf8(s, qsizetype(n))));
            break;
    }
}

void TDataSet::LoadVariant(int c, const QVariant& v) {
    Column& col = d->columns[size_t(c)];
    // A null variant takes the same path as `LoadNull`, so every store gets its own sentinel.
    if (v.isNull()) {
        LoadNull(c);
        return;
    }
    switch (col.store) {
        case Store::Var:
            col.vars.push(col.kind == TFieldKind::Blob ? QVariant(v.toByteArray()) : v);
            break;
        case Store::Ref: {
            const QByteArray s = v.toString().toUtf8();
            col.refs.push(d->arena.add(s.constData(), size_t(s.size())));
            break;
        }
        case Store::Dbl:
            col.dbls.push(v.toDouble());
            break;
        case Store::Int:
            if (col.kind == TFieldKind::DateTime) {
                // Date text is sent through `LoadText` so that it is parsed exactly as loaded text
                // is. A `QDate` is stored as midnight of that day.
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray b = v.toString().toUtf8();
                    LoadText(c, b.constData(), size_t(b.size()));
                } else {
                    col.ints.push(v.typeId() == QMetaType::QDate
                                      ? EncodeDateTime(QDateTime(v.toDate(), QTime(0, 0)))
                                      : EncodeDateTime(v.toDateTime()));
                }
            } else if (col.kind == TFieldKind::Boolean) {
                col.ints.push(v.toBool() ? 1 : 0);
            } else if (v.typeId() == QMetaType::Double) {
                col.ints.push(qint64(std::llround(v.toDouble())));
            } else {
                col.ints.push(v.toLongLong());
            }
            break;
    }
}

// Marks the new physical row as not deleted and counts it; `rows` is the number of physical rows.
void TDataSet::EndLoadRow() {
    d->deleted.push_back(0);
    ++d->rows;
}

void TDataSet::EndLoad() {
    // Each physical row runs the calc handler through `runCalc`, which points field reads at that
    // row instead of the cursor.
    if (d->calc) {
        for (int r = 0; r < d->rows; ++r)
            runCalc(r);
    }
    // The local filter and sort stay as they were set: a reopened list keeps its order.
    computeOrder(-1);
    endReset();
}

// Opens an empty dataset that has the current fields.
void TDataSet::CreateDataSet() {
    BeginLoad();
    EndLoad();
}

// Does nothing when already inactive. Drops all stored rows and the edit buffer but keeps the
// field definitions, so `BeginLoad` can reuse them.
void TDataSet::Close() {
    if (d->state == State::Inactive) return;
    beginReset();
    d->columns.clear();
    d->arena.clear();
    d->rows = 0;
    d->deleted.clear();
    d->order.clear();
    d->buffer.clear();
    d->cur = -1;
    d->state = State::Inactive;
    endReset();
    emit StateChanged();
}

bool TDataSet::Active() const {
    return d->state != State::Inactive;
}
TDataSet::State TDataSet::GetState() const {
    return d->state;
}

void TDataSet::checkActive() const {
    if (d->state == State::Inactive)
        throw TDbError(TDbError::Kind::DataSetClosed,
                       QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Counts visible rows in `order`, not physical rows, and throws when the dataset is closed.
int TDataSet::RecordCount() const {
    checkActive();
    return int(d->order.size());
}

bool TDataSet::IsEmpty() const {
    return d->state == State::Inactive || d->order.empty();
}
int TDataSet::RecNo() const {
    return d->cur;
}

void TDataSet::setCurrent(int row) {
    // Posts a pending edit before the cursor moves, so a row change never leaves an edit open.
    if (d->state == State::Edit || d->state == State::Insert) Post();
    d->eof = false;
    const int n = int(d->order.size());
    // Clamps the target into [0, n-1]: asking for row 10 with 4 rows lands on 3. With no rows the
    // cursor becomes -1.
    const int next = n == 0 ? -1 : qBound(0, row, n - 1);
    // Emits `CurrentChanged` only on a real move and only while controls are enabled.
    if (next != d->cur) {
        d->cur = next;
        if (d->disableCount == 0) emit CurrentChanged(next);
    }
}

void TDataSet::SetRecNo(int row) {
    checkActive();
    setCurrent(row);
}

void TDataSet::First() {
    SetRecNo(0);
}
void TDataSet::Last() {
    // With no rows this asks for -1, which `setCurrent` turns into no current row.
    SetRecNo(int(d->order.size()) - 1);
}

// Eof follows the usual dataset rule: Next on the last row sets it, any other move clears it.
void TDataSet::Next() {
    checkActive();
    // On the last row, `Next` posts any edit and sets `eof` without moving, so loops ending on
    // `Eof` see every row.
    if (d->cur + 1 >= int(d->order.size())) {
        if (d->state == State::Edit || d->state == State::Insert) Post();
        d->eof = true;
        return;
    }
    setCurrent(d->cur + 1);
}

void TDataSet::Prior() {
    checkActive();
    d->eof = false;
    // On the first row `Prior` only clears `eof`; `Bof` stays true.
    if (d->cur > 0) setCurrent(d->cur - 1);
}

bool TDataSet::Eof() const {
    return d->state == State::Inactive || d->order.empty() || d->eof;
}
bool TDataSet::Bof() const {
    return d->state == State::Inactive || d->cur <= 0;
}

// Scans visible rows from the top and stops on the first match. The comparison depends on the
// field's kind.
bool TDataSet::Locate(const QString& fieldName, const QVariant& value) {
    checkActive();
    TField* f = FieldByName(fieldName);
    const int c = f->Index();
    for (int i = 0; i < int(d->order.size()); ++i) {
        const QVariant v = CellValue(i, c);
        bool same;
        // Null matches only null. Textual fields compare as strings. A Float field, or a double
        // value, compares numerically. Other cases accept variant equality or equal string forms,
        // so Integer 5 matches "5". With no match the cursor stays put.
        if (v.isNull() || value.isNull())
            same = v.isNull() && value.isNull();
        else if (f->IsTextual())
            same = v.toString() == value.toString();
        else if (f->Kind() == TFieldKind::DateTime)
            same = v.toDateTime() == value.toDateTime();
        else if (f->Kind() == TFieldKind::Float || value.typeId() == QMetaType::Double)
            same = v.toDouble() == value.toDouble();
        else
            same = v == value || v.toString() == value.toString();
        if (same) {
            setCurrent(i);
            return true;
        }
    }
    return false;
}

// A bookmark is the physical row index, so it survives re-sorting; -1 means there is no current
// row.
TDataSet::Bookmark TDataSet::GetBookmark() const {
    if (d->state == State::Inactive || d->cur < 0) return -1;
    return d->order[size_t(d->cur)];
}

// Returns false for bookmarks that are out of range, deleted or filtered out of `order`. The
// lookup is a linear search of `order`.
bool TDataSet::GotoBookmark(Bookmark b) {
    checkActive();
    if (b < 0 || b >= d->rows || d->deleted[size_t(b)]) return false;
    const auto it = std::find(d->order.begin(), d->order.end(), int(b));
    if (it == d->order.end()) return false;
    setCurrent(int(it - d->order.begin()));
    return true;
}

int TDataSet::currentPhysical() const {
    // While the calc handler runs, reads point at the row being calculated, not at the cursor.
    if (d->calcPhysical >= 0) return d->calcPhysical;
    if (d->cur < 0 || d->cur >= int(d->order.size())) return -1;
    return d->order[size_t(d->cur)];
}

namespace dsstore {
// Integer cells that fit in `int` are returned as `int`, larger ones as `qint64`. `DateTime` and
// Boolean integers are decoded first. Text references are read from the arena as UTF-8.
QVariant cellAt(const Column& col, const TextArena& arena, int r) {
    switch (col.store) {
        case Store::Int: {
            const qint64 v = col.ints.at(r);
            if (v == kNullInt) return QVariant();
            if (col.kind == TFieldKind::DateTime) return TDataSet::DecodeDateTime(v);
            if (col.kind == TFieldKind::Boolean) return QVariant(v != 0);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return QVariant(int(v));
            return QVariant(v);
        }
        case Store::Dbl: {
            const double v = col.dbls.at(r);
            return isNullDouble(v) ? QVariant() : QVariant(v);
        }
        case Store::Ref: {
            const quint32 ref = col.refs.at(r);
            if (ref == kNullRef) return QVariant();
            const char* s;
            size_t n;
            arena.get(ref, &s, &n);
            return QString::fromUtf8(s, qsizetype(n));
        }
        case Store::Var:
            return col.vars.at(r);
    }
    return QVariant();
}
}  // namespace dsstore

QVariant TDataSet::readValue(int column) const {
    if (d->state == State::Inactive) return QVariant();
    // An open edit is read from `buffer`, except while the calc handler runs, which always reads
    // stored rows.
    if (d->calcPhysical < 0 && (d->state == State::Edit || d->state == State::Insert))
        return d->buffer[size_t(column)];
    const int r = currentPhysical();
    if (r < 0) return QVariant();
    return cellAt(d->columns[size_t(column)], d->arena, r);
}

void TDataSet::runCalc(int physical) {
    if (!d->calc) return;
    // `calcPhysical` is reset even when the handler throws, so later reads are not left pinned to
    // that row.
    d->calcPhysical = physical;
    try {
        d->calc(*this);
    } catch (...) {
        d->calcPhysical = -1;
        throw;
    }
    d->calcPhysical = -1;
}

void TDataSet::DisableControls() {
    ++d->disableCount;
}

// Calls beyond the matching `DisableControls` are ignored. When the count reaches zero, views get
// one full reset plus the current row.
void TDataSet::EnableControls() {
    if (d->disableCount == 0) return;
    if (--d->disableCount == 0) {
        // Views redraw once for everything that happened while they were suspended.
        emit AboutToReset();
        emit Reset();
        emit CurrentChanged(d->cur);
    }
}

bool TDataSet::ControlsDisabled() const {
    return d->disableCount > 0;
}

void TDataSet::beginReset() {
    if (d->disableCount == 0) emit AboutToReset();
}

void TDataSet::endReset() {
    // Every reset clears `eof`, even while signals are suppressed.
    d->eof = false;
    if (d->disableCount == 0) {
        emit Reset();
        emit CurrentChanged(d->cur);
    }
}

// ---------------------------------------------------------------- cells

QVariant TDataSet::CellValue(int row, int column) const {
    // `row` is a visible position mapped through `order`. The edit buffer is shown for the current
    // row only in `Edit` state.
    if (d->state == State::Inactive || row < 0 || row >= int(d->order.size())) return QVariant();
    if (row == d->cur && d->state == State::Edit) return d->buffer[size_t(column)];
    return cellAt(d->columns[size_t(column)], d->arena, d->order[size_t(row)]);
}

bool TDataSet::CellIsNull(int row, int column) const {
    return CellValue(row, column).isNull();
}

void TDataSet::SetCalcHandler(std::function<void(TDataSet&)> handler) {
    d->calc = std::move(handler);
}

// An estimate: arena bytes, `order` capacity as ints, `deleted` capacity at one byte per entry,
// plus each column store's own byte count.
qint64 TDataSet::MemoryUsed() const {
    qint64 b = d->arena.bytes() + qint64(d->order.capacity() * sizeof(int)) + qint64(d->deleted.capacity());
    for (const Column& c : d->columns) {
        b += c.ints.bytes() + c.dbls.bytes() + c.refs.bytes() + c.vars.bytes();
    }
    return b;
}
