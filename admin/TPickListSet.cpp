/*
 * Reads and stores comma-joined pick lists in table options, one row per key, straight from the
 * database at each call. Items and SaveItems convert between the stored text and a string list.
 * Caption names the lists the program knows. ReadRememberedNumber checks a number typed into a
 * pick-list box and adds it to that key's list when it is new.
 */
#include "admin/TPickListSet.h"

#include "admin/TCommaText.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"

#include <cmath>

TPickListSet* gPickLists = nullptr;

TPickListSet::TPickListSet(QObject* owner) : TRecordSet(owner) {
    AddField(TFieldKind::Integer, QStringLiteral("Key"));
    AddField(TFieldKind::Text, QStringLiteral("Label"), 50);
    AddField(TFieldKind::Memo, QStringLiteral("List"));
}

TPickListSet::~TPickListSet() = default;

// Pass list as null to test only whether the key has a row. More than one row counts as not found,
// like none.
bool TPickListSet::LoadList(int key, QString* list) {
    TDataSet row;
    Database().Fetch(QStringLiteral("select [List] from options where [Key]=:Key"),
                     {DBParam(QStringLiteral("Key"), key)}, row, false);
    const bool found = row.RecordCount() == 1;
    if (list) {
        if (found) row.First();
        *list = found ? row.Field(0)->AsString() : QString();
    }
    return found;
}

bool TPickListSet::SaveList(int key, const QString& list) {
    // Label is always stored as a single space; only List and Key carry content.
    const TDBParameters params = {DBParam(QStringLiteral("Label"), QStringLiteral(" ")),
                                  DBParam(QStringLiteral("List"), list), DBParam(QStringLiteral("Key"), key)};
    return Database().UpdateOrInsert(
               QStringLiteral("update options set [Label]=:Label, [List]=:List where [Key]=:Key"),
               QStringLiteral("insert into options([Label], [List], [Key])values(:Label, :List, :Key)"),
               params) == 1;
}

QStringList TPickListSet::Items(int key) {
    QString text;
    // A key with no row gives an empty list, not an error.
    if (!LoadList(key, &text)) return {};
    return FromCommaText(text);
}

bool TPickListSet::SaveItems(int key, const QStringList& items) {
    return SaveList(key, ToCommaText(items));
}

QString TPickListSet::Caption(int key) {
    switch (key) {
        case kFormats:
            return QStringLiteral("图书开本");
        case kBindings:
            return QStringLiteral("装订版面");
        case kLanguages:
            return QStringLiteral("语种");
        case kLocations:
            return QStringLiteral("存放位置");
        case kDepartments:
            return QStringLiteral("工作部门");
        case kPeriods:
            return QStringLiteral("出版周期");
        default:
            // Keys not listed above have no caption and give an empty text.
            return QString();
    }
}

bool TPickListSet::ReadRememberedNumber(int key, const QString& text, QStringList* items, QVariant* value) {
    const QString typed = text.trimmed();
    // Blank or all-space input returns false without a message.
    if (typed.isEmpty()) return false;
    bool ok = false;
    // The overdue-days list takes whole numbers only: "12.5" fails toInt and shows the integer
    // warning. Any other key would take it as 12.5.
    if (key == kOverdueDays) {
        const int n = typed.toInt(&ok);
        if (!ok) {
            MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                       QStringLiteral("\r\n%1 不是有效的整数!\t").arg(typed));
            return false;
        }
        *value = n;
    } else {
        const double x = typed.toDouble(&ok);
        if (!ok || !std::isfinite(x)) {
            MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                       QStringLiteral("\r\n%1 不是有效的数字!\t").arg(typed));
            return false;
        }
        *value = x;
    }
    // Items are compared as the trimmed text, so "12.5" and "12.50" are both kept as separate
    // entries.
    if (!items->contains(typed)) {
        items->append(typed);
        SaveItems(key, *items);
    }
    return true;
}
