#pragma once

#include <vector>

#include "core/TCustomWhere.h"

struct TSearchKeyDef;

// How one criterion of a book or journal search enters the condition.
enum class TCriterionKind {
    Integer,   // %d
    Float,     // %f, two decimals
    Text,      // %s, an exact comparison: apostrophes doubled
    Like,      // every %s after the first: the text matched literally inside a like pattern
    DateFrom,  // %s: the date literal of the date
    DateTo,    // %s: the literal of the day after, so the whole last day is included
    CataCode,  // "sys-all" ignored, "sys-nulled" items without a node, else the node's subtree
    Keyword,   // as Like, narrowed first to the titles holding the keyword's character pairs
    Number,    // the ISBN or ISSN in any of its forms, through the stored keys; the format's second
               // %s takes that condition
};

// One criterion field of the record: name, kind and size (texts).
struct THoldingCriterionField {
    const char* Name;
    TFieldKind Kind;
    int Size;
};

// One template of the condition, applied in the order given when its field is set (numbers and
// dates: not null; texts: not empty). The format begins with "%s and ".
struct THoldingCriterion {
    const char* Field;
    TCriterionKind Kind;
    const char* Format;
};

// The criteria record of a book or journal search (TBookWhere, TJournalWhere): one in-memory row
// with the fields the set declares, and the condition its templates build.
class THoldingWhere : public TCustomWhere {
    Q_OBJECT
public:
    THoldingWhere(const std::vector<THoldingCriterionField>& fields, std::vector<THoldingCriterion> criteria,
                  const TSearchKeyDef& keys, QObject* owner = nullptr);
    ~THoldingWhere() override;

    // The condition (" where ..." or empty) of the criteria now set.
    QString Condition() const;
    // Sets one criterion of the pending row (null or empty clears it).
    void Set(const QString& name, const QVariant& value);
    QVariant Get(const QString& name) const;

private:
    std::vector<THoldingCriterion> criteria_;
    const TSearchKeyDef& keys_;
};
