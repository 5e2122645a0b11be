/*
 * Converts a dataset's cells between storage, `QVariant` and text. `formatFloat` and
 * `formatDateTimeMs` render numbers and stored millisecond timestamps. `coerce` turns an assigned
 * value into its field's kind. The `TField` accessors read the current row and convert it to the
 * requested type. `EncodeDateTime`, `DecodeDateTime` and `ParseDateTimeText` map `QDateTime` and
 * "yyyy-MM-dd[ hh:mm[:ss[.fff]]]" text to milliseconds counted from `kEpochJulianDay`, and back.
 * When a stored row is being read, null checks and date text come straight from the integer
 * column; otherwise the code falls back to `readValue`.
 */
#include "core/TDataSet.h"

#include <cmath>

#include "core/TDataSetData.h"
#include "core/TDbError.h"

using namespace dsstore;

namespace dsstore {

QString formatFloat(double v, const QString& withSuffix) {
    // "0" gives no decimals, "0.00" always two, "0.##" (the default) up to two; a literal text
    // after the digits ("0.00%") follows the number.
    qsizetype digits = withSuffix.size();
    // Trailing characters other than 0, # and . form the suffix. "0.00%" splits into "0.00" and
    // "%", so 0.5 gives "0.50%". With "0.##", 1.5 first prints "1.50" and is trimmed to "1.5", and
    // 2 becomes "2". An empty format keeps two decimals and trims them.
    while (digits > 0 && !QStringView(u"0#.").contains(withSuffix.at(digits - 1)))
        --digits;
    const QString format = withSuffix.left(digits);
    const QString suffix = withSuffix.mid(digits);
    int decimals = 2;
    bool fixed = false;
    if (!format.isEmpty()) {
        const int dot = format.indexOf(u'.');
        decimals = dot < 0 ? 0 : int(format.size()) - dot - 1;
        fixed = dot >= 0 && dot + 1 < format.size() && format.at(dot + 1) == u'0';
    }
    QString s = QString::number(v, 'f', decimals);
    if (!fixed && decimals > 0 && s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // A small negative value rounded to zero decimals, such as -0.001 with format "0", would print
    // "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return suffix.isEmpty() ? s : s + suffix;
}

// Formats the stored wall time directly: building a local QDateTime asks the system's time zone
// on every call, which dominated exports of date columns.
QString formatDateTimeMs(qint64 ms) {
    qint64 days = ms / kMsPerDay;
    qint64 rest = ms % kMsPerDay;
    // Floors negative times instead of truncating them: -1 ms gives day -1 and the last
    // millisecond of that day. A time of exactly midnight prints the date alone.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    const QDate date = QDate::fromJulianDay(days + kEpochJulianDay);
    if (rest == 0) return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd ")) +
           QTime::fromMSecsSinceStartOfDay(int(rest)).toString(QStringLiteral("hh:mm:ss"));
}

QVariant coerce(const TField* f, const QVariant& value) {
    // Null or invalid input clears the field. Empty or blank text also clears numeric and date
    // fields instead of failing.
    if (value.isNull() || !value.isValid()) return QVariant();
    switch (f->Kind()) {
        case TFieldKind::Integer: {
            if (value.typeId() == QMetaType::QString) {
                const QString s = value.toString().trimmed();
                if (s.isEmpty()) return QVariant();
                bool ok = false;
                const qint64 n = s.toLongLong(&ok);
                // Unparseable text throws a Field error quoting the trimmed text.
                if (!ok)
                    throw TDbError(TDbError::Kind::Field, QStringLiteral("\"%1\" 不是有效的整数.").arg(s));
                return QVariant(n);
            }
            // Doubles are rounded half away from zero, so 2.5 becomes 3.
            if (value.typeId() == QMetaType::Double) return QVariant(qint64(std::llround(value.toDouble())));
            return QVariant(value.toLongLong());
        }
        case TFieldKind::Float: {
            if (value.typeId() == QMetaType::QString) {
                const QString s = value.toString().trimmed();
                if (s.isEmpty()) return QVariant();
                bool ok = false;
                const double n = s.toDouble(&ok);
                if (!ok)
                    throw TDbError(TDbError::Kind::Field, QStringLiteral("\"%1\" 不是有效的数字.").arg(s));
                return QVariant(n);
            }
            return QVariant(value.toDouble());
        }
        case TFieldKind::DateTime: {
            if (value.typeId() == QMetaType::QString) {
                const QByteArray b = value.toString().trimmed().toUtf8();
                if (b.isEmpty()) return QVariant();
                qint64 ms = 0;
                if (!TDataSet::ParseDateTimeText(b.constData(), size_t(b.size()), &ms))
                    throw TDbError(TDbError::Kind::Field,
                                   QStringLiteral("\"%1\" 不是有效的日期.").arg(value.toString()));
                // Parsed text comes back as a `QDateTime` rather than raw milliseconds. A `QDate`
                // becomes midnight, and an invalid date-time becomes null.
                return TDataSet::DecodeDateTime(ms);
            }
            if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
            const QDateTime dt = value.toDateTime();
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        case TFieldKind::Boolean:
            if (value.typeId() == QMetaType::QString) {
                const QString s = value.toString().trimmed();
                // Only "true" (any case) and "1" count as true; any other text, such as "yes",
                // gives false.
                return QVariant(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                s == QLatin1String("1"));
            }
            return QVariant(value.toBool());
        case TFieldKind::Text:
        case TFieldKind::Memo:
            // A date-time assigned to a text field is written in the same form `formatDateTimeMs`
            // produces.
            if (value.typeId() == QMetaType::QDateTime)
                return formatDateTimeMs(TDataSet::EncodeDateTime(value.toDateTime()));
            return QVariant(value.toString());
        case TFieldKind::Blob:
            return QVariant(value.toByteArray());
        case TFieldKind::Variant:
            return value;
    }
    return value;
}

}  // namespace dsstore

// ---------------------------------------------------------------- TField

namespace {

// The stored cell a field reads on the current row: its column and physical row; no column while
// the dataset is inactive, has no current row, or reads the pending row of an edit. Reading a
// stored date or text where it lies, rather than as a value, spares making a QString or a local
// date-time (which asks the system's time zone, a file check per call). A template only so that
// TField, which may reach the dataset's storage, can hand it over.
template <class TData>
const Column* storedCell(const TData& d, int physical, int index, int* row) {
    // While an edit is pending, the value lives in the edit buffer, not in the columns, so no
    // stored cell is returned.
    const bool pending =
        d.calcPhysical < 0 && (d.state == TDataSet::State::Edit || d.state == TDataSet::State::Insert);
    if (d.state == TDataSet::State::Inactive || pending || physical < 0) return nullptr;
    *row = physical;
    return &d.columns[size_t(index)];
}

}  // namespace

// Checks the store's null sentinel directly without building a `QVariant`. It falls back to
// `readValue` when there is no stored cell.
bool TField::IsNull() const {
    int r = -1;
    const Column* col = storedCell(*dataSet_->d, dataSet_->currentPhysical(), index_, &r);
    if (!col) return dataSet_->readValue(index_).isNull();
    switch (col->store) {
        case Store::Int:
            return col->ints.at(r) == kNullInt;
        case Store::Dbl:
            return isNullDouble(col->dbls.at(r));
        case Store::Ref:
            return col->refs.at(r) == kNullRef;
        case Store::Var:
            break;
    }
    return col->vars.at(r).isNull();
}
QVariant TField::Value() const {
    return dataSet_->readValue(index_);
}

QString TField::AsString() const {
    // Stored dates are formatted straight from their milliseconds; edits and other stores use the
    // `QVariant` path below.
    if (kind_ == TFieldKind::DateTime) {
        int r = -1;
        const Column* col = storedCell(*dataSet_->d, dataSet_->currentPhysical(), index_, &r);
        if (col && col->store == Store::Int) {
            const qint64 ms = col->ints.at(r);
            return ms == kNullInt ? QString() : formatDateTimeMs(ms);
        }
    }
    const QVariant v = Value();
    if (v.isNull()) return QString();
    switch (kind_) {
        case TFieldKind::DateTime:
            return formatDateTimeMs(TDataSet::EncodeDateTime(v.toDateTime()));
        case TFieldKind::Float:
            // Floats print with 15 significant digits, unlike `DisplayText`, which applies the
            // field's `DisplayFormat`.
            return QString::number(v.toDouble(), 'g', 15);
        case TFieldKind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

int TField::AsInteger() const {
    return int(AsLargeInt());
}

// Null gives 0. Floats are rounded. Text is tried as an integer, then as a number, so "3.6" gives
// 4. Text that is neither throws.
qint64 TField::AsLargeInt() const {
    const QVariant v = Value();
    if (v.isNull()) return 0;
    if (kind_ == TFieldKind::Float || v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return qint64(std::llround(d));
        throw TDbError(TDbError::Kind::Field, QStringLiteral("\"%1\" 不是有效的整数.").arg(v.toString()));
    }
    return v.toLongLong();
}

// Null gives 0; text that does not parse as a number throws a Field error.
double TField::AsFloat() const {
    const QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw TDbError(TDbError::Kind::Field, QStringLiteral("\"%1\" 不是有效的数字.").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

// Unlike the numeric readers, unparseable date text yields an invalid `QDateTime` instead of
// throwing.
QDateTime TField::AsDateTime() const {
    const QVariant v = Value();
    if (v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QString) {
        const QByteArray b = v.toString().toUtf8();
        qint64 ms = 0;
        if (TDataSet::ParseDateTimeText(b.constData(), size_t(b.size()), &ms))
            return TDataSet::DecodeDateTime(ms);
        return QDateTime();
    }
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

bool TField::AsBoolean() const {
    const QVariant v = Value();
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return v.toBool();
}

QByteArray TField::AsBytes() const {
    const QVariant v = Value();
    // Non-byte values go through their string form as UTF-8, so null yields empty bytes.
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

// Null shows as empty, Float uses the field's `DisplayFormat`, and Blob shows a fixed placeholder.
QString TField::DisplayText() const {
    if (IsNull()) return QString();
    if (kind_ == TFieldKind::Float) return formatFloat(Value().toDouble(), DisplayFormat);
    if (kind_ == TFieldKind::Blob) return QStringLiteral("(BLOB)");
    return AsString();
}

void TField::SetValue(const QVariant& value) {
    dataSet_->writeValue(index_, value);
}

QString TDataSet::CellText(int row, int column) const {
    // The direct read is limited to `Browse` because in `Edit` the current row must show the
    // buffer. The stored row is `order[row]`, not `row`.
    if (d->state == State::Browse && row >= 0 && row < int(d->order.size())) {
        const Column& col = d->columns[size_t(column)];
        if (col.kind == TFieldKind::DateTime && col.store == Store::Int) {
            const qint64 ms = col.ints.at(d->order[size_t(row)]);
            return ms == kNullInt ? QString() : formatDateTimeMs(ms);
        }
    }
    const QVariant v = CellValue(row, column);
    if (v.isNull()) return QString();
    const TField* f = d->fields[size_t(column)].get();
    switch (f->Kind()) {
        case TFieldKind::Float:
            return formatFloat(v.toDouble(), f->DisplayFormat);
        case TFieldKind::DateTime:
            return formatDateTimeMs(EncodeDateTime(v.toDateTime()));
        case TFieldKind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case TFieldKind::Blob:
            return QStringLiteral("(BLOB)");
        default:
            // Double values in other kinds, such as a Variant column, also follow the field's
            // `DisplayFormat`.
            if (v.typeId() == QMetaType::Double) return formatFloat(v.toDouble(), f->DisplayFormat);
            return v.toString();
    }
}

// ---------------------------------------------------------------- dates

qint64 TDataSet::EncodeDateTime(const QDateTime& value) {
    // Uses the date and time exactly as given, with no time-zone conversion. An invalid value
    // encodes as the null sentinel. One day after the epoch day at 01:00 gives kMsPerDay +
    // 3600000.
    if (!value.isValid()) return kNullInt;
    const QDate date = value.date();
    const QTime time = value.time();
    return (date.toJulianDay() - kEpochJulianDay) * kMsPerDay + time.msecsSinceStartOfDay();
}

QDateTime TDataSet::DecodeDateTime(qint64 ms) {
    // Same floor split as `formatDateTimeMs`, so negative values decode to times on earlier days.
    qint64 days = ms / kMsPerDay;
    qint64 rest = ms % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    return QDateTime(QDate::fromJulianDay(days + kEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// Accepts "yyyy-MM-dd", optionally followed by ' ' or 'T' and hh:mm, then optional :ss and a
// fraction. Returns false without touching `*ms` on malformed input.
bool TDataSet::ParseDateTimeText(const char* s, size_t n, qint64* ms) {
    // Reads `count` decimal digits starting at `pos`. It fails if they would run past `n` or if
    // any character is not a digit.
    auto digits = [&](size_t pos, size_t count, int* out) {
        if (pos + count > n) return false;
        int v = 0;
        for (size_t i = 0; i < count; ++i) {
            const char c = s[pos + i];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        *out = v;
        return true;
    };
    int y, mo, da, h = 0, mi = 0, se = 0, msec = 0;
    if (n < 10 || !digits(0, 4, &y) || s[4] != '-' || !digits(5, 2, &mo) || s[7] != '-' || !digits(8, 2, &da))
        return false;
    size_t p = 10;
    if (p < n && (s[p] == ' ' || s[p] == 'T')) {
        // The minute must follow a ':' at offset 3 after the separator, as in "2024-05-06 13:45".
        if (!digits(p + 1, 2, &h) || p + 3 >= n || s[p + 3] != ':' || !digits(p + 4, 2, &mi)) return false;
        p += 6;
        if (p < n && s[p] == ':') {
            if (!digits(p + 1, 2, &se)) return false;
            p += 3;
            if (p < n && s[p] == '.') {
                ++p;
                // The first three fraction digits weigh 100, 10 and 1 ms, and later digits add
                // nothing: ".5" gives 500 and ".1234" gives 123.
                int scale = 100;
                while (p < n && s[p] >= '0' && s[p] <= '9') {
                    msec += (s[p] - '0') * scale;
                    scale /= 10;
                    ++p;
                }
            }
        }
    }
    const QDate date(y, mo, da);
    // `QDate` rejects impossible days such as month 13 or February 30; hour, minute and second are
    // range-checked here.
    if (!date.isValid() || h > 23 || mi > 59 || se > 59) return false;
    *ms = (date.toJulianDay() - kEpochJulianDay) * kMsPerDay + ((h * 60 + mi) * 60 + se) * 1000 + msec;
    return true;
}
