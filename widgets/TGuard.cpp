/*
 * Turns exceptions into error boxes for slots and commands, and adds a Chinese headline to engine
 * database errors. It also provides a cursor guard that sets the wait cursor and restores it.
 */
#include "widgets/TGuard.h"

#include <QApplication>
#include <QRegularExpression>

#include "core/TAbort.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "widgets/TzxEdit.h"

namespace {

bool hasHan(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han) return true;
    return false;
}

}  // namespace

QString DbErrorText(const TDbError& error) {
    const QString& text = error.message();
    // The first line is the message; an SQL text may follow it.
    if (hasHan(text.section(QRegularExpression(QStringLiteral("[\\r\\n]")), 0, 0))) return text;
    QString headline;
    switch (error.kind()) {
        case TDbError::Kind::Connection:
            headline = QStringLiteral("数据库连接失败,数据库的提示如下:");
            break;
        case TDbError::Kind::Statement:
            headline = QStringLiteral("数据库操作失败,数据库的提示如下:");
            break;
        case TDbError::Kind::Schema:
            headline = QStringLiteral("数据库结构不完整,提示如下:");
            break;
        default:
            headline = QStringLiteral("数据处理失败,提示如下:");
            break;
    }
    return headline + QStringLiteral("\r\n") + text;
}

bool Guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const TAbort&) {
    } catch (const TDbError& e) {
        ShowError(DbErrorText(e));
    } catch (const TConvertError& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

// on_ is stored so that the destructor restores only a cursor this object set.
TBusyCursor::TBusyCursor(bool on) : on_(on) {
    if (on_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor() {
    if (on_) QApplication::restoreOverrideCursor();
}
