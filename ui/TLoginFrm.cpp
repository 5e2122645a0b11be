/*
 * Builds the login dialog and decides whether OK may close it. The constructor fills the name list
 * from the database and preselects the last login id. CanClose loads and checks the typed
 * operator, and it copies the operator into gOperator and stores the login id only when both steps
 * succeed.
 */
#include "ui/TLoginFrm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/TConfiger.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxEdit.h"

TLoginFrm::TLoginFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("登陆"));
    // The flags leave out the close and system-menu hints, so the window keeps only its title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetPosition(poScreenCenter);

    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(new QLabel(QStringLiteral("请输入您的用户名和密码:"), Body()));
    auto* form = new QFormLayout;
    edtUser_ = new TzxComboBox(Body());
    edtUser_->setObjectName(QStringLiteral("edtUser"));
    edtUser_->SetEditable(true);
    edtPasswd_ = new TzxEdit(Body());
    edtPasswd_->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd_->setEchoMode(QLineEdit::Password);
    // Enter in the password is OK.
    edtPasswd_->TabOnEnter = false;
    auto* userLabel = new QLabel(QStringLiteral("用户名(&U)"), Body());
    userLabel->setBuddy(edtUser_);
    auto* passLabel = new QLabel(QStringLiteral("密码(&P)"), Body());
    passLabel->setBuddy(edtPasswd_);
    form->addRow(userLabel, edtUser_);
    form->addRow(passLabel, edtPasswd_);
    layout->addLayout(form);
    GuardedConnect(edtPasswd_, &QLineEdit::returnPressed, this, &TLoginFrm::accept);

    const QString names = TOperator::LoginNames(*gDatabase);
    // LoginNames gives one name per line; an empty result adds no items instead of one empty
    // entry.
    if (!names.isEmpty()) edtUser_->addItems(names.split(u'\n'));
    const QString last = TConfiger::ReadLastLoginId();
    edtUser_->setEditText(last.isEmpty() ? QStringLiteral("sa") : last);
    setMinimumWidth(340);
    edtPasswd_->setFocus();
}

bool TLoginFrm::CanClose() {
    const QString loginId = edtUser_->currentText();
    // A fresh check each time: a name that matches nobody never passes on an earlier operator.
    checker_ = TOperator();
    if (checker_.LoadOperator(loginId, *gDatabase) && checker_.CheckPassword(edtPasswd_->text())) {
        // gOperator is created on the first successful login and reused afterwards, so later
        // logins overwrite it in place.
        if (!gOperator) gOperator = new TOperator;
        *gOperator = checker_;
        TConfiger::WriteLastLoginId(gOperator->LoginId);
        return true;
    }
    // On failure the password is selected, so the operator can type over it at once.
    edtPasswd_->setFocus();
    edtPasswd_->selectAll();
    return false;
}

bool ShowLoginDialog() {
    TLoginFrm dialog;
    // The dialog lives on the stack and is destroyed on return.
    return dialog.exec() == QDialog::Accepted;
}
