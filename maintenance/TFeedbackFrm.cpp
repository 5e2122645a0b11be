/*
 * Provides the feedback form: the constructor prefills the contact fields from the company record
 * and the address from the settings, and OK stores a changed address, sends the form's TFeedback
 * through TFeedback::Send and reports the result. The show-at-exit box writes its setting on each
 * click, whether the form is later submitted or cancelled.
 */
#include "maintenance/TFeedbackFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TFeedbackFrm::TFeedbackFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("FeedbackFrm"));
    setWindowTitle(QStringLiteral("用户反馈表"));
    SetPosition(poScreenCenter);
    OkBtn()->setText(QStringLiteral("提交(&S)"));
    auto* layout = new QVBoxLayout(Body());
    auto* intro = new QLabel(
        QStringLiteral("您安装使用澄谷软件，希望本软件能满足您的要求，并给您的工作带来一份轻松愉快。\n"
                       "感谢\n"
                       "为进一步改进和提高本公司产品的质量和售后服务工作，我们殷切期望您对本公司产品的使用情"
                       "况提出宝贵意见和建议。"
                       "我们在今后的工作中会充分参考您所给予的宝贵资料，不断地改进我们的产品和服务质量。\n"
                       "如果您对我们的产品感到满意，请向您的朋友推荐。\n"
                       "再次表达我们的谢意！"),
        Body());
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* topics = new QLabel(QStringLiteral("请参考以下几个主题发表您的看法或意见：\n"
                                             "1.您希望添加哪些新功能\n"
                                             "2.现有功能哪些是做得不够好，需要改进或是无用的，可以删除\n"
                                             "3.与您曾经用过的软件相比较，哪些是值得借鉴的\n"
                                             "4.您希望本公司将来研制哪一类软件\n"
                                             "5.本类软件，您的心理价位是多少\n"
                                             "6.您的需求及其他值得反馈的内容"),
                              Body());
    layout->addWidget(topics);
    memRemarks_ = new QPlainTextEdit(Body());
    memRemarks_->setObjectName(QStringLiteral("memRemarks"));
    topics->setBuddy(memRemarks_);
    layout->addWidget(memRemarks_, 1);
    auto* contact = new QGroupBox(QStringLiteral("请留下您的联系方式(不是必须)"), Body());
    auto* form = new QFormLayout(contact);
    auto edit = [&](const QString& caption, const char* name) {
        auto* e = new TzxEdit(contact);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
        return e;
    };
    edtCompany_ = edit(QStringLiteral("用户名称："), "edtCompany");
    edtAddress_ = edit(QStringLiteral("通信地址："), "edtAddress");
    edtZip_ = edit(QStringLiteral("邮政编码："), "edtZip");
    edtLinkman_ = edit(QStringLiteral("联系人："), "edtLinkman");
    edtTel_ = edit(QStringLiteral("联系电话："), "edtTel");
    edtEmail_ = edit(QStringLiteral("E-mail："), "edtEmail");
    layout->addWidget(contact);
    auto* target = new QFormLayout;
    edtUrl_ = new TzxEdit(Body());
    edtUrl_->setObjectName(QStringLiteral("edtUrl"));
    target->addRow(QStringLiteral("反馈地址："), edtUrl_);
    layout->addLayout(target);
    chkShow_ = new QCheckBox(QStringLiteral("退出系统时请显示此反馈表单"), Body());
    chkShow_->setObjectName(QStringLiteral("chkShow"));
    layout->addWidget(chkShow_);

    // Without a company record the contact fields start empty; the company's manager fills the
    // contact person.
    if (gCompany) {
        edtCompany_->setText(gCompany->CompanyName);
        edtAddress_->setText(gCompany->Address);
        edtZip_->setText(gCompany->Zip);
        edtLinkman_->setText(gCompany->Manager);
        edtTel_->setText(gCompany->Tel);
    }
    // The address is read only from a connected database; otherwise the field starts empty.
    if (gDatabase && gDatabase->Connected())
        Guarded([&] { edtUrl_->setText(TFeedback::Endpoint(*gDatabase)); });
    if (gKeyValue2) chkShow_->setChecked(gKeyValue2->FeedbackPrompt());
    // Stored on each click, so the choice stays even when the form is cancelled; with no
    // gKeyValue2 it is not stored.
    GuardedConnect(chkShow_, &QCheckBox::clicked, this, [](bool on) {
        if (gKeyValue2) gKeyValue2->SetFeedbackPrompt(on);
    });
    memRemarks_->setFocus();
    resize(560, 640);
}

// The address is not part of the TFeedback; CanClose passes it to Send separately.
TFeedback TFeedbackFrm::Feedback() const {
    TFeedback f;
    f.Company = edtCompany_->text();
    f.Address = edtAddress_->text();
    f.Zip = edtZip_->text();
    f.Linkman = edtLinkman_->text();
    f.LinkTel = edtTel_->text();
    f.Email = edtEmail_->text();
    f.Remarks = memRemarks_->toPlainText();
    return f;
}

bool TFeedbackFrm::CanClose() {
    // Trimmed like the stored value, so the comparison below does not see a change in surrounding
    // spaces alone.
    const QString address = edtUrl_->text().trimmed();
    // A changed address is kept for the next time.
    Guarded([&] {
        // Written only when it differs, so an unchanged address causes no write.
        if (address != TFeedback::Endpoint(*gDatabase)) TFeedback::SetEndpoint(*gDatabase, address);
    });
    QString message;
    // Send blocks until the reply or the timeout; the wait cursor covers that time and is restored
    // before the message appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Feedback().Send(address, &message, TimeoutMs);
    QGuiApplication::restoreOverrideCursor();
    ShowInfo(message);
    // Send's result is not checked: the message has been shown, and the form closes on success and
    // failure alike.
    return true;
}

void TFeedbackFrm::Open() {
    TFeedbackFrm frm;
    frm.exec();
}
