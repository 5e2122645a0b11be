/*
 * Connects the holdings windows to the rest of the program. InstallHoldingsEditors fills the
 * holdingseditors hooks with window openers and importers, so list objects reach their dialogs
 * only through those hooks. RegisterHoldingsActions installs the hooks first and then registers
 * one action per holdings window, each with its caption, icon, menu position, opener and hint.
 */
#include "holdings/THoldingsActions.h"

#include <QSignalBlocker>

#include "admin/TOperator.h"
#include "holdings/catalog/TCatalogEditFrm.h"
#include "holdings/catalog/TCatalogTree.h"
#include "holdings/catalog/TPublisherEditFrm.h"
#include "holdings/common/THoldingsEditors.h"
#include "holdings/common/TInfoListFrm.h"
#include "holdings/import/TDataImportFrm.h"
#include "holdings/import/THoldingImporter.h"
#include "holdings/import/TReaderImporter.h"
#include "holdings/items/THoldingEditFrm.h"
#include "holdings/items/THoldingListFrm.h"
#include "holdings/readers/TReaderEditFrm.h"
#include "holdings/readers/TReaderListFrm.h"
#include "holdings/readers/TReaderStateEditFrm.h"
#include "holdings/readers/TReaderskindEditFrm.h"
#include "widgets/TActions.h"
#include "widgets/TGuard.h"

void InstallHoldingsEditors() {
    // The static Edit functions are stored as plain function addresses in the std::function hooks.
    holdingseditors::EditReader = &TReaderEditFrm::Edit;
    holdingseditors::EditReaderskind = &TReaderskindEditFrm::Edit;
    holdingseditors::EditPublisher = &TPublisherEditFrm::Edit;
    holdingseditors::EditBook = &THoldingEditFrm::EditBook;
    holdingseditors::EditJournal = &THoldingEditFrm::EditJournal;
    holdingseditors::ShowCatalogs = [] { TCatalogEditFrm::Open(); };
    holdingseditors::ImportReaders = [] {
        // Each import hook builds a fresh importer on the stack, runs the import dialog with it
        // and returns the dialog's result.
        TReaderImporter importer;
        return TDataImportFrm::RunImport(importer);
    };
    holdingseditors::ImportBooks = [] {
        TBookImporter importer;
        return TDataImportFrm::RunImport(importer);
    };
    holdingseditors::ImportJournals = [] {
        TJournalImporter importer;
        return TDataImportFrm::RunImport(importer);
    };
    holdingseditors::MakeCatalogTree = [](QWidget* parent,
                                          const std::function<void(const QString&)>& onSelect) {
        auto* tree = new TCatalogTree(parent);
        QObject::connect(tree, &TCatalogTree::SelectionChanged, parent, [onSelect](const QString& code) {
            // Selection changes with an empty code are ignored; any other code reaches onSelect
            // under Guarded.
            if (!code.isEmpty()) Guarded([&] { onSelect(code); });
        });
        // Reload selects the root and runs its search once, whatever was selected before.
        auto reload = [tree, onSelect] {
            tree->Reload();
            {
                // Blocking the tree's signals while the root is selected keeps SelectionChanged
                // from running onSelect, so the direct call below is the only run.
                const QSignalBlocker quiet(tree);
                tree->setCurrentItem(tree->Root());
            }
            onSelect(TCatalogTree::kRootCode);
        };
        return holdingseditors::TCatalogPane{tree, reload, [tree] { tree->RefreshKeepSelection(); }};
    };
}

void RegisterHoldingsActions() {
    // Editors are installed before the actions, so an opener started from a registered action
    // finds its hooks set.
    InstallHoldingsEditors();
    // order places the entries 10 to 70 in the Data menu. Only the catalogue entry sets right,
    // only the reader-kind entry has a separator before it, and only the reader-state entry sets
    // desktopOrder.
    RegisterActions({
        {.name = "CatalogEditAction1",
         .caption = "中图分类",
         .icon = "catalog",
         .menu = TMenu::Data,
         .order = 10,
         .open = [] { TCatalogEditFrm::Open(); },
         .hint = "维护中图分类目录树",
         .right = rtCatalog,
         .busyCursor = true,
         .stripOrder = 5},
        {.name = "PublisherListAction1",
         .caption = "出版社",
         .icon = "publisher",
         .menu = TMenu::Data,
         .order = 20,
         .open = [] { TInfoListFrm::Open(TInfoListFrm::vaPublishers); },
         .hint = "出版社资料的查询与维护"},
        {.name = "BookListAction1",
         .caption = "图书资料",
         .icon = "book",
         .menu = TMenu::Data,
         .order = 30,
         .open = [] { THoldingListFrm::OpenBooks(); },
         .hint = "图书编目、查询与维护",
         .busyCursor = true,
         .stripOrder = 1},
        {.name = "JournaListAction1",
         .caption = "期刊资料",
         .icon = "journal",
         .menu = TMenu::Data,
         .order = 40,
         .open = [] { THoldingListFrm::OpenJournals(); },
         .hint = "期刊编目、查询与维护",
         .busyCursor = true,
         .stripOrder = 2},
        {.name = "ReaderskindListAction1",
         .caption = "读者类别",
         .icon = "readerkind",
         .menu = TMenu::Data,
         .order = 50,
         .open = [] { TInfoListFrm::Open(TInfoListFrm::vaReaderskinds); },
         .hint = "读者类别及其借阅数量、天数和续借天数",
         .separatorBefore = true,
         .stripOrder = 4},
        {.name = "ReaderListAction1",
         .caption = "读者资料",
         .icon = "reader",
         .menu = TMenu::Data,
         .order = 60,
         .open = [] { TReaderListFrm::Open(); },
         .hint = "读者资料的查询与维护",
         .busyCursor = true,
         .stripOrder = 3},
        {.name = "ReaderStateEditAction1",
         .caption = "读者状态设置",
         .icon = "readerstate",
         .menu = TMenu::Data,
         .order = 70,
         .open = [] { TReaderStateEditFrm::Open(); },
         .hint = "读者挂失、停用和恢复正常",
         .desktopOrder = 8},
    });
}
