/*
 * Builds the HTML the web catalogue serves. Esc turns the five markup characters into entities,
 * and Link joins a path to percent-encoded query values and then escapes the whole href. Page
 * wraps an already-built body in the shared head, header and navigation, escaping the title,
 * library name and reader name itself but inserting the body verbatim, so callers must escape
 * their own text inside it. StyleSheet returns the fixed CSS that every page links as /style.css.
 * The two TOpacReply factories produce either a UTF-8 HTML answer or a 303 redirect.
 */
#include "opac/TOpacHtml.h"

#include <QUrl>

#include "opac/TOpacPage.h"

namespace opachtml {

QString Esc(const QString& text) {
    QString s;
    // The eight extra characters leave room for a few entities; the string still grows if the text
    // needs more.
    s.reserve(text.size() + 8);
    // Each character is replaced on its own, so an '&' added by an entity is never escaped again:
    // "a<b & 'c'" becomes "a&lt;b &amp; &#39;c&#39;".
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                s += QLatin1String("&amp;");
                break;
            case u'<':
                s += QLatin1String("&lt;");
                break;
            case u'>':
                s += QLatin1String("&gt;");
                break;
            case u'"':
                s += QLatin1String("&quot;");
                break;
            case u'\'':
                s += QLatin1String("&#39;");
                break;
            default:
                s += c;
        }
    }
    return s;
}

// The pairs are appended in the given order, '?' before the first and '&' before each later one.
// Only the values are percent-encoded, so names are taken as written.
QString Link(const QString& path, const QList<QPair<QString, QString>>& query) {
    QString url = path;
    QChar sep = u'?';
    for (const auto& [name, value] : query) {
        // toPercentEncoding leaves only unreserved ASCII unencoded, so a value such as "a b&c"
        // becomes "a%20b%26c" and cannot add a parameter of its own.
        url += sep + name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
        sep = u'&';
    }
    // Escaping the finished URL lets it go straight into a double-quoted href. "/s?q=x&p=2"
    // becomes "/s?q=x&amp;p=2", which the browser decodes back.
    return Esc(url);
}

QString Page(const QString& library, const QString& title, const QString& body, const QString& readerName) {
    // An empty reader name means nobody is signed in, so the header shows the sign-in link instead
    // of the reader's loans link.
    const QString me = readerName.isEmpty()
                           ? QStringLiteral("<a href=\"/login\">登录</a>")
                           : QStringLiteral("<a href=\"/my\">%1 的借阅</a>").arg(Esc(readerName));
    // The multi-argument arg fills %1 to %4 in a single pass, so a '%' followed by a digit inside
    // the body or title is not substituted again. %2 appears twice, in the <title> and in the
    // header, and both take the library name.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>%1 - %2</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
               "<header><div class=\"library\"><a href=\"/\">%2</a> 书目检索</div>"
               "<nav><a href=\"/\">检索</a> <a href=\"/browse\">分类浏览</a> <a href=\"/new\">新书通报</a> "
               "<a href=\"/my\">我的借阅</a> <span class=\"me\">%3</span></nav></header>"
               "<main>%4</main></body></html>\n")
        .arg(Esc(title), Esc(library), me, body);
}

// The narrow-screen rules at the end turn each row of a "loans" table into a block and print its
// data-label attribute before each cell. The reader pages write those labels on every cell for
// this purpose.
QByteArray StyleSheet() {
    return QByteArrayLiteral(
        "*{box-sizing:border-box}"
        "body{margin:0;font:16px/1.6 \"Noto Sans CJK SC\",\"Noto Sans SC\",\"Source Han Sans SC\","
        "\"WenQuanYi Micro Hei\",sans-serif;color:#222;background:#f6f5f1}"
        "header{background:#2f4f4f;color:#fff;padding:.5em 1em}"
        "header a{color:#fff;text-decoration:none}"
        ".library{font-size:1.2em;font-weight:bold}"
        "nav a,nav .me{display:inline-block;margin:.2em .8em .2em 0}"
        "nav .me a{text-decoration:underline}"
        "main{max-width:60em;margin:0 auto;padding:1em}"
        "h1{font-size:1.4em;margin:.3em 0 .6em}"
        "h2{font-size:1.15em;margin:1.2em 0 .4em;border-bottom:1px solid #ccc}"
        "form.search{display:flex;flex-wrap:wrap;gap:.5em;align-items:flex-end;margin-bottom:1em}"
        "form label{display:block;font-size:.9em;color:#555}"
        "input,select,button{font:inherit;padding:.35em .5em;max-width:100%}"
        "input[type=search],input[type=text],input[type=password]{width:16em}"
        "button{background:#2f4f4f;color:#fff;border:0;border-radius:3px;padding:.4em 1em;cursor:pointer}"
        "button.small{padding:.15em .7em;font-size:.9em}"
        "ol.results{padding-left:1.6em}"
        "ol.results li{margin-bottom:.9em;background:#fff;padding:.5em .7em;border-radius:4px}"
        ".title{font-size:1.1em;font-weight:bold}"
        ".meta{color:#555;font-size:.92em;overflow-wrap:anywhere}"
        ".on{color:#1b6e20;font-weight:bold}.out{color:#8a4b00}.gone{color:#888}"
        ".avail span{margin-right:1em;display:inline-block}"
        ".pager{margin:1em 0}.pager a,.pager span{margin-right:1em}"
        ".cover{width:8em;height:11em;border:1px dashed #999;background:#fff;color:#888;display:flex;"
        "align-items:center;justify-content:center;float:right;margin:0 0 1em 1em}"
        ".barcode span{font-family:monospace;font-size:1.1em;letter-spacing:.1em}"
        "dl.fields{display:grid;grid-template-columns:max-content 1fr;gap:.2em 1em;clear:both}"
        "dl.fields dt{color:#555}dl.fields dd{margin:0;overflow-wrap:anywhere}"
        "table{border-collapse:collapse;width:100%;background:#fff;font-size:.95em}"
        "th,td{border-bottom:1px solid #ddd;padding:.35em .4em;text-align:left;vertical-align:top}"
        "td.num,th.num{text-align:right;white-space:nowrap}"
        ".late{color:#b00020;font-weight:bold}"
        ".message{background:#fff8e1;border-left:4px solid #f0a000;padding:.5em .8em}"
        ".error{background:#fdecea;border-left:4px solid #b00020;padding:.5em .8em}"
        ".ok{background:#e8f5e9;border-left:4px solid #1b6e20;padding:.5em .8em}"
        "ul.classes{columns:2 14em;padding-left:1.2em}"
        "form.signin div{margin-bottom:.7em}"
        "form.inline{display:inline}"
        "@media (max-width:600px){"
        "table.loans thead{display:none}"
        "table.loans tr{display:block;border-bottom:1px solid #ccc;padding:.3em 0}"
        "table.loans td{display:block;border:0;padding:.1em .4em}"
        "table.loans td[data-label]::before{content:attr(data-label) \": \";color:#555}"
        "td.num{text-align:left}"
        ".cover{width:6em;height:8em}}\n");
}

}  // namespace opachtml

namespace opac {

// Only the status and body are set; ContentType keeps its default of HTML in UTF-8, and no headers
// are added.
TOpacReply TOpacReply::Html(int status, const QString& html) {
    TOpacReply r;
    r.Status = status;
    r.Body = html.toUtf8();
    return r;
}

// A 303 makes the browser fetch the location with GET, so reloading the next page does not resend
// a posted form. The reply carries no body, and the location goes into the header as given.
TOpacReply TOpacReply::Redirect(const QString& location) {
    TOpacReply r;
    r.Status = 303;
    r.Headers << qMakePair(QStringLiteral("Location"), location);
    return r;
}

}  // namespace opac
