#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class TDataSet;
class TField;

// A typed text put between apostrophes in a statement: its apostrophes doubled, so no criterion
// can change the statement.
QString SqlEscape(const QString& text);
// A typed text put inside a "like '%...%' escape '\'" pattern: it matches literally, its '%', '_'
// and '\' escaped with a backslash and its apostrophes doubled.
QString SqlLikeEscape(const QString& text);
// The bound value of "like :P escape '\\'" that finds the text anywhere in a column, literally:
// '%', '_' and '\\' escaped with a backslash, '%' on both sides (nothing doubled: it is bound).
QString LikeContainsPattern(const QString& text);
// The text as an SQL literal: 'text' with apostrophes doubled.
QString SqlQuote(const QString& text);
// Fixed-point with two decimals and "." as decimal point (the %f of the criteria formats).
QString SqlFloat(double value);

// Builds the condition of a filtered SELECT. Each criterion's format begins with "%s and ", the
// %s taking the condition so far; when the condition started empty, the first " and " becomes
// " where ". Values: %d integer, %f two decimals, %s text (escaped) or date literal.
class TSqlWhere {
public:
    // The fixed start, such as " where (not (l.BookId is null)) ", or empty.
    explicit TSqlWhere(const QString& start = QString());

    // Appends the format with its value when the value is present.
    void Integer(const QString& format, const QVariant& value);
    void Float(const QString& format, const QVariant& value);
    void Text(const QString& format, const QString& value);
    // Appends " and <column> like '%value%' escape '\'" when the value is not empty: the typed
    // text is found wherever it stands in the column, its '%' and '_' taken literally.
    void Contains(const QString& column, const QString& value);
    // The date literal of the value's date part, for every %s after the first.
    void Date(const QString& format, const QVariant& value);
    // The last day of a range, whole: the literal of the day after the value's date, for a format
    // comparing with "<" ("%s and l.LoanDate<%s"). A date stored with a time of day on the last
    // day is still within the range, which "<=" with the day's midnight would drop.
    void DateUntil(const QString& format, const QVariant& value);
    // One whole day: the %s after the first take in turn the literal of the value's date and that
    // of the day after, for a format comparing ">=" then "<" ("%s and (l.LoanDate>=%s and
    // l.LoanDate<%s)"). A date stored with a time of day, late in the evening, is still that day's.
    void Day(const QString& format, const QVariant& value);
    // Appends a format whose only %s is the condition so far (a fixed condition).
    void Fixed(const QString& format);
    // Fills the format with the condition and the given texts, in order, with no presence test.
    void Raw(const QString& format, const QStringList& values);

    // Field-driven forms: present when the field is not null (texts: not empty).
    void Integer(const QString& format, const TField* field);
    void Float(const QString& format, const TField* field);
    void Text(const QString& format, const TField* field);
    void Contains(const QString& column, const TField* field);
    void Date(const QString& format, const TField* field);
    void DateUntil(const QString& format, const TField* field);
    void Day(const QString& format, const TField* field);

    QString Condition() const;

private:
    QString cond_;
    bool startedEmpty_;
};

// Printf-like filling of %s, %d, %f and %% with already-formatted texts, in order.
QString FormatSql(const QString& format, const QStringList& values);
