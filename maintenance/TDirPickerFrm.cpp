/*
 * Shows a folder-only tree of the whole file system with a label that follows the current folder;
 * PickFolder runs it modally and returns the chosen folder with a trailing separator.
 */
#include "maintenance/TDirPickerFrm.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "maintenance/TBackup.h"

TDirPickerFrm::TDirPickerFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("DirPickerFrm"));
    setWindowTitle(QStringLiteral("选择目录"));
    auto* layout = new QVBoxLayout(Body());
    auto* caption = new QLabel(QStringLiteral("请选择备份目录(&F)"), Body());
    layout->addWidget(caption);
    model_ = new QFileSystemModel(this);
    // Only folders are listed, without the . and .. entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(Body());
    tree_->setObjectName(QStringLiteral("tvFolders"));
    tree_->setModel(model_);
    // Only the name column stays; size, type and date are hidden.
    for (int c = 1; c < model_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->header()->hide();
    caption->setBuddy(tree_);
    layout->addWidget(tree_, 1);
    lblFolder_ = new QLabel(Body());
    lblFolder_->setObjectName(QStringLiteral("lblFolder"));
    layout->addWidget(lblFolder_);
    // Folder reads this label, so whatever item is current when OK is pressed is the result.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { lblFolder_->setText(model_->filePath(current)); });
    // Home is the default start; PickFolder's SetFolder replaces it when the given folder exists.
    SetFolder(QDir::homePath());
    tree_->setFocus();
    resize(420, 460);
}

void TDirPickerFrm::SetFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const QModelIndex index = model_->index(QDir(folder).absolutePath());
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    lblFolder_->setText(QDir(folder).absolutePath());
}

QString TDirPickerFrm::Folder() const {
    return lblFolder_->text();
}

QString TDirPickerFrm::PickFolder(const QString& startFolder, QWidget* parent) {
    TDirPickerFrm frm(parent);
    frm.SetFolder(startFolder);
    // Cancel, or an empty label, hands back startFolder untouched, with no separator added.
    if (frm.exec() != QDialog::Accepted || frm.Folder().isEmpty()) return startFolder;
    return TBackup::WithTrailingSeparator(frm.Folder());
}
