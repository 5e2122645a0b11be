#pragma once

#include <QHash>

#include "holdings/items/THoldingForms.h"
#include "widgets/TaFrm.h"

class THoldingWhere;

// The advanced search of books and journals: one box per criterion of the kind's description,
// every box empty and both dates unticked when it opens. "确定" replaces all criteria (the keyword
// and the tree's node among them) with the boxes' values; "取消" changes nothing.
class THoldingSearchFrm : public TaFrm {
    Q_OBJECT
public:
    THoldingSearchFrm(const holdingforms::TForms& forms, THoldingWhere* where, QWidget* parent = nullptr);

    // Reads every box first (a bad number raises its error and changes nothing), then the criteria.
    void Confirm();
    // The box of a criterion (the "from" box of a range), or null.
    QWidget* Box(const QString& criterion) const { return boxes_.value(criterion); }

    // Shows the dialog on the criteria; true when it closed with OK.
    static bool Search(const holdingforms::TForms& forms, THoldingWhere* where, QWidget* parent = nullptr);

private:
    const holdingforms::TForms& forms_;
    THoldingWhere* where_;
    QHash<QString, QWidget*> boxes_;
};
