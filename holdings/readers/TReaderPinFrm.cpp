/*
 * Lets the user set or clear a reader's PIN: two password boxes must match and meet a minimum
 * length before TReaderSet::SetPin stores the PIN. CanClose decides whether the window may close.
 * The static SetPin opens the window only for a reader with a positive Id.
 */
#include "holdings/readers/TReaderPinFrm.h"

#include <QFormLayout>
#include <QLabel>

#include "core/TMessages.h"
#include "holdings/readers/TReaderSet.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TReaderPinFrm::TReaderPinFrm(int readerId, const QString& readerText, QWidget* parent)
    : TADlgFrm(parent), readerId_(readerId) {
    setObjectName(QStringLiteral("ReaderPinFrm"));
    setWindowTitle(QStringLiteral("设置密码"));
    auto* form = new QFormLayout(Body());
    auto* reader = new QLabel(readerText, Body());
    reader->setObjectName(QStringLiteral("lblReader"));
    form->addRow(QStringLiteral("读者"), reader);
    auto edit = [this, form](const QString& caption, const char* name) {
        auto* e = new TzxEdit(Body());
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        // A PIN can be at most 64 characters.
        e->setMaxLength(64);
        form->addRow(caption, e);
        return e;
    };
    pin_ = edit(QStringLiteral("新密码"), "edtPin");
    again_ = edit(QStringLiteral("再输一次"), "edtPinAgain");
    auto* note = new QLabel(
        QStringLiteral(
            "读者凭读者编号和这个密码在网上查看\"我的借阅\".\n留空则清除密码, 读者将不能在网上登录."),
        Body());
    note->setWordWrap(true);
    form->addRow(note);
    setMinimumWidth(340);
    pin_->setFocus();
}

bool TReaderPinFrm::CanClose() {
    const QString pin = pin_->text();
    QString problem;
    // A mismatch is checked first; an empty PIN passes both checks and clears the stored one.
    if (pin != again_->text())
        problem = QStringLiteral("\r\n两次输入的密码不一样, 请重新输入.\t");
    else if (!pin.isEmpty() && pin.size() < kMinLength)
        problem = QStringLiteral("\r\n密码至少要 %1 位.\t").arg(kMinLength);
    if (!problem.isEmpty()) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, problem);
        // After any problem both boxes are emptied, so both have to be typed again.
        pin_->clear();
        again_->clear();
        pin_->setFocus();
        return false;
    }
    // A failed statement shows the database's message and keeps the window open.
    bool stored = false;
    if (!Guarded([&] { stored = TReaderSet::SetPin(readerId_, pin); })) return false;
    // A false result means no reader matched readerId, so nothing was stored.
    if (!stored) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n没有找到该读者, 密码没有保存.\t"));
        return false;
    }
    ShowInfo(pin.isEmpty() ? QStringLiteral("读者密码已清除.") : QStringLiteral("读者密码已设置."));
    return true;
}

bool TReaderPinFrm::SetPin(int readerId, const QString& readerText, QWidget* parent) {
    // An Id of 0 or less means the reader is not stored yet, and no window opens.
    if (readerId <= 0) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n请先保存读者资料, 再设置密码.\t"));
        return false;
    }
    TReaderPinFrm window(readerId, readerText, parent);
    return window.exec() == QDialog::Accepted;
}
