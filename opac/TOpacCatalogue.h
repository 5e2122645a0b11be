#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

#include "circulation/desk/TDeskSave.h"
#include "core/TDBParameter.h"

class TDatabase;

// What the web catalogue reads of the holdings: searches, new arrivals, the classification tree
// and one title with its availability. Every statement binds what the reader typed; nothing typed
// ever becomes SQL text.
namespace opac {

enum class TSearchBy { Keyword, Number, Author };

// One title as a result line shows it.
struct TTitleRow {
    desk::TItemKind Kind = desk::TItemKind::Book;
    int Id = 0;
    QString Code;
    QString Name;
    QString Author;  // the editor of a journal
    QString Publisher;
    QString Year;        // a book's publication date, a journal's year and number
    QString CallNumber;  // books only
    QString Number;      // ISBN or ISSN
    QString ClassMark;
    QString ClassName;
    QString Location;
    int QtyLib = 0;
    int QtyLoan = 0;
    int QtyOff = 0;
    QDate EarliestDue;  // of the copies out; invalid when none is
    // The title page's fields in their order: caption and text (empty ones left out).
    QList<QPair<QString, QString>> Fields;
};

// One page of results and whether another follows.
struct TTitlePage {
    std::vector<TTitleRow> Rows;
    bool More = false;
};

// One node of the classification tree.
struct TClassNode {
    int Id = 0;
    QString Code;
    QString Mark;
    QString Name;
    int SlfId = 0;
};

class TOpacCatalogue {
public:
    static constexpr int kPageSize = 20;

    explicit TOpacCatalogue(TDatabase& db) : db_(db) {}

    // Page numbers count from 1. A text of fewer than one character finds nothing.
    TTitlePage Search(desk::TItemKind kind, TSearchBy by, const QString& text, int page);
    // The titles accessioned last first.
    TTitlePage NewArrivals(desk::TItemKind kind, int page);
    // The titles filed under the node or any node below it.
    TTitlePage InClass(desk::TItemKind kind, const TClassNode& node, int page);
    // One title with every field; empty when there is no such title.
    std::optional<TTitleRow> Title(desk::TItemKind kind, int id);

    std::optional<TClassNode> Node(int id);
    // The nodes directly under the node (top-level ones for none), in the order they were made.
    std::vector<TClassNode> Children(const std::optional<TClassNode>& node);
    // The nodes above the node, the top-level one first.
    std::vector<TClassNode> Ancestors(const TClassNode& node);

private:
    TTitlePage page(desk::TItemKind kind, const QString& from, const QString& condition, const QString& order,
                    TDBParameters values, int page);
    void addDueDates(desk::TItemKind kind, std::vector<TTitleRow>& rows);
    TDatabase& db_;
};

}  // namespace opac
