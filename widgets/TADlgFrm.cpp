/*
 * Lays out the dialog base: a stretching body widget above a right-aligned row of OK, Cancel and
 * Help buttons. OK goes through accept, which closes the dialog only when the subclass's CanClose
 * returns true. The first show moves the three buttons after the fields in Tab order, once, as
 * recorded by buttonsLast_.
 */
#include "widgets/TADlgFrm.h"
#include "widgets/TGuard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TADlgFrm::TADlgFrm(QWidget* parent) : TaFrm(parent), body_(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    okBtn_ = new QPushButton(QStringLiteral("确定(&O)"), this);
    okBtn_->setObjectName(QStringLiteral("OkBtn"));
    cancelBtn_ = new QPushButton(QStringLiteral("取消"), this);
    cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    helpBtn_ = new QPushButton(QStringLiteral("帮助"), this);
    helpBtn_->setObjectName(QStringLiteral("HelpBtn"));
    for (QPushButton* b : {okBtn_, cancelBtn_, helpBtn_}) {
        // With auto-default off, a button that gets the focus does not become the dialog's default
        // button.
        b->setAutoDefault(false);
        buttons_->addWidget(b);
    }
    layout->addLayout(buttons_);
    // The guarded connection shows any exception thrown by a subclass's CanClose instead of
    // letting it leave the slot.
    GuardedConnect(okBtn_, &QPushButton::clicked, this, &TADlgFrm::accept);
    connect(cancelBtn_, &QPushButton::clicked, this, &TADlgFrm::reject);
    connect(helpBtn_, &QPushButton::clicked, this, [this] { ShowHelpTopic(); });
}

void TADlgFrm::showEvent(QShowEvent* event) {
    if (!buttonsLast_) {
        // The buttons were made before the window's fields: put them after the fields in Tab order.
        buttonsLast_ = true;
        QWidget* last = nullptr;
        // The last field that takes the focus itself (the inner editor of a drop-down passes it on).
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && w != okBtn_ && w != cancelBtn_ && w != helpBtn_ &&
                w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
                last = w;
        // When no such field exists, the Tab order is left as it was.
        if (last) {
            QWidget::setTabOrder(last, okBtn_);
            QWidget::setTabOrder(okBtn_, cancelBtn_);
            QWidget::setTabOrder(cancelBtn_, helpBtn_);
        }
    }
    TaFrm::showEvent(event);
}

void TADlgFrm::accept() {
    if (CanClose()) TaFrm::accept();
}
