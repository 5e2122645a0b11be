/*
 * Keeps the criteria of a book or journal search as one in-memory row and turns them into an SQL
 * condition. The constructor declares one field for each THoldingCriterionField and then creates
 * the row. Set and Get reach those fields by name. Condition walks the criteria templates in their
 * given order and hands each set field to a TSqlWhere according to its kind. keys_ is a reference,
 * so the TSearchKeyDef passed in must outlive this object.
 */
#include "holdings/items/THoldingWhere.h"

#include <QStringList>

#include "core/TIsbn.h"
#include "core/TSearchKeys.h"
#include "core/TSqlFormat.h"

THoldingWhere::THoldingWhere(const std::vector<THoldingCriterionField>& fields,
                             std::vector<THoldingCriterion> criteria, const TSearchKeyDef& keys,
                             QObject* owner)
    : TCustomWhere(owner), criteria_(std::move(criteria)), keys_(keys) {
    for (const THoldingCriterionField& f : fields)
        AddFieldDef(f.Kind, QString::fromLatin1(f.Name), f.Size, false);
    // Follows the loop, so the table is created with every declared field.
    CreateTable();
}

THoldingWhere::~THoldingWhere() = default;

void THoldingWhere::Set(const QString& name, const QVariant& value) {
    // name must be one of the fields given to the constructor, as the field FieldByName returns is
    // dereferenced directly.
    FieldByName(name)->SetValue(value);
}

QVariant THoldingWhere::Get(const QString& name) const {
    return FieldByName(name)->Value();
}

QString THoldingWhere::Condition() const {
    TSqlWhere w;
    for (const THoldingCriterion& c : criteria_) {
        const TField* f = FieldByName(QString::fromLatin1(c.Field));
        const QString format = QString::fromLatin1(c.Format);
        switch (c.Kind) {
            case TCriterionKind::Integer:
                w.Integer(format, f);
                break;
            case TCriterionKind::Float:
                w.Float(format, f);
                break;
            case TCriterionKind::Text:
                w.Text(format, f);
                break;
            case TCriterionKind::Keyword:
            case TCriterionKind::Like: {
                const QString text = f->AsString();
                if (text.isEmpty()) break;
                if (c.Kind == TCriterionKind::Keyword) {
                    const QString narrowed = searchkeys::KeywordCondition(keys_, text);
                    // The narrowing clause is added before the like clause, so both are and-ed
                    // into the condition; an empty narrowing adds nothing.
                    if (!narrowed.isEmpty()) w.Raw(QStringLiteral("%s and %s"), {narrowed});
                }
                // The keyword takes the same text in every column it searches.
                QStringList args(int(format.count(QStringLiteral("%s"))) - 1, SqlLikeEscape(text));
                // A keyword that is an ISBN or ISSN in any form (hyphens, blanks, 10 or 13 digits)
                // also finds the title through its number, however the number was stored.
                if (c.Kind == TCriterionKind::Keyword && isbn::LooksLikeNumber(text) &&
                    format.endsWith(u')')) {
                    // The number condition becomes one more or-branch: the closing parenthesis is
                    // dropped and " or %s)" appended, so it sits inside the group the keyword
                    // columns form.
                    args << searchkeys::NumberCondition(keys_, text);
                    w.Raw(format.chopped(1) + QStringLiteral(" or %s)"), args);
                } else {
                    w.Raw(format, args);
                }
                break;
            }
            case TCriterionKind::DateFrom:
                w.Date(format, f);
                break;
            case TCriterionKind::DateTo:
                w.DateUntil(format, f);
                break;
            case TCriterionKind::Number: {
                const QString text = f->AsString();
                if (!text.isEmpty()) w.Raw(format, {searchkeys::NumberCondition(keys_, text)});
                break;
            }
            case TCriterionKind::CataCode: {
                const QString code = f->AsString();
                // An empty code or "sys-all" adds no clause. "sys-nulled" ignores the format and
                // asks for rows that have no joined catalogue row.
                if (code.isEmpty() || code == QLatin1String("sys-all")) break;
                if (code == QLatin1String("sys-nulled"))
                    w.Fixed(QStringLiteral("%s and (a.Id is null)"));
                else
                    w.Text(format, code);
                break;
            }
        }
    }
    return w.Condition();
}
