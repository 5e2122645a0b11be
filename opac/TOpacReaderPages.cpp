// The reader's pages: sign-in, "我的借阅" with the loans, fines and deposit, the reader's own
// renewal and sign-out.
#include <QDate>

#include "holdings/readers/TReaderSet.h"
#include "opac/TOpacHtml.h"
#include "opac/TOpacPage.h"
#include "opac/TOpacReaders.h"
#include "opac/TOpacSettings.h"

namespace opac {

namespace {

using opachtml::Esc;

// Used as the form's maxlength; SignIn also cuts a posted code to this length before every other
// use.
constexpr int kMaxCode = 50;
// Used as the form's maxlength; SignIn treats a longer posted PIN as a failed attempt without
// asking the database.
constexpr int kMaxPin = 64;

// An invalid date, such as a loan with no return date, gives an empty cell.
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Always two decimals: 1.5 becomes "1.50".
QString money(double v) {
    return QString::number(v, 'f', 2);
}

// Max-Age 0 tells the browser to drop the cookie, which is how the sign-out and sign-in code clear
// one. The value is written unencoded.
QString cookie(const QString& name, const QString& value, int maxAge) {
    return QStringLiteral("%1=%2; Path=/; HttpOnly; SameSite=Strict; Max-Age=%3")
        .arg(name, value)
        .arg(maxAge);
}

// A new token is made every time the form is shown, including after a failed attempt. Because its
// cookie lasts 600 seconds, a form left open longer than ten minutes is refused with 403. The
// typed code is escaped back into the field so the reader need not retype it.
TOpacReply signInForm(TOpacContext& c, const QString& code, const QString& message, int status) {
    // The form's token is also set as a cookie: a sign-in posted from another site carries neither
    // the cookie (SameSite) nor the token, and is refused.
    const QString token = TOpacSessions::RandomText();
    QString body = QStringLiteral("<h1>我的借阅 - 登录</h1>");
    if (!message.isEmpty())
        body += QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(Esc(message));
    body += QStringLiteral(
                "<form class=\"signin\" method=\"post\" action=\"/login\">"
                "<input type=\"hidden\" name=\"token\" value=\"%1\">"
                "<div><label for=\"code\">读者编号</label><input id=\"code\" type=\"text\" name=\"code\" "
                "value=\"%2\" "
                "maxlength=\"%3\" autocomplete=\"username\" autofocus required></div>"
                "<div><label for=\"pin\">密码</label><input id=\"pin\" type=\"password\" name=\"pin\" "
                "maxlength=\"%4\" "
                "autocomplete=\"current-password\" required></div>"
                "<div><button type=\"submit\">登录</button></div></form>"
                "<p class=\"meta\">密码在借阅台设置. 忘记密码请带借阅证到借阅台重设.</p>")
                .arg(token, Esc(code), QString::number(kMaxCode), QString::number(kMaxPin));
    TOpacReply reply = HtmlPage(c, QStringLiteral("登录"), body, status);
    reply.Headers << qMakePair(QStringLiteral("Set-Cookie"),
                               cookie(QString::fromLatin1(kSignInCookie), token, 600));
    // no-store keeps the page and its one-time token out of caches.
    reply.Headers << qMakePair(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    return reply;
}

// The writing forms' check: a signed-in reader and the session's token in the form.
bool tokenOk(const TOpacContext& c) {
    // An empty session token never passes, even against an empty posted token, and no session at
    // all means refusal.
    return c.Session && !c.Session->Token.isEmpty() &&
           c.Request.Param(QStringLiteral("token")) == c.Session->Token;
}

TOpacReply refused(TOpacContext& c) {
    return HtmlPage(c, QStringLiteral("请求被拒绝"),
                    QStringLiteral("<h1>请求被拒绝</h1><p class=\"error\">表单已失效, 请<a "
                                   "href=\"/my\">重新打开页面</a>后再试.</p>"),
                    403);
}

// open selects one of two six-cell row layouts matching the two table headers in myPage: due,
// overdue and charge with the renewal cell, or the return date with overdue and charge. The token
// and today are only used when open and renewing are both true.
QString loanRows(const std::vector<TLoanLine>& loans, bool open, const QString& token, bool renewing,
                 const QDate& today) {
    QString html;
    for (const TLoanLine& l : loans) {
        // For example, a loan with 3 overdue days gets class "num late" on both of its overdue
        // cells.
        const QString late =
            l.OverdueDays > 0 ? QStringLiteral(" class=\"num late\"") : QStringLiteral(" class=\"num\"");
        html += QStringLiteral(
                    "<tr><td data-label=\"书刊\">%1 <span class=\"meta\">%2</span></td>"
                    "<td data-label=\"借出日期\">%3</td><td data-label=\"应还日期\">%4</td>")
                    .arg(Esc(l.Name), Esc(l.Code), dateText(l.LoanDate), dateText(l.Due));
        if (open) {
            // arg(late) fills both %1 markers at once, so the overdue days and charge then take %2
            // and %3.
            html +=
                QStringLiteral("<td data-label=\"超期天数\"%1>%2</td><td data-label=\"超期费用\"%1>%3</td>")
                    .arg(late)
                    .arg(l.OverdueDays)
                    .arg(money(l.Charge));
            QString action;
            if (renewing) {
                // An empty refusal means the loan may be renewed, so the button appears; otherwise
                // the refusal text is shown in its place.
                const QString refusal = TOpacReaders::RenewRefusal(l, today);
                action = refusal.isEmpty()
                             ? QStringLiteral(
                                   "<form class=\"inline\" method=\"post\" action=\"/renew\">"
                                   "<input type=\"hidden\" name=\"token\" value=\"%1\">"
                                   "<input type=\"hidden\" name=\"loan\" value=\"%2\">"
                                   "<button class=\"small\" type=\"submit\">续借</button></form>")
                                   .arg(Esc(token))
                                   .arg(l.LoanId)
                             : QStringLiteral("<span class=\"meta\">%1</span>").arg(Esc(refusal));
            }
            // An earlier renewal date is shown whether or not web renewal is enabled.
            if (l.RenewDate.isValid())
                action += QStringLiteral(" <span class=\"meta\">%1 续借</span>").arg(dateText(l.RenewDate));
            html += QStringLiteral("<td data-label=\"续借\">%1</td></tr>").arg(action);
        } else {
            // A written-off loan shows the word 已注销 instead of a return date.
            const QString back = l.WrittenOff ? QStringLiteral("已注销") : dateText(l.ReturnDate);
            html += QStringLiteral(
                        "<td data-label=\"归还日期\">%1</td><td data-label=\"超期天数\" class=\"num\">%2</td>"
                        "<td data-label=\"超期费用\" class=\"num\">%3</td></tr>")
                        .arg(back)
                        .arg(l.OverdueDays)
                        .arg(money(l.Charge));
        }
    }
    return html;
}

// Requires c.Session to be set; MyLoansPage checks it, and Renew does so through tokenOk.
TOpacReply myPage(TOpacContext& c, const QString& note, const QString& error, int status) {
    TOpacReaders readers(c.Db);
    TReaderAccount account;
    // If the reader's account can no longer be loaded, the session is closed before redirecting,
    // so the stale cookie does not keep landing on this page.
    if (!readers.Account(c.Session->ReaderId, &account)) {
        c.Sessions.Close(c.SessionId);
        return TOpacReply::Redirect(QStringLiteral("/login"));
    }
    // Taken once so that every row, the charges and the renewal checks all use the same day.
    const QDate today = QDate::currentDate();
    const RReader& r = account.Reader;
    QString body = QStringLiteral("<h1>我的借阅</h1>");
    if (!note.isEmpty()) body += QStringLiteral("<p class=\"ok\" role=\"status\">%1</p>").arg(Esc(note));
    if (!error.isEmpty()) body += QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(Esc(error));
    // A reader with no deposit on record is shown as 0.00.
    body +=
        QStringLiteral(
            "<dl class=\"fields\"><dt>读者</dt><dd>%1 (%2)</dd><dt>读者类别</dt><dd>%3</dd>"
            "<dt>状态</dt><dd>%4</dd><dt>押金余额</dt><dd>%5 元</dd></dl>")
            .arg(Esc(r.Name), Esc(r.Code), Esc(r.KindName), Esc(r.StateName), money(r.Deposit.value_or(0)));

    const std::vector<TLoanLine> open = readers.OpenLoans(account, today);
    const bool renewing = RenewAllowed();
    body += QStringLiteral("<h2>当前借阅 (%1 册)</h2>").arg(open.size());
    if (open.empty()) {
        body += QStringLiteral("<p>目前没有借阅.</p>");
    } else {
        // For example, charges of 1.50 and 0.50 give "2.00"; the line is only shown when the total
        // is above zero.
        double charge = 0;
        for (const TLoanLine& l : open)
            charge += l.Charge;
        body += QStringLiteral(
                    "<table class=\"loans\"><thead><tr><th>书刊</th><th>借出日期</th><th>应还日期</th>"
                    "<th class=\"num\">超期天数</th><th class=\"num\">超期费用 "
                    "(元)</th><th>续借</th></tr></thead><tbody>") +
                loanRows(open, true, c.Session->Token, renewing, today) + QStringLiteral("</tbody></table>");
        if (charge > 0)
            body +=
                QStringLiteral("<p class=\"late\">超期费用至今共 %1 元, 归还时收取.</p>").arg(money(charge));
    }

    const std::vector<TFineLine> fines = readers.OpenFines(r.Id);
    body += QStringLiteral("<h2>未交罚款</h2>");
    if (fines.empty()) {
        body += QStringLiteral("<p>没有未交的罚款.</p>");
    } else {
        double total = 0;
        body += QStringLiteral(
            "<table class=\"loans\"><thead><tr><th>罚款原因</th><th>书刊</th><th>借出日期</th>"
            "<th class=\"num\">金额 (元)</th></tr></thead><tbody>");
        for (const TFineLine& f : fines) {
            total += f.Amount;
            body +=
                QStringLiteral(
                    "<tr><td data-label=\"罚款原因\">%1</td><td data-label=\"书刊\">%2</td>"
                    "<td data-label=\"借出日期\">%3</td><td data-label=\"金额\" class=\"num\">%4</td></tr>")
                    .arg(Esc(f.Reason), Esc(f.ItemName), dateText(f.LoanDate), money(f.Amount));
        }
        body += QStringLiteral("</tbody></table><p class=\"late\">共 %1 元, 请到借阅台交纳.</p>")
                    .arg(money(total));
    }

    const std::vector<TLoanLine> past = readers.PastLoans(r.Id);
    body += QStringLiteral("<h2>借阅历史</h2>");
    if (past.empty()) {
        body += QStringLiteral("<p>还没有归还过书刊.</p>");
    } else {
        body +=
            QStringLiteral(
                "<table "
                "class=\"loans\"><thead><tr><th>书刊</th><th>借出日期</th><th>应还日期</th><th>归还日期</th>"
                "<th class=\"num\">超期天数</th><th class=\"num\">超期费用 (元)</th></tr></thead><tbody>") +
            loanRows(past, false, QString(), false, today) + QStringLiteral("</tbody></table>");
        // The "latest only" note appears exactly when the list holds kPastLoans rows.
        if (int(past.size()) == TOpacReaders::kPastLoans)
            body += QStringLiteral("<p class=\"meta\">只列出最近 %1 次.</p>").arg(TOpacReaders::kPastLoans);
    }
    // Sign-out is a POST carrying the session token, which SignOut checks through tokenOk.
    body += QStringLiteral(
                "<form method=\"post\" action=\"/logout\"><input type=\"hidden\" name=\"token\" value=\"%1\">"
                "<p><button type=\"submit\">退出登录</button></p></form>")
                .arg(Esc(c.Session->Token));
    TOpacReply reply = HtmlPage(c, QStringLiteral("我的借阅"), body, status);
    reply.Headers << qMakePair(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    return reply;
}

}  // namespace

TOpacReply SignInPage(TOpacContext& c) {
    // An already signed-in reader skips the form.
    if (c.Session) return TOpacReply::Redirect(QStringLiteral("/my"));
    return signInForm(c, QString(), QString(), 200);
}

TOpacReply SignIn(TOpacContext& c) {
    // The trimmed, cut code is what the attempt counters, the PIN check and the refilled form all
    // use.
    const QString code = c.Request.Param(QStringLiteral("code")).trimmed().left(kMaxCode);
    const QString pin = c.Request.Param(QStringLiteral("pin"));
    const QString token = c.Request.Param(QStringLiteral("token"));
    // Checked first, so a post without the matching cookie is refused before it counts as an
    // attempt.
    if (token.isEmpty() || token != c.Request.Cookies.value(QString::fromLatin1(kSignInCookie)))
        return signInForm(c, code, QStringLiteral("登录表单已失效, 请重新输入."), 403);
    // The limit is checked before the PIN, so a blocked code or address never reaches the
    // database.
    if (!c.Sessions.MayTry(code, c.Request.Address))
        return signInForm(c, code, QStringLiteral("登录失败次数过多, 请 15 分钟后再试."), 429);
    // Zero means failure, whether the PIN was too long or did not match; both are counted by
    // Failed.
    const int readerId = pin.size() > kMaxPin ? 0 : TReaderSet::CheckPin(code, pin, c.Db);
    if (readerId == 0) {
        c.Sessions.Failed(code, c.Request.Address);
        return signInForm(c, code, QStringLiteral("读者编号或密码不正确."), 401);
    }
    c.Sessions.Succeeded(code);
    // Any earlier session is closed so that its id stops working once a new one is issued.
    if (!c.SessionId.isEmpty()) c.Sessions.Close(c.SessionId);
    TOpacReply reply = TOpacReply::Redirect(QStringLiteral("/my"));
    reply.Headers << qMakePair(
        QStringLiteral("Set-Cookie"),
        cookie(QString::fromLatin1(kSessionCookie), c.Sessions.Open(readerId), c.Sessions.LifetimeSeconds()));
    // The sign-in token is used up: its cookie is cleared with Max-Age 0.
    reply.Headers << qMakePair(QStringLiteral("Set-Cookie"),
                               cookie(QString::fromLatin1(kSignInCookie), QString(), 0));
    return reply;
}

TOpacReply MyLoansPage(TOpacContext& c) {
    if (!c.Session) return TOpacReply::Redirect(QStringLiteral("/login"));
    QString note;
    const QString renewed = c.Request.Param(QStringLiteral("renewed"));
    // Any non-empty value shows the note; the loan id in it is not looked at.
    if (!renewed.isEmpty()) note = QStringLiteral("续借成功, 请按新的应还日期归还.");
    return myPage(c, note, QString(), 200);
}

TOpacReply Renew(TOpacContext& c) {
    // The order of checks decides the answer: a bad token gives 403 refused, web renewal switched
    // off gives 403 with the page, and a bad loan id gives 400.
    if (!tokenOk(c)) return refused(c);
    if (!RenewAllowed())
        return myPage(c, QString(), QStringLiteral("本馆没有开放网上续借, 请到借阅台办理."), 403);
    bool ok = false;
    const int loanId = c.Request.Param(QStringLiteral("loan")).toInt(&ok);
    // A value such as "abc" or "0" throws, and the caller answers it with 400.
    if (!ok || loanId <= 0) throw TBadRequest{QStringLiteral("参数 loan 无效.")};
    TOpacReaders readers(c.Db);
    TReaderAccount account;
    if (!readers.Account(c.Session->ReaderId, &account))
        return TOpacReply::Redirect(QStringLiteral("/login"));
    QString message;
    // A refusal redraws the page with the message and status 409.
    if (!readers.Renew(account, loanId, QDate::currentDate(), QString::fromUtf8(kWebRenewer), &message))
        return myPage(c, QString(), message.trimmed(), 409);
    // On success, the redirect means a reload of the next page does not post the renewal again.
    return TOpacReply::Redirect(QStringLiteral("/my?renewed=%1").arg(loanId));
}

TOpacReply SignOut(TOpacContext& c) {
    // Closes the session on the server and clears its cookie, then sends the reader to the home
    // page.
    if (!tokenOk(c)) return refused(c);
    c.Sessions.Close(c.SessionId);
    TOpacReply reply = TOpacReply::Redirect(QStringLiteral("/"));
    reply.Headers << qMakePair(QStringLiteral("Set-Cookie"),
                               cookie(QString::fromLatin1(kSessionCookie), QString(), 0));
    return reply;
}

}  // namespace opac
