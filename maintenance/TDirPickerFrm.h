#pragma once

#include "widgets/TADlgFrm.h"

class QFileSystemModel;
class QLabel;
class QTreeView;

// "选择目录": a folder tree of this machine and a label showing the folder chosen in it.
class TDirPickerFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TDirPickerFrm(QWidget* parent = nullptr);

    // Selects the folder in the tree (a folder that does not exist is ignored).
    void SetFolder(const QString& folder);
    QString Folder() const;

    // The chosen folder, or the start folder unchanged when cancelled.
    static QString PickFolder(const QString& startFolder, QWidget* parent = nullptr);

private:
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* lblFolder_;
};
