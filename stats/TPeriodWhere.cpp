/*
 * Defines the criteria rows of the statistics. TPeriodWhere adds the two period fields and each
 * subclass adds its own before creating the table, so the table exists only once all fields are
 * in. The period is turned into loan-date conditions and into words for chart titles.
 */
#include "stats/TPeriodWhere.h"

#include "core/TSqlFormat.h"

TPeriodWhere::TPeriodWhere(QObject* owner) : TCustomWhere(owner) {
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Bizdate1"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Bizdate2"), 0, false);
}

TPeriodWhere::~TPeriodWhere() = default;

void TPeriodWhere::Set(const QString& name, const QVariant& value) {
    FieldByName(name)->SetValue(value);
}

// The bounds are always on l.LoanDate, so the query must name the loans table l.
void TPeriodWhere::AddPeriod(TSqlWhere& where) const {
    where.Date(QStringLiteral("%s and l.LoanDate>=%s"), FieldByName(QStringLiteral("Bizdate1")));
    where.DateUntil(QStringLiteral("%s and l.LoanDate<%s"), FieldByName(QStringLiteral("Bizdate2")));
}

QString TPeriodWhere::PeriodText() const {
    const TField* from = FieldByName(QStringLiteral("Bizdate1"));
    const TField* to = FieldByName(QStringLiteral("Bizdate2"));
    auto day = [](const TField* f) { return f->AsDateTime().date().toString(QStringLiteral("yyyy-MM-dd")); };
    // An open bound drops its side of the text: with only the start set, the text is that day
    // followed by 起.
    if (from->IsNull() && to->IsNull()) return QStringLiteral("全部");
    if (to->IsNull()) return day(from) + QStringLiteral(" 起");
    if (from->IsNull()) return QStringLiteral("至 ") + day(to);
    return day(from) + QStringLiteral(" 至 ") + day(to);
}

TCountWhere::TCountWhere(QObject* owner) : TPeriodWhere(owner) {
    AddFieldDef(TFieldKind::Integer, QStringLiteral("Tops"), 0, false);
    CreateTable();
}

TCountWhere::~TCountWhere() = default;

TTotalWhere::TTotalWhere(QObject* owner) : TPeriodWhere(owner) {
    // This subclass has no field of its own, but it must still create the table here.
    CreateTable();
}

TTotalWhere::~TTotalWhere() = default;

TTrendWhere::TTrendWhere(QObject* owner) : TPeriodWhere(owner) {
    AddFieldDef(TFieldKind::Integer, QStringLiteral("KindId"), 0, false);
    CreateTable();
}

TTrendWhere::~TTrendWhere() = default;
