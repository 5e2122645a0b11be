#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The HTML of the web catalogue: every text from the database or the request goes through Esc
// before it is written into a page, and every link is built by Link.
namespace opachtml {

// The text with &, <, >, " and ' as entities: safe in element text and in double-quoted attributes.
QString Esc(const QString& text);
// An escaped href: the path with the query's values percent-encoded.
QString Link(const QString& path, const QList<QPair<QString, QString>>& query = {});
// The whole page: head, the library's name, the navigation (with the signed-in reader's name, or
// the sign-in link) and the body, which must already be HTML.
QString Page(const QString& library, const QString& title, const QString& body, const QString& readerName);
// The style sheet (served as /style.css: the pages carry no inline style, as the policy wants).
QByteArray StyleSheet();

}  // namespace opachtml
