/*
 * Edits one tool record in a dialog. SetLink copies a TLink into the boxes, and the two radio
 * buttons choose between a web address and a local file through kindChanged. CanClose validates
 * the boxes, copies them back into link_ and inserts or updates the row in gDatabase. Edit loads
 * the tool for an id, or keeps the empty record set by the constructor for -1, and reports whether
 * exec returned Accepted.
 */
#include "maintenance/TToolEditorFrm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TToolEditorFrm::TToolEditorFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("ToolEditorFrm"));
    setWindowTitle(QStringLiteral("工具属性"));
    auto* grid = new QGridLayout(Body());
    // Adds a caption in column 0 of the row with the box as its buddy, so the caption's & letter
    // moves focus to that box.
    auto label = [&](const QString& text, QWidget* buddy, int row) {
        auto* l = new QLabel(text, Body());
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    edtTitle_ = new TzxEdit(Body());
    edtTitle_->setObjectName(QStringLiteral("edtTitle"));
    label(QStringLiteral("标题(&T)"), edtTitle_, 0);
    grid->addWidget(edtTitle_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("(必填)"), Body()), 0, 3);
    rbWeb_ = new QRadioButton(QStringLiteral("网页链接"), Body());
    rbWeb_->setObjectName(QStringLiteral("rbWeb"));
    rbFile_ = new QRadioButton(QStringLiteral("文档或应用程序"), Body());
    rbFile_->setObjectName(QStringLiteral("rbFile"));
    grid->addWidget(rbWeb_, 1, 1);
    grid->addWidget(rbFile_, 1, 2);
    edtUrl_ = new TzxEdit(Body());
    edtUrl_->setObjectName(QStringLiteral("edtUrl"));
    label(QStringLiteral("网址(&U)"), edtUrl_, 2);
    grid->addWidget(edtUrl_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("(网址)"), Body()), 2, 3);
    edtFile_ = new TzxEdit(Body());
    edtFile_->setObjectName(QStringLiteral("edtFile"));
    label(QStringLiteral("文件地址(&F)"), edtFile_, 3);
    grid->addWidget(edtFile_, 3, 1, 1, 2);
    btnBrowse_ = new QPushButton(QStringLiteral("浏览(&D)..."), Body());
    btnBrowse_->setObjectName(QStringLiteral("btnBrowse"));
    // Not auto-default, so the browse button does not become the dialog's default button when it
    // takes focus.
    btnBrowse_->setAutoDefault(false);
    grid->addWidget(btnBrowse_, 3, 3);
    edtNote_ = new TzxEdit(Body());
    edtNote_->setObjectName(QStringLiteral("edtNote"));
    label(QStringLiteral("描述(&N)"), edtNote_, 4);
    grid->addWidget(edtNote_, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Switching kind toggles both buttons, so kindChanged can run twice; it reads only the current
    // checked state, so the last call settles the boxes.
    connect(rbWeb_, &QRadioButton::toggled, this, [this] { kindChanged(); });
    connect(rbFile_, &QRadioButton::toggled, this, [this] { kindChanged(); });
    GuardedConnect(btnBrowse_, &QPushButton::clicked, this, [this](bool) {
        const QString file = AskFile();
        if (!file.isEmpty()) edtFile_->setText(file);
    });
    // Edit(-1) keeps this empty record, and CanClose inserts rather than updates while link_.Id is
    // -1.
    SetLink(TLink());
    edtTitle_->setFocus();
    resize(480, 220);
}

void TToolEditorFrm::SetLink(const TLink& link) {
    link_ = link;
    edtTitle_->setText(link.Title);
    edtNote_->setText(link.Note);
    if (link.Id == -1) {
        edtUrl_->setText(QStringLiteral("http://"));
        edtFile_->clear();
        rbWeb_->setChecked(true);
    } else {
        // Both addresses are shown whatever the kind; lpParameters holds the URL and lpFile the
        // file.
        edtUrl_->setText(link.lpParameters);
        edtFile_->setText(link.lpFile);
        (link.IsWebLink() ? rbWeb_ : rbFile_)->setChecked(true);
    }
    // Called explicitly because setChecked on a button that is already checked emits no toggled
    // signal.
    kindChanged();
}

void TToolEditorFrm::kindChanged() {
    const bool web = rbWeb_->isChecked();
    edtUrl_->setEnabled(web);
    edtFile_->setEnabled(!web);
    btnBrowse_->setEnabled(!web);
    // A web tool stores TLink::kWebLink in lpFile; switching back to a file clears only that
    // marker and keeps a path the user typed.
    if (web)
        edtFile_->setText(TLink::kWebLink);
    else if (edtFile_->text() == TLink::kWebLink)
        edtFile_->clear();
}

QString TToolEditorFrm::AskFile() {
    return QFileDialog::getOpenFileName(this, QStringLiteral("选择文件"), edtFile_->text());
}

bool TToolEditorFrm::CanClose() {
    QStringList failures;
    const bool web = rbWeb_->isChecked();
    // Every failure is collected first, so one message lists them all.
    if (edtTitle_->text().trimmed().isEmpty()) failures << QStringLiteral("\"标题\" 不能为空");
    if (web && edtUrl_->text().trimmed().isEmpty())
        failures << QStringLiteral("\"网址\" 不能为空且应以 \"http://\" 开头");
    // The existence check runs only when the file box is not blank, and it tests the text
    // untrimmed.
    if (!web && edtFile_->text().trimmed().isEmpty())
        failures << QStringLiteral("\"文件地址\" 不能为空");
    else if (!web && !QFileInfo::exists(edtFile_->text()))
        failures << QStringLiteral("文件 %1 不存在").arg(edtFile_->text());
    if (!failures.isEmpty()) {
        QString text = QStringLiteral("请按以下提示完成各项内容:\t\r");
        for (const QString& f : failures)
            text += u'\r' + f;
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, text + u'.', QStringLiteral("提示"));
        return false;
    }
    link_.Title = edtTitle_->text();
    link_.lpFile = edtFile_->text();
    link_.lpParameters = edtUrl_->text();
    link_.Note = edtNote_->text();
    // The boxes are stored untrimmed; a failed store returns false, just as a failed check does.
    const bool stored = link_.Id == -1 ? link_.Insert(*gDatabase) : link_.Update(*gDatabase);
    if (!stored) ShowInfo(QStringLiteral("工具没有保存: 它可能已被删除."));
    return stored;
}

bool TToolEditorFrm::Edit(int id, QWidget* parent) {
    TToolEditorFrm frm(parent);
    if (id != -1) {
        TLink link;
        // A tool that can no longer be loaded returns false without showing the dialog.
        if (!link.Load(*gDatabase, id)) return false;
        frm.SetLink(link);
    }
    return frm.exec() == QDialog::Accepted;
}
