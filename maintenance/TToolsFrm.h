#pragma once

#include "widgets/TAInfoDlgFrm.h"

class QListWidget;

// "工具菜单设置": the list of operator-defined tools with "创建新链接...", "属性..." and "删除(&D)".
class TToolsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TToolsFrm(QWidget* parent = nullptr);
    // The opener of "设置...": right 10007, then the window.
    static void Open();

    QListWidget* List() const { return list_; }
    // Reads the tools again (each item carries its Id).
    void Reload();
    void NewLink();
    void Properties();
    void DeleteLink();
    // Asks an administrator about the tools that came with a restored backup (default No).
    void ConfirmHeld();

protected:
    // The tool editor; true when it stored the tool.
    virtual bool EditLink(int id);

private:
    int selectedId() const;
    QListWidget* list_;
};
