// The catalogue's pages: the search form, results, the classification tree, new arrivals and a
// title's page.
#include "opac/TOpacCatalogue.h"
#include "opac/TOpacHtml.h"
#include "opac/TOpacPage.h"

#include <limits>

#include "core/TDatabase.h"

namespace opac {

namespace {

using opachtml::Esc;
using opachtml::Link;
using TQuery = QList<QPair<QString, QString>>;

// Highest page number accepted and linked to.
constexpr int kMaxPage = 500;
// Longest search text in characters, used as the form's maxlength and for the truncation in
// SearchPage.
constexpr int kMaxText = 100;

desk::TItemKind kindParam(const TOpacContext& c) {
    const QString k = c.Request.Param(QStringLiteral("kind"));
    // An absent kind means books; any value other than book or journal is rejected as a bad
    // request.
    if (k.isEmpty() || k == QLatin1String("book")) return desk::TItemKind::Book;
    if (k == QLatin1String("journal")) return desk::TItemKind::Journal;
    throw TBadRequest{QStringLiteral("书刊类别无效.")};
}

QString kindKey(desk::TItemKind kind) {
    // The inverse of kindParam, used to build links.
    return kind == desk::TItemKind::Book ? QStringLiteral("book") : QStringLiteral("journal");
}

// A whole number within the bounds, or the fallback when the parameter is absent.
int intParam(const TOpacContext& c, const QString& name, int fallback, int low, int high) {
    const QString text = c.Request.Param(name);
    // An absent parameter takes the fallback even when the fallback is below low, as BrowsePage
    // and TitlePage use with 0.
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    // Text that is not a whole number or lies outside low to high throws, so page=0 or page=501 is
    // a bad request.
    if (!ok || v < low || v > high) throw TBadRequest{QStringLiteral("参数 %1 无效.").arg(name)};
    return v;
}

TSearchBy byParam(const TOpacContext& c) {
    const QString by = c.Request.Param(QStringLiteral("by"));
    if (by.isEmpty() || by == QLatin1String("keyword")) return TSearchBy::Keyword;
    // The form's isbn value selects the number search, which the form captions as ISBN/ISSN.
    if (by == QLatin1String("isbn")) return TSearchBy::Number;
    if (by == QLatin1String("author")) return TSearchBy::Author;
    throw TBadRequest{QStringLiteral("检索方式无效.")};
}

QString option(const QString& value, const QString& caption, bool selected) {
    // Value and caption are inserted as given; the callers pass fixed strings.
    return QStringLiteral("<option value=\"%1\"%2>%3</option>")
        .arg(value, selected ? QStringLiteral(" selected") : QString(), caption);
}

// The selects show the current kind and method, and the box is refilled with the search text,
// escaped for the attribute.
QString searchForm(desk::TItemKind kind, TSearchBy by, const QString& text) {
    const bool book = kind == desk::TItemKind::Book;
    return QStringLiteral(
               "<form class=\"search\" method=\"get\" action=\"/search\" role=\"search\">"
               "<div><label for=\"kind\">类别</label><select id=\"kind\" name=\"kind\">%1%2</select></div>"
               "<div><label for=\"by\">检索方式</label><select id=\"by\" name=\"by\">%3%4%5</select></div>"
               "<div><label for=\"q\">检索词</label><input id=\"q\" type=\"search\" name=\"q\" value=\"%6\" "
               "maxlength=\"%7\" autofocus></div><div><button type=\"submit\">检索</button></div></form>")
        .arg(option(QStringLiteral("book"), QStringLiteral("图书"), book),
             option(QStringLiteral("journal"), QStringLiteral("期刊"), !book),
             option(QStringLiteral("keyword"), QStringLiteral("关键词"), by == TSearchBy::Keyword),
             option(QStringLiteral("isbn"), QStringLiteral("ISBN/ISSN"), by == TSearchBy::Number),
             option(QStringLiteral("author"), QStringLiteral("作者/编者"), by == TSearchBy::Author),
             Esc(text), QString::number(kMaxText));
}

QString availability(const TTitleRow& r) {
    // A title shows only as written off when no copy is on the shelf or out and at least one is
    // written off, for example counts of 0, 0 and 2.
    if (r.QtyLib == 0 && r.QtyLoan == 0 && r.QtyOff > 0)
        return QStringLiteral("<span class=\"gone\">已注销</span>");
    // Otherwise the shelf count always shows, even 0, followed by the loan count and the earliest
    // due date when one is known.
    QString text = QStringLiteral("<span class=\"on\">在架 %1 册</span>").arg(r.QtyLib);
    if (r.QtyLoan > 0) {
        text += QStringLiteral("<span class=\"out\">借出 %1 册").arg(r.QtyLoan);
        if (r.EarliestDue.isValid())
            text +=
                QStringLiteral(" (最早应还 %1)").arg(r.EarliestDue.toString(QStringLiteral("yyyy-MM-dd")));
        text += QStringLiteral("</span>");
    }
    return text;
}

QString joined(const QStringList& parts) {
    QStringList kept;
    // Empty parts are dropped before escaping, so no separator is left dangling.
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << Esc(p);
    return kept.join(QStringLiteral(" · "));
}

QString resultList(const TTitlePage& result, int pageNo, const QString& path, const TQuery& query) {
    // An empty first page means nothing matched; an empty later page means the results ran out.
    if (result.Rows.empty())
        return pageNo > 1 ? QStringLiteral("<p class=\"message\">没有更多结果了.</p>")
                          : QStringLiteral("<p class=\"message\">没有找到符合条件的书刊.</p>");
    // The list numbering continues from the pages before, so page 3 starts at 41.
    QString html = QStringLiteral("<ol class=\"results\" start=\"%1\">")
                       .arg((pageNo - 1) * TOpacCatalogue::kPageSize + 1);
    for (const TTitleRow& r : result.Rows) {
        const QString cls =
            r.ClassMark.isEmpty() ? QString() : QStringLiteral("分类 ") + r.ClassMark + u' ' + r.ClassName;
        html +=
            QStringLiteral(
                "<li><a class=\"title\" href=\"%1\">%2</a><div class=\"meta\">%3</div>"
                "<div class=\"meta\">%4</div><div class=\"avail\">%5</div></li>")
                .arg(Link(QStringLiteral("/title"), {{QStringLiteral("kind"), kindKey(r.Kind)},
                                                     {QStringLiteral("id"), QString::number(r.Id)}}),
                     Esc(r.Name.isEmpty() ? QStringLiteral("(无题名)") : r.Name),
                     joined({r.Author, r.Publisher, r.Year}),
                     joined({r.CallNumber.isEmpty() ? QString() : QStringLiteral("索书号 ") + r.CallNumber,
                             cls}),
                     availability(r));
    }
    html += QStringLiteral("</ol><nav class=\"pager\">");
    // Each pager link repeats the caller's query with the page appended.
    auto at = [&](int p) {
        TQuery q = query;
        q << qMakePair(QStringLiteral("page"), QString::number(p));
        return Link(path, q);
    };
    if (pageNo > 1) html += QStringLiteral("<a href=\"%1\" rel=\"prev\">上一页</a>").arg(at(pageNo - 1));
    html += QStringLiteral("<span>第 %1 页</span>").arg(pageNo);
    // The next link needs the extra row that page fetched and stops at kMaxPage, so it never
    // points at a page that intParam would reject.
    if (result.More && pageNo < kMaxPage)
        html += QStringLiteral("<a href=\"%1\" rel=\"next\">下一页</a>").arg(at(pageNo + 1));
    return html + QStringLiteral("</nav>");
}

QString kindSwitch(const QString& path, desk::TItemKind kind, TQuery query) {
    QString html = QStringLiteral("<p class=\"meta\">");
    for (desk::TItemKind k : {desk::TItemKind::Book, desk::TItemKind::Journal}) {
        const QString caption = k == desk::TItemKind::Book ? QStringLiteral("图书") : QStringLiteral("期刊");
        // The current kind is plain bold text; the other kind links to the same path and query
        // with its own kind.
        if (k == kind) {
            html += QStringLiteral("<strong>%1</strong> ").arg(caption);
        } else {
            TQuery q = query;
            q << qMakePair(QStringLiteral("kind"), kindKey(k));
            html += QStringLiteral("<a href=\"%1\">%2</a> ").arg(Link(path, q), caption);
        }
    }
    return html + QStringLiteral("</p>");
}

}  // namespace

TOpacReply HtmlPage(TOpacContext& c, const QString& title, const QString& body, int status) {
    QString name;
    // Without a session the header gets no reader name.
    if (c.Session) {
        // Read for the header only; a reader deleted meanwhile is just "读者".
        name = c.Db.Value(QStringLiteral("select Name from readers where Id=:Id"),
                          {DBParam(QStringLiteral("Id"), c.Session->ReaderId)})
                   .toString();
        if (name.isEmpty()) name = QStringLiteral("读者");
    }
    return TOpacReply::Html(status, opachtml::Page(c.LibraryName, title, body, name));
}

TOpacReply HomePage(TOpacContext& c) {
    // The home page always starts with the book keyword search and an empty box.
    const QString body =
        QStringLiteral("<h1>馆藏检索</h1>") +
        searchForm(desk::TItemKind::Book, TSearchBy::Keyword, QString()) +
        QStringLiteral(
            "<p>按题名、作者、编号、拼音简码或 ISBN/ISSN 检索本馆的图书和期刊, 查看在架和借出情况. "
            "也可以<a href=\"/browse\">按分类浏览</a>或查看<a href=\"/new\">新书通报</a>.</p>"
            "<p>读者用读者编号和密码<a href=\"/login\">登录</a>后, 可以查看自己的借阅、应还日期和罚款. "
            "没有密码的读者请到借阅台设置.</p>");
    return HtmlPage(c, QStringLiteral("馆藏检索"), body);
}

TOpacReply SearchPage(TOpacContext& c) {
    const desk::TItemKind kind = kindParam(c);
    const TSearchBy by = byParam(c);
    const int pageNo = intParam(c, QStringLiteral("page"), 1, 1, kMaxPage);
    // The text is cut to kMaxText characters before trimming, so a long query loses its end.
    const QString text = c.Request.Param(QStringLiteral("q")).left(kMaxText).trimmed();
    QString body = QStringLiteral("<h1>馆藏检索</h1>") + searchForm(kind, by, text);
    // Blank text shows a prompt and runs no search.
    if (text.isEmpty()) {
        body += QStringLiteral("<p class=\"message\">请输入检索词.</p>");
    } else {
        // Search also trims and refuses blank text; here it is reached only with non-empty text.
        const TTitlePage result = TOpacCatalogue(c.Db).Search(kind, by, text, pageNo);
        // Maps the method back to the parameter value byParam reads, so pager links repeat the
        // same search.
        const QString byKey = by == TSearchBy::Keyword  ? QStringLiteral("keyword")
                              : by == TSearchBy::Number ? QStringLiteral("isbn")
                                                        : QStringLiteral("author");
        body += QStringLiteral("<p class=\"meta\">检索: <strong>%1</strong></p>").arg(Esc(text)) +
                resultList(result, pageNo, QStringLiteral("/search"),
                           {{QStringLiteral("kind"), kindKey(kind)},
                            {QStringLiteral("by"), byKey},
                            {QStringLiteral("q"), text}});
    }
    // The page title repeats the search text when there is one.
    return HtmlPage(c, text.isEmpty() ? QStringLiteral("馆藏检索") : QStringLiteral("检索: ") + text, body);
}

TOpacReply BrowsePage(TOpacContext& c) {
    const desk::TItemKind kind = kindParam(c);
    const int pageNo = intParam(c, QStringLiteral("page"), 1, 1, kMaxPage);
    // An absent node gives 0 and shows the top of the tree; an explicit node=0 is rejected because
    // low is 1.
    const int nodeId = intParam(c, QStringLiteral("node"), 0, 1, std::numeric_limits<int>::max());
    TOpacCatalogue catalogue(c.Db);
    std::optional<TClassNode> node;
    if (nodeId > 0) {
        node = catalogue.Node(nodeId);
        // A node id that matches no class gives a 404 page instead of the top level.
        if (!node)
            return HtmlPage(c, QStringLiteral("分类浏览"),
                            QStringLiteral("<h1>分类浏览</h1><p class=\"error\">没有这个分类.</p>"), 404);
    }
    auto nodeLink = [&](const TClassNode& n) {
        return QStringLiteral("<a href=\"%1\">%2 %3</a>")
            .arg(Link(QStringLiteral("/browse"), {{QStringLiteral("kind"), kindKey(kind)},
                                                  {QStringLiteral("node"), QString::number(n.Id)}}),
                 Esc(n.Mark), Esc(n.Name));
    };
    QString body = QStringLiteral("<h1>分类浏览</h1><p class=\"meta\"><a href=\"%1\">全部分类</a>")
                       .arg(Link(QStringLiteral("/browse"), {{QStringLiteral("kind"), kindKey(kind)}}));
    if (node) {
        // The trail runs from the top-level ancestor down to the current node, which is bold and
        // not linked.
        for (const TClassNode& a : catalogue.Ancestors(*node))
            body += QStringLiteral(" › ") + nodeLink(a);
        body += QStringLiteral(" › <strong>%1 %2</strong>").arg(Esc(node->Mark), Esc(node->Name));
    }
    body += QStringLiteral("</p>");
    TQuery here;
    // The kind switch keeps the current node.
    if (node) here << qMakePair(QStringLiteral("node"), QString::number(node->Id));
    body += kindSwitch(QStringLiteral("/browse"), kind, here);
    // With no node, Children returns the top-level classes.
    const std::vector<TClassNode> children = catalogue.Children(node);
    if (!children.empty()) {
        body += QStringLiteral("<ul class=\"classes\">");
        for (const TClassNode& n : children)
            body += QStringLiteral("<li>") + nodeLink(n) + QStringLiteral("</li>");
        body += QStringLiteral("</ul>");
    } else if (!node) {
        body += QStringLiteral("<p class=\"message\">本馆还没有建立分类.</p>");
    }
    // Titles are listed only inside a class, never at the top level.
    if (node) {
        body += QStringLiteral("<h2>本类书刊</h2>");
        TQuery q{{QStringLiteral("kind"), kindKey(kind)},
                 {QStringLiteral("node"), QString::number(node->Id)}};
        // Pager links for the class keep kind and node.
        body += resultList(catalogue.InClass(kind, *node, pageNo), pageNo, QStringLiteral("/browse"), q);
    }
    return HtmlPage(c, node ? QStringLiteral("分类: ") + node->Name : QStringLiteral("分类浏览"), body);
}

TOpacReply NewArrivalsPage(TOpacContext& c) {
    const desk::TItemKind kind = kindParam(c);
    const int pageNo = intParam(c, QStringLiteral("page"), 1, 1, kMaxPage);
    // The kind switch carries no other parameter, so switching kind starts again at page 1.
    QString body = QStringLiteral("<h1>新书通报</h1>") + kindSwitch(QStringLiteral("/new"), kind, {});
    body += resultList(TOpacCatalogue(c.Db).NewArrivals(kind, pageNo), pageNo, QStringLiteral("/new"),
                       {{QStringLiteral("kind"), kindKey(kind)}});
    return HtmlPage(c, QStringLiteral("新书通报"), body);
}

TOpacReply TitlePage(TOpacContext& c) {
    const desk::TItemKind kind = kindParam(c);
    // An absent id falls back to 0, which is then refused with its own message; ids below 1 fail
    // inside intParam.
    const int id = intParam(c, QStringLiteral("id"), 0, 1, std::numeric_limits<int>::max());
    if (id == 0) throw TBadRequest{QStringLiteral("缺少参数 id.")};
    const std::optional<TTitleRow> title = TOpacCatalogue(c.Db).Title(kind, id);
    // A missing title gives 404 rather than a bad request, because the id was well formed.
    if (!title)
        return HtmlPage(
            c, QStringLiteral("没有找到"),
            QStringLiteral("<h1>没有找到</h1><p class=\"error\">没有这种书刊, 它可能已被删除.</p>"), 404);
    QString body;
    // Books get a cover placeholder and, when they have a code, a barcode line; journals get
    // neither.
    if (kind == desk::TItemKind::Book)
        body += QStringLiteral("<div class=\"cover\" role=\"img\" aria-label=\"暂无封面\">暂无封面</div>");
    body +=
        QStringLiteral("<h1>%1</h1><div class=\"avail\">%2</div>")
            .arg(Esc(title->Name.isEmpty() ? QStringLiteral("(无题名)") : title->Name), availability(*title));
    if (kind == desk::TItemKind::Book && !title->Code.isEmpty())
        body += QStringLiteral("<p class=\"barcode\">条码 <span>%1</span></p>").arg(Esc(title->Code));
    body += QStringLiteral("<dl class=\"fields\">");
    // Fields already hold caption and text in list order, with empty ones left out by Title.
    for (const auto& [caption, text] : title->Fields)
        body += QStringLiteral("<dt>%1</dt><dd>%2</dd>").arg(Esc(caption), Esc(text));
    body += QStringLiteral("</dl><p><a href=\"%1\">检索其他书刊</a></p>").arg(Link(QStringLiteral("/")));
    return HtmlPage(c, title->Name, body);
}

}  // namespace opac
