/*
 * Builds the company details dialog as a form of six single-line edits and a memo, each exposed as
 * a property through a getter and setter pair. EditCompany moves data both ways: it copies the
 * shared gCompany record into the fields before showing the dialog, and on each accepted close
 * copies the fields back and saves. Open and OfferCompanyInfo are the two entry points into
 * EditCompany, each gated on the company right.
 */
#include "ui/admin/TCompanyInfoFrm.h"

#include <QFormLayout>
#include <QPushButton>

#include "admin/TCompany.h"
#include "admin/TOperator.h"
#include "core/TAbort.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"
#include "widgets/TzxMemo.h"

TCompanyInfoFrm::TCompanyInfoFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));
    // Rows appear top to bottom in the order addRow is called, so the order of the addEdit calls
    // below also sets the visual order.
    auto* form = new QFormLayout(Body());
    // Each edit is parented to Body() and named so it can be found by object name; it is returned
    // so the caller keeps a typed pointer to it.
    auto addEdit = [&](const QString& caption, const char* name) {
        auto* edit = new TzxEdit(Body());
        edit->setObjectName(QLatin1String(name));
        form->addRow(caption, edit);
        return edit;
    };
    // Tab order follows the order the fields are created in.
    edtName_ = addEdit(QStringLiteral("企业名称"), "edtName");
    edtLawman_ = addEdit(QStringLiteral("负责人"), "edtLawman");
    edtTel_ = addEdit(QStringLiteral("联系电话"), "edtTel");
    edtFax_ = addEdit(QStringLiteral("传真号码"), "edtFax");
    edtAddress_ = addEdit(QStringLiteral("地址"), "edtAddress");
    edtZip_ = addEdit(QStringLiteral("邮编"), "edtZip");
    memProfile_ = new TzxMemo(Body());
    memProfile_->setObjectName(QStringLiteral("memProfile"));
    // The scroll bar is always shown, so the memo's usable width does not change once the text
    // grows past the visible lines.
    memProfile_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->addRow(QStringLiteral("公司简介"), memProfile_);
    resize(460, 380);
}

QString TCompanyInfoFrm::CompanyName() const {
    return edtName_->text();
}
QString TCompanyInfoFrm::Lawman() const {
    return edtLawman_->text();
}
QString TCompanyInfoFrm::Tel() const {
    return edtTel_->text();
}
QString TCompanyInfoFrm::Fax() const {
    return edtFax_->text();
}
QString TCompanyInfoFrm::Address() const {
    return edtAddress_->text();
}
QString TCompanyInfoFrm::Zip() const {
    return edtZip_->text();
}
QString TCompanyInfoFrm::Profile() const {
    return memProfile_->toPlainText();
}
void TCompanyInfoFrm::SetCompanyName(const QString& v) {
    edtName_->setText(v);
}
void TCompanyInfoFrm::SetLawman(const QString& v) {
    edtLawman_->setText(v);
}
void TCompanyInfoFrm::SetTel(const QString& v) {
    edtTel_->setText(v);
}
void TCompanyInfoFrm::SetFax(const QString& v) {
    edtFax_->setText(v);
}
void TCompanyInfoFrm::SetAddress(const QString& v) {
    edtAddress_->setText(v);
}
void TCompanyInfoFrm::SetZip(const QString& v) {
    edtZip_->setText(v);
}
void TCompanyInfoFrm::SetProfile(const QString& v) {
    memProfile_->setPlainText(v);
}

// The loop ends in one of three ways: cancel returns false, a read-only dialog returns false
// without storing anything, and a save that goes through returns true.
bool EditCompany(bool readOnly) {
    TCompanyInfoFrm frm;
    // OK is disabled when read only; the !readOnly in the loop condition also keeps the fields
    // from being stored if the dialog is accepted some other way.
    frm.OkBtn()->setEnabled(!readOnly);
    frm.SetCompanyName(gCompany->CompanyName);
    frm.SetLawman(gCompany->Manager);
    frm.SetTel(gCompany->Tel);
    frm.SetFax(gCompany->Fax);
    frm.SetAddress(gCompany->Address);
    frm.SetZip(gCompany->Zip);
    frm.SetProfile(gCompany->Profile);
    while (frm.exec() == QDialog::Accepted && !readOnly) {
        // The fields are written into gCompany before the save, so gCompany holds the typed values
        // until the reload below replaces them.
        gCompany->CompanyName = frm.CompanyName();
        gCompany->Manager = frm.Lawman();
        gCompany->Tel = frm.Tel();
        gCompany->Fax = frm.Fax();
        gCompany->Address = frm.Address();
        gCompany->Zip = frm.Zip();
        gCompany->Profile = frm.Profile();
        // A refused save shows the database's message and brings the window back.
        if (Guarded([] { gCompany->SaveCompany(*gDatabase); })) return true;
        // gCompany goes back to what is stored; the fields keep what the operator typed.
        Guarded([] { gCompany->LoadCompany(*gDatabase); });
    }
    return false;
}

void TCompanyInfoFrm::Open() {
    // CheckRight runs first, so EditCompany is reached only by an operator holding the right.
    CheckRight(rtCompany);
    EditCompany(false);
}

void OfferCompanyInfo() {
    // The && short-circuits, so IsFilled is not consulted without the right; Open then checks the
    // right a second time.
    if (HasRight(rtCompany) && !gCompany->IsFilled()) TCompanyInfoFrm::Open();
}
