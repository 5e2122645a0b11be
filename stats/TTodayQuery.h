#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCustomWhere;
class TSqlSet;

// The fifteen lists of one day's business, each the query set of holdings or circulation that
// holds its records, with the set's criteria filled for the day.
enum class TTodayVariant {
    BookLoan,
    JourLoan,
    BookReturn,
    JourReturn,
    BookOff,
    JourOff,
    BookAdd,
    JourAdd,
    ReaderAdd,
    BookOver,
    JourOver,
    BookOver3,
    JourOver3,
    FineQuery,
    Charge
};

class TTodayQuery {
public:
    static constexpr int kVariants = 15;

    explicit TTodayQuery(TTodayVariant variant);
    ~TTodayQuery();

    TTodayVariant Variant() const { return variant_; }
    TSqlSet* Rows() const { return set_.get(); }
    TCustomWhere* Where() const { return where_; }
    // The money column the list sums ("Finefund", "Charfund"), or empty.
    const QString& SumField() const { return sumField_; }

    // Writes the day's criteria: the variant's date bounds (the three-day views up to three days
    // later) and, for the items due, not returned and not written off.
    void SetDay(const QDate& day);
    // The set's statement for the criteria now written.
    QString SearchSql() const;
    // Runs the set's search. A statement the database rejects shows its one box and abandons the
    // command silently.
    void Search();

    static QString Title(TTodayVariant variant);
    static int LayoutId(TTodayVariant variant);
    static int ReportGroup(TTodayVariant variant);

private:
    TTodayVariant variant_;
    std::unique_ptr<TSqlSet> set_;
    TCustomWhere* where_ = nullptr;
    std::function<void()> search_;
    std::function<QString()> sql_;
    // (criterion, days after the chosen day) for each date bound, and the flags set to false.
    std::vector<std::pair<QString, int>> dates_;
    QStringList falseFlags_;
    QString sumField_;
};
