#pragma once

#include "maintenance/TLink.h"
#include "widgets/TADlgFrm.h"

class QPushButton;
class QRadioButton;
class TzxEdit;

// "工具属性": one tool's title, kind (web link or document/program), address or file, and note.
class TToolEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TToolEditorFrm(QWidget* parent = nullptr);

    // Fills the boxes from the tool (a new tool, Id -1, starts as a web link with "http://").
    void SetLink(const TLink& link);
    const TLink& Link() const { return link_; }

    TzxEdit* edtTitle() const { return edtTitle_; }
    TzxEdit* edtUrl() const { return edtUrl_; }
    TzxEdit* edtFile() const { return edtFile_; }
    TzxEdit* edtNote() const { return edtNote_; }
    QRadioButton* rbWeb() const { return rbWeb_; }
    QRadioButton* rbFile() const { return rbFile_; }

    // Shows the editor for a tool (-1: a new one); true when it was stored.
    static bool Edit(int id, QWidget* parent = nullptr);

protected:
    bool CanClose() override;
    virtual QString AskFile();

private:
    void kindChanged();
    TLink link_;
    TzxEdit* edtTitle_;
    QRadioButton* rbWeb_;
    QRadioButton* rbFile_;
    TzxEdit* edtUrl_;
    TzxEdit* edtFile_;
    QPushButton* btnBrowse_;
    TzxEdit* edtNote_;
};
