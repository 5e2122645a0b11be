#pragma once

#include <QString>
#include <QVariantMap>

class IViewList;
class QObject;
class TDataSet;
class THoldingWhere;

// What the book and journal windows (list, picker) drive, whichever kind of list they show.
class IHoldingList {
public:
    virtual ~IHoldingList() = default;
    virtual QObject* Object() = 0;
    virtual IViewList* View() = 0;
    virtual THoldingWhere* Criteria() const = 0;
    virtual TDataSet* Rows() const = 0;
    virtual void RunSearch() = 0;
    virtual void RunQuickFilter(const QString& text) = 0;
};
