#pragma once

#include <QHash>
#include <QVariantMap>
#include <functional>

#include "holdings/common/THoldingsEditors.h"
#include "holdings/items/THoldingForms.h"
#include "widgets/TaFrm.h"

class QWidget;
class TzxEdit;

// The book dialog "图书资料" and the journal dialog "书刊资料": the boxes of the kind's description
// over the record's values. "确定" hands the values to the save callback and closes when it
// succeeds; the dialog keeps the Id the save gave, so a second "确定" never stores the title
// twice. While "拼音简码" has not been typed it follows the title's pinyin initials.
class THoldingEditFrm : public TaFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(QVariantMap&)>;
    THoldingEditFrm(const holdingforms::TForms& forms, const QVariantMap& values, TSave save,
                    QWidget* parent = nullptr);

    // The values of the boxes over the record the dialog opened with; a price that is not a
    // number or a quantity that is not an integer raises the box's conversion error.
    QVariantMap Values() const;
    void Confirm();
    // The box of a column (the catalogue box for CataId), or null.
    QWidget* Box(const QString& field) const { return boxes_.value(field); }
    QWidget* Button(const QString& field) const { return buttons_.value(field); }

    static bool EditBook(const RBook& r, const holdingseditors::TBookSave& save);
    static bool EditJournal(const RJournal& r, const holdingseditors::TJournalSave& save);

private:
    void addBoxes(class QFormLayout* form, const std::vector<holdingforms::TEditBox>& boxes);
    const holdingforms::TForms& forms_;
    QVariantMap values_;
    TSave save_;
    bool pingTyped_;
    QHash<QString, QWidget*> boxes_;
    QHash<QString, QWidget*> buttons_;
    QHash<QString, holdingforms::TBox> kinds_;
};
