#include "holdings/THoldingsActions.h"

#include <QSignalBlocker>

#include "admin/TOperator.h"
#include "holdings/TCatalogEditFrm.h"
#include "holdings/TCatalogTree.h"
#include "holdings/THoldingEditFrm.h"
#include "holdings/THoldingListFrm.h"
#include "holdings/THoldingsEditors.h"
#include "holdings/TInfoListFrm.h"
#include "holdings/TPublisherEditFrm.h"
#include "holdings/TReaderEditFrm.h"
#include "holdings/TReaderListFrm.h"
#include "holdings/TReaderStateEditFrm.h"
#include "holdings/TReaderskindEditFrm.h"
#include "holdings/import/TDataImportFrm.h"
#include "holdings/import/THoldingImporter.h"
#include "holdings/import/TReaderImporter.h"
#include "widgets/TActions.h"
#include "widgets/TGuard.h"

void InstallHoldingsEditors() {
    holdingseditors::EditReader = &TReaderEditFrm::Edit;
    holdingseditors::EditReaderskind = &TReaderskindEditFrm::Edit;
    holdingseditors::EditPublisher = &TPublisherEditFrm::Edit;
    holdingseditors::EditBook = &THoldingEditFrm::EditBook;
    holdingseditors::EditJournal = &THoldingEditFrm::EditJournal;
    holdingseditors::ShowCatalogs = [] { ShowCatalogWindow(); };
    holdingseditors::ImportReaders = [] {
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
            if (!code.isEmpty()) Guarded([&] { onSelect(code); });
        });
        // Reload selects the root and runs its search once, whatever was selected before.
        auto reload = [tree, onSelect] {
            tree->Reload();
            {
                const QSignalBlocker quiet(tree);
                tree->setCurrentItem(tree->Root());
            }
            onSelect(TCatalogTree::kRootCode);
        };
        return holdingseditors::TCatalogPane{tree, reload, [tree] { tree->RefreshKeepSelection(); }};
    };
}

void RegisterHoldingsActions() {
    InstallHoldingsEditors();
    TMainAction catalog =
        MakeAction("CatalogEditAction1", "中图分类", "catalog", TMenu::Data, 10, "维护中图分类目录树");
    catalog.right = rtCatalog;
    catalog.busyCursor = true;
    catalog.stripOrder = 5;
    catalog.open = [] { ShowCatalogWindow(); };
    RegisterAction(catalog);
    TMainAction publishers =
        MakeAction("PublisherListAction1", "出版社", "publisher", TMenu::Data, 20, "出版社资料的查询与维护");
    publishers.open = [] { TInfoListFrm::Open(TInfoListFrm::vaPublishers); };
    RegisterAction(publishers);
    TMainAction books =
        MakeAction("BookListAction1", "图书资料", "book", TMenu::Data, 30, "图书编目、查询与维护");
    books.busyCursor = true;
    books.open = [] { THoldingListFrm::OpenBooks(); };
    books.stripOrder = 1;
    RegisterAction(books);
    TMainAction journals =
        MakeAction("JournaListAction1", "期刊资料", "journal", TMenu::Data, 40, "期刊编目、查询与维护");
    journals.busyCursor = true;
    journals.open = [] { THoldingListFrm::OpenJournals(); };
    journals.stripOrder = 2;
    RegisterAction(journals);
    TMainAction kinds = MakeAction("ReaderskindListAction1", "读者类别", "readerkind", TMenu::Data, 50,
                                   "读者类别及其借阅数量、天数和续借天数");
    kinds.separatorBefore = true;
    kinds.stripOrder = 4;
    kinds.open = [] { TInfoListFrm::Open(TInfoListFrm::vaReaderskinds); };
    RegisterAction(kinds);
    TMainAction readers =
        MakeAction("ReaderListAction1", "读者资料", "reader", TMenu::Data, 60, "读者资料的查询与维护");
    readers.stripOrder = 3;
    readers.busyCursor = true;
    readers.open = [] { TReaderListFrm::Open(); };
    RegisterAction(readers);
    TMainAction states = MakeAction("ReaderStateEditAction1", "读者状态设置", "readerstate", TMenu::Data, 70,
                                    "读者挂失、停用和恢复正常");
    states.desktopOrder = 8;
    states.open = [] { TReaderStateEditFrm::Open(); };
    RegisterAction(states);
}
