#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "holdings/import/TImporter.h"
#include "holdings/import/TSourceTable.h"
#include "widgets/TaFrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class TDBGridcx;
class TZxClientDataSet;

// The import wizard "导入", four steps: the file (with its template), the sheet and its preview,
// the mapping of target fields to source columns, the review of the staged rows with their
// problems. Reading, checking and writing run on a thread of their own; the bars show how far
// they are and "取消" stops them (the commit rolls back). Closed with OK after a commit.
class TDataImportFrm : public TaFrm {
    Q_OBJECT
public:
    enum TStep { stFile, stSheet, stMapping, stReview };

    TDataImportFrm(TImporter& importer, QWidget* parent = nullptr);
    ~TDataImportFrm() override;

    // Shows the wizard for the importer; true when rows were committed.
    static bool RunImport(TImporter& importer);

    TStep Step() const;
    QLineEdit* FileBox() const { return file_; }
    QComboBox* SheetBox() const { return sheets_; }
    QTableWidget* MappingList() const { return mapping_; }
    TDBGridcx* ReviewGrid() const { return review_; }
    const std::vector<TImportProblem>& Problems() const { return problems_; }
    const TSourceBook& Book() const { return book_; }

    // The buttons of each step, as the operator presses them.
    void NextFromFile();
    void NextFromSheet();
    void NextFromMapping();
    void BackFromReview();
    void Confirm();
    // "删除" of the review grid's menu: the selected rows, after the question.
    void DeleteSelectedRows();
    // Checks the staged rows again and shows the problems.
    void Recheck();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* buildFilePage();
    QWidget* buildSheetPage();
    QWidget* buildMappingPage();
    QWidget* buildReviewPage();
    void showSheet(int index);
    void showProblems();
    void chooseFile();
    void openTemplate();
    void saveTemplate();
    void exportProblems();
    void printProblems();
    const TSourceSheet* currentSheet() const;
    // Runs work on a thread of its own while the bar shows its progress; false when it was
    // stopped through "取消". An exception of the work is thrown again here.
    bool runWork(QProgressBar* bar, const std::function<void(const TImportProgress&)>& work);

    TImporter& importer_;
    TSourceBook book_;
    std::vector<TImportProblem> problems_;
    QStackedWidget* pages_;
    QLineEdit* file_;
    QLineEdit* template_;
    QProgressBar* readBar_;
    QComboBox* sheets_;
    QTableView* preview_;
    QTableWidget* mapping_;
    QProgressBar* transferBar_;
    TDBGridcx* review_;
    QLabel* problemSummary_;
    TDBGridcx* problemGrid_;
    std::unique_ptr<TZxClientDataSet> problemRows_;
    QProgressBar* commitBar_;
    QList<QPushButton*> buttons_;  // disabled while work runs; "取消" stops it then
    std::atomic<bool> stop_{false};
    bool busy_ = false;
};
