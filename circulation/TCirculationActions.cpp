/*
 * Registers the circulation windows as main-window actions, each with a name, caption, icon, menu,
 * order within that menu, hint, desktop order, optional separator and opener. Most openers are
 * passed straight to add. The two write-off actions and the two queries are registered without one
 * and get their opener afterwards through SetActionOpener, looked up by action name. The
 * write-offs pass the item kind, so one window class serves both books and journals.
 */
#include "circulation/TCirculationActions.h"

#include "admin/TOperator.h"
#include "circulation/TChargeEditFrm.h"
#include "circulation/TChargeQueryFrm.h"
#include "circulation/TFineQueryFrm.h"
#include "circulation/TLoanEditFrm.h"
#include "circulation/TLoanQueryFrm.h"
#include "circulation/TMoneyCheckFrm.h"
#include "circulation/TRenewEditFrm.h"
#include "circulation/TReturnEditFrm.h"
#include "circulation/TWriteoffEditFrm.h"
#include "circulation/TWriteoffQueryFrm.h"
#include "widgets/TActions.h"

namespace {

// Wraps MakeAction and sets the fields it does not take. An empty open leaves the action without
// an opener until SetActionOpener supplies one.
void add(const char* name, const char* caption, const char* icon, TMenu menu, int order, const char* hint,
         int desktopOrder, bool separatorBefore = false, std::function<void()> open = {}) {
    TMainAction a = MakeAction(name, caption, icon, menu, order, hint);
    a.desktopOrder = desktopOrder;
    a.separatorBefore = separatorBefore;
    a.open = std::move(open);
    RegisterAction(a);
}

}  // namespace

void RegisterCirculationActions() {
    add("ChargeEditAction1", "读者押金充值", "charge", TMenu::Data, 80, "为读者充值押金", 6, false,
        &TChargeEditFrm::Open);
    add("LoanAction1", "图书期刊借阅", "loan", TMenu::Loan, 10, "为读者借出图书和期刊", 1, false,
        &TLoanEditFrm::Open);
    add("ReturnEditAction1", "图书期刊归还", "return", TMenu::Loan, 20, "归还图书和期刊, 超期时计算罚款", 2,
        false, &TReturnEditFrm::Open);
    add("RenewEditAction1", "图书期刊续借", "renew", TMenu::Loan, 30, "延长借阅期限", 3, false,
        &TRenewEditFrm::Open);
    // The separator starts the write-off group in the loan menu; the journal write-off follows it
    // with no separator.
    add("BookoffEditAction1", "图书注销", "bookoff", TMenu::Loan, 40, "注销丢失或损坏的图书并罚款", 4, true);
    add("JouroffEditAction1", "期刊注销", "jouroff", TMenu::Loan, 50, "注销丢失或损坏的期刊并罚款", 5);
    add("FineQueryAction1", "罚款管理", "fine", TMenu::Loan, 60, "查询罚款记录, 收取未交罚款", 7, true,
        &TFineQueryFrm::Open);
    add("LoanQueryAction1", "图书期刊借阅查询", "loanquery", TMenu::Query, 10, "按多种条件查询借阅记录", 9);
    add("WriteoffQueryAction1", "图书期刊注销查询", "writeoffquery", TMenu::Query, 20,
        "查询注销记录, 撤销注销", 10);
    add("ChargeQueryAction1", "读者充值记录查询", "chargequery", TMenu::Query, 30, "查询读者押金充值记录", 0,
        true, &TChargeQueryFrm::Open);
    // The money check reads every reader and item: for the operators who look after the data.
    TMainAction check = MakeAction("MoneyCheckAction1", "账目核对", "fine", TMenu::Tools, 25,
                                   "核对读者押金与充值、罚款记录, 书刊数量与借阅、注销记录");
    // This is the only action in this file that is given a required right, here rtBackup.
    check.right = rtBackup;
    check.separatorBefore = true;
    check.busyCursor = true;
    check.open = &TMoneyCheckFrm::Open;
    RegisterAction(check);
    // The names here must match the strings passed to add above; otherwise the opener is not
    // attached to the action registered there.
    SetActionOpener(QStringLiteral("BookoffEditAction1"),
                    [] { TWriteoffEditFrm::Open(desk::TItemKind::Book); });
    SetActionOpener(QStringLiteral("JouroffEditAction1"),
                    [] { TWriteoffEditFrm::Open(desk::TItemKind::Journal); });
    SetActionOpener(QStringLiteral("LoanQueryAction1"), [] { TLoanQueryFrm::Open(); });
    SetActionOpener(QStringLiteral("WriteoffQueryAction1"), [] { TWriteoffQueryFrm::Open(); });
}
