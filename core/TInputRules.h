#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

// The rules every typed, pasted or imported value passes before it is stored: money amounts,
// dates and single-line texts. Each check hands back the value as it is to be stored, or a Chinese
// message naming the field; nothing here shows a box, so the dialogs, the business saves and the
// spreadsheet import all call the same rules.
namespace inputrules {

// ---- Money ----

// Upper bound of one top-up or fine, in yuan.
constexpr double kMaxPayment = 100000;
// Upper bound of an overdue rate, in yuan per day.
constexpr double kMaxDailyRate = 100;

// Rounded to the fen, halves away from zero as typed (12.345 gives 12.35, although its binary
// value lies just below the half). Not finite stays not finite.
double RoundFen(double value);

struct TAmount {
    double value = 0;  // rounded to the fen
    QString error;     // empty when the amount may be stored
    bool Ok() const { return error.isEmpty(); }
};

// A top-up or a fine: finite and, rounded to the fen, 0 < x <= 100,000.
TAmount Payment(double value, const QString& caption);
// A deposit movement: a top-up (x > 0) or deposit handed back to the reader (x < 0); finite and,
// rounded to the fen, 0 < |x| <= 100,000.
TAmount DepositChange(double value, const QString& caption);
// A price: finite and, rounded to the fen, 0 <= x <= 100,000.
TAmount Price(double value, const QString& caption);
// An overdue rate: finite and, rounded to the fen, 0 <= x <= 100 a day.
TAmount DailyRate(double value, const QString& caption);
// The same rules for a typed or pasted text. Only plain decimals are numbers ("12.5", "-3"):
// "nan", "inf" and exponents are refused. An empty text reads as 0.
TAmount ParsePayment(const QString& text, const QString& caption);
TAmount ParseDepositChange(const QString& text, const QString& caption);
TAmount ParseDailyRate(const QString& text, const QString& caption);

// ---- Dates ----

// The dates the system stores: 1900-01-01 to 2100-12-31.
QDate MinDate();
QDate MaxDate();

struct TDateValue {
    QDateTime value;  // invalid for an empty text
    QString error;    // empty when the date may be stored
    bool Ok() const { return error.isEmpty(); }
};

// Why the date may not be stored (outside 1900-2100, or invalid); empty when it may.
QString CheckDate(const QDate& date, const QString& caption);
// A typed date "yyyy-mm-dd" (single-digit month and day too), optionally followed by a time
// "hh:mm[:ss]". An impossible date such as 2026-02-30 is refused, never moved to a near one.
// An empty text is no date (Ok, invalid value).
TDateValue ParseDate(const QString& text, const QString& caption);

// ---- Texts ----

// Characters a single-line field never keeps: the control characters (line breaks, tabs,
// escapes) and the Unicode format characters (zero-width spaces, direction marks).
QString SingleLine(const QString& text);
// A code as it is stored and looked up: single-line and without leading or trailing blanks
// (the desk trims what is scanned, so a stored blank could never be found).
QString Code(const QString& text);

// The declared width of a text column of the schema, in characters; columns the schema declares
// without a width are held to kUnsizedWidth. 0 for a column that is no single-line text.
constexpr int kUnsizedWidth = 255;
int Width(const QString& table, const QString& column);
// Why the text does not fit its column ("... 太长: 最多 50 个字符"); empty when it fits.
QString CheckWidth(const QString& table, const QString& column, const QString& text, const QString& caption);
// For the import: the text cut to its column's width; *cut says whether anything was cut.
QString FitWidth(const QString& table, const QString& column, const QString& text, bool* cut = nullptr);

// One text of a record on its way to a row of the table.
struct TTextField {
    QString column;
    QString* text;
    QString caption;    // names the field in the message
    bool code = false;  // trimmed as well
};
// Puts each text in the form it is stored in (SingleLine; Code for the codes) before a save writes
// it. A text wider than its column raises TDbError(Kind::Field) naming the field, so the save
// writes nothing (the import cuts with FitWidth first). Columns that are no single-line text of the
// table (memos) are left as they are.
void CleanTexts(const QString& table, const std::vector<TTextField>& fields);

}  // namespace inputrules
