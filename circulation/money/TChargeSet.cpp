/*
 * Searches and saves deposit top-ups. TChargeWhere keeps the criteria as fields of its own table,
 * and SearchSql turns them into conditions on the top-ups joined with their reader, reader kind
 * and reader state. TChargeSet's fields match the query's columns, with the two ids added as not
 * shown. SaveCharge checks the amount, then in one transaction updates the reader's balance and
 * writes the top-up, refusing a refund larger than the balance.
 */
#include "circulation/money/TChargeSet.h"

#include "circulation/desk/TDeskSave.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "core/TSqlFormat.h"
#include "holdings/readers/TReaderSet.h"

TChargeWhere::TChargeWhere(QObject* owner) : TCustomWhere(owner) {
    // Chardate1 and Chardate2 bound the top-up date; Charman is a 50-character text field.
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Chardate1"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Chardate2"), 0, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("ReaderId"), 0, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("Id"), 0, false);
    AddFieldDef(TFieldKind::Text, QStringLiteral("Charman"), 50, false);
    CreateTable();
}

TChargeWhere::~TChargeWhere() = default;

void TChargeWhere::Set(const QString& name, const QVariant& value) {
    FieldByName(name)->SetValue(value);
}

TChargeSet::TChargeSet() : where_(std::make_unique<TChargeWhere>()) {
    using K = TFieldKind;
    // Shown columns get a caption, with text width 50 and -1 for other kinds; Id and ReaderId
    // below are added as not shown and without a caption.
    auto shown = [this](K kind, const char* name, const char* caption) {
        AddField(kind, QString::fromLatin1(name), kind == K::Text ? 50 : -1, true,
                 QString::fromUtf8(caption));
    };
    AddField(K::Integer, QStringLiteral("Id"), -1, false);
    shown(K::DateTime, "Chardate", "充值日期");
    shown(K::Float, "Charfund", "充值金额");
    shown(K::Text, "Charman", "充值经手人");
    AddField(K::Integer, QStringLiteral("ReaderId"), -1, false);
    shown(K::Text, "ReaderCode", "读者编号");
    shown(K::Text, "ReaderName", "读者姓名");
    shown(K::Text, "ReaderSex", "性别");
    shown(K::Text, "ReaderKindName", "读者类别");
    shown(K::Text, "ReaderTel", "联系电话");
    shown(K::Text, "ReaderDept", "部门");
    shown(K::Text, "ReaderState", "读者状态");
    loanquery::FitDisplayWidths(*Query());
}

TChargeSet::~TChargeSet() = default;

QString TChargeSet::SearchSql() const {
    auto f = [this](const char* name) { return where_->FieldByName(QString::fromLatin1(name)); };
    TSqlWhere w;
    // The lower date bound is inclusive (>=) and the upper bound strict (<) through DateUntil; the
    // operator name must match exactly.
    w.Date(QStringLiteral("%s and c.Chardate>=%s"), f("Chardate1"));
    w.DateUntil(QStringLiteral("%s and c.Chardate<%s"), f("Chardate2"));
    w.Integer(QStringLiteral("%s and c.ReaderId=%d"), f("ReaderId"));
    w.Integer(QStringLiteral("%s and c.Id=%d"), f("Id"));
    w.Text(QStringLiteral("%s and c.Charman='%s'"), f("Charman"));
    // The left joins keep a top-up whose reader, kind or state row is missing, with those columns
    // left null.
    return QStringLiteral(
               "select c.*, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, r.Dept as "
               "ReaderDept, r.Tel as ReaderTel,k.Name as ReaderKindName, t.Name as ReaderState  from "
               "(((charges "
               "c left join readers r on r.Id=c.ReaderId) left join readerskind k on k.Id=r.KindId) left "
               "join "
               "readerstate t on t.Id=r.StateId)") +
           w.Condition();
}

void TChargeSet::Search() {
    OpenSql(SearchSql());
}

bool TChargeSet::SaveCharge(RCharge& charge, double* balance, QString* message, TDatabase& db) {
    // Whatever path the amount came by: a NaN would turn the balance into NULL and lose it. A
    // negative amount hands deposit back to the reader.
    const inputrules::TAmount amount = inputrules::DepositChange(charge.Charfund, QStringLiteral("充值金额"));
    if (!amount.Ok()) {
        *message = amount.error;
        return false;
    }
    charge.Charfund = amount.value;
    int id = 0;
    // The checks run inside the transaction; when the lambda returns false with why set, the whole
    // save fails with that text.
    const bool saved = desk::RunInTransaction(db, message, [&](QString* why) {
        // Without a reader the top-up would go nowhere: say so rather than fail without a reason.
        if (!charge.ReaderId) {
            *why = QStringLiteral("没有选择读者: 请输入读者编号后回车, 或用 \"...\" 选择读者");
            return false;
        }
        // A reader deleted meanwhile: the balance update touches no row and the top-up is not written.
        if (!TReaderSet::TopUp(*charge.ReaderId, charge.Charfund, charge.Chardate, charge.Charman, balance,
                               db, &id)) {
            *why = QStringLiteral("读者押金更新失败: 该读者已不存在");
            return false;
        }
        // Handing back more than the reader has paid in would leave a debt no fine records.
        if (charge.Charfund < 0 && *balance < 0) {
            *why = QStringLiteral("退还金额超过押金余额: 该读者押金余额为 %1 元")
                       .arg(QString::number(*balance - charge.Charfund, 'f', 2));
            return false;
        }
        return true;
    });
    // The new id is stored only on success; a failed save leaves charge.Id unchanged.
    if (saved) charge.Id = id;
    return saved;
}
