// The catalogue's pages over real HTTP: searches of every kind, availability, paging, the class
// tree, new arrivals and a title's page.
#include <QTest>

#include "circulation/desk/TDeskSave.h"
#include "core/TDatabase.h"
#include "holdings/items/TBookSet.h"
#include "tests/opac/OpacFixture.h"

namespace {

// Formats today shifted by days as yyyy-MM-dd, the form the pages use for due dates; today(30) is
// the due date of a 30-day loan.
QString today(int days = 0) {
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

class CatalogueTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void searchFindsTitles_data();
    void searchFindsTitles();
    void availabilityFollowsTheDesk();
    void resultsArePaged();
    void classTreeBrowses();
    void newArrivalsComeFirst();
    void titlePageShowsEveryField();
};

// Each row appends query to "/search?" and names a text the page must contain and a text it must
// not. Every row runs against the same three seeded titles.
void CatalogueTests::searchFindsTitles_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("notFound");
    // Keyword through the character pairs (two Chinese characters), a part of the author, a number in
    // another form than it was stored, a journal by its ISSN without hyphen.
    QTest::newRow("keyword") << "kind=book&by=keyword&q=" + Browser::Q("管理") << "数据库管理原理"
                             << "红楼梦";
    QTest::newRow("keyword initials") << "kind=book&by=keyword&q=HLM"
                                      << "红楼梦"
                                      << "数据库管理原理";
    QTest::newRow("author") << "kind=book&by=author&q=" + Browser::Q("雪芹") << "红楼梦"
                            << "数据库管理原理";
    // The book is stored as 13 plain digits. The hyphenated form and the row's 10-digit form must
    // both reach it.
    QTest::newRow("isbn-13 hyphenated") << "kind=book&by=isbn&q=978-7-111-12345-3"
                                        << "数据库管理原理"
                                        << "红楼梦";
    QTest::newRow("isbn-10 form") << "kind=book&by=isbn&q=7-111-12345-X"
                                  << "数据库管理原理"
                                  << "红楼梦";
    QTest::newRow("isbn as keyword") << "kind=book&by=keyword&q=978-7-111-12345-3"
                                     << "数据库管理原理"
                                     << "红楼梦";
    // The journal is stored with a hyphen in its ISSN and searched without one, under by=isbn.
    QTest::newRow("journal issn") << "kind=journal&by=isbn&q=03785955"
                                  << "读者文摘"
                                  << "数据库管理原理";
    // With no match, the page must show the no-results message in place of any title.
    QTest::newRow("nothing") << "kind=book&by=keyword&q=" + Browser::Q("量子") << "没有找到符合条件的书刊"
                             << "数据库管理原理";
}

// Each row builds a fresh fixture, so results from one row never carry over into the next.
void CatalogueTests::searchFindsTitles() {
    QFETCH(QString, query);
    QFETCH(QString, found);
    QFETCH(QString, notFound);
    OpacFixture f;
    f.AddTitle(QStringLiteral("数据库管理原理"), QStringLiteral("王珊"), QStringLiteral("9787111123453"));
    f.AddTitle(QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), QStringLiteral("7-02-000220-1"));
    f.AddJournalTitle(QStringLiteral("读者文摘"), QStringLiteral("编辑部"), QStringLiteral("0378-5955"));
    Browser b(f.Port());
    const Browser::Page page = b.Get(QStringLiteral("/search?") + query);
    QCOMPARE(page.Status, 200);
    QVERIFY2(page.Body.contains(found), qPrintable(page.Body));
    QVERIFY(!page.Body.contains(notFound));
}

void CatalogueTests::availabilityFollowsTheDesk() {
    OpacFixture f;
    // One title has two copies and stays on the shelf; the other is written off, so its state
    // shows on the same search.
    const int book = f.AddTitle(QStringLiteral("三体"), QStringLiteral("刘慈欣"), QString(), 2);
    const int gone = f.AddTitle(QStringLiteral("三体前传"), QStringLiteral("刘慈欣"), QString(), 1);
    QVERIFY(TBookSet::NoteWriteoff(gone, true));
    const int reader = f.AddReader(QStringLiteral("R001"), f.AddKind(30));
    Browser b(f.Port());
    const QString search = QStringLiteral("/search?q=") + Browser::Q("三体");
    Browser::Page page = b.Get(search);
    QVERIFY(page.Body.contains(QStringLiteral("在架 2 册")));
    QVERIFY(page.Body.contains(QStringLiteral("已注销")));
    QVERIFY(!page.Body.contains(QStringLiteral("借出")));

    // A librarian lends a copy at the desk: the next page shows it out with its due date.
    QString message;
    // The loan goes through the desk's save on the shared database, not through the fixture. The
    // same Browser then sees the change, with no restart of the server. message receives the
    // reason if the save fails.
    QVERIFY2(desk::SaveLoanRows(desk::TItemKind::Book,
                                {{0, QDate::currentDate(), reader, book, QStringLiteral("desk1"),
                                  QDate::currentDate().addDays(30)}},
                                &message, *gDatabase),
             qPrintable(message));
    page = b.Get(search);
    QVERIFY(page.Body.contains(QStringLiteral("在架 1 册")));
    // With two copies and one lent, the page shows one on the shelf and one out, with an earliest
    // due date of today(30).
    QVERIFY2(page.Body.contains(QStringLiteral("借出 1 册 (最早应还 %1)").arg(today(30))),
             qPrintable(page.Body));
}

// 25 matching titles give a full first page of 20 with only a next link, and a second page of the
// remaining 5 with only a previous link. The counts rely on each result being an <li> element.
void CatalogueTests::resultsArePaged() {
    OpacFixture f;
    for (int i = 1; i <= 25; ++i)
        f.AddTitle(QStringLiteral("丛书第%1卷").arg(i), QStringLiteral("编者"), QString());
    Browser b(f.Port());
    const QString search = QStringLiteral("/search?by=keyword&q=") + Browser::Q("丛书");
    const Browser::Page first = b.Get(search);
    QCOMPARE(first.Body.count(QStringLiteral("<li>")), 20);
    QVERIFY(first.Body.contains(QStringLiteral("下一页")));
    QVERIFY(!first.Body.contains(QStringLiteral("上一页")));
    const Browser::Page second = b.Get(search + QStringLiteral("&page=2"));
    QCOMPARE(second.Body.count(QStringLiteral("<li>")), 5);
    // The last title added must land on the second page.
    QVERIFY(second.Body.contains(QStringLiteral("丛书第25卷")));
    QVERIFY(second.Body.contains(QStringLiteral("上一页")));
    QVERIFY(!second.Body.contains(QStringLiteral("下一页")));
}

// Builds a two-level tree, with a novels class under literature and a separate top-level science
// class. Each of the two leaves holds one title.
void CatalogueTests::classTreeBrowses() {
    OpacFixture f;
    int literatureSlf = 0;
    const int literature = f.AddClass(QStringLiteral("I"), QStringLiteral("文学"), 0, &literatureSlf);
    const int novels = f.AddClass(QStringLiteral("I24"), QStringLiteral("小说"), literatureSlf);
    const int science = f.AddClass(QStringLiteral("N"), QStringLiteral("自然科学总论"));
    f.AddTitle(QStringLiteral("围城"), QStringLiteral("钱锺书"), QString(), 1, novels);
    f.AddTitle(QStringLiteral("时间简史"), QStringLiteral("霍金"), QString(), 1, science);
    Browser b(f.Port());
    const Browser::Page top = b.Get(QStringLiteral("/browse"));
    QVERIFY(top.Body.contains(QStringLiteral("文学")));
    QVERIFY(top.Body.contains(QStringLiteral("自然科学总论")));
    // The top level lists only classes with no parent, so the subclass must not appear there.
    QVERIFY(!top.Body.contains(QStringLiteral("小说")));
    // A class lists its subclasses and every title filed anywhere below it.
    const Browser::Page node = b.Get(QStringLiteral("/browse?node=%1").arg(literature));
    QVERIFY(node.Body.contains(QStringLiteral("I24 小说")));
    QVERIFY(node.Body.contains(QStringLiteral("围城")));
    QVERIFY(!node.Body.contains(QStringLiteral("时间简史")));
    const Browser::Page leaf = b.Get(QStringLiteral("/browse?node=%1").arg(novels));
    // The leaf's page links back up to its parent, showing the parent's mark and name.
    QVERIFY2(leaf.Body.contains(QStringLiteral("I 文学</a>")), qPrintable(leaf.Body));  // the way up
    QVERIFY(leaf.Body.contains(QStringLiteral("围城")));
    // A node Id that no class here has gives 404 rather than an empty page.
    QCOMPARE(b.Get(QStringLiteral("/browse?node=9999")).Status, 404);
}

// The titles are added out of date order (oldest, newest, middle), so the order on the page must
// come from the acquisition date and not from insertion.
void CatalogueTests::newArrivalsComeFirst() {
    OpacFixture f;
    f.AddTitle(QStringLiteral("旧书"), QString(), QString(), 1, std::nullopt,
               QDateTime(QDate(2020, 3, 1), QTime()));
    f.AddTitle(QStringLiteral("新书"), QString(), QString(), 1, std::nullopt,
               QDateTime(QDate(2025, 3, 1), QTime()));
    f.AddTitle(QStringLiteral("中间的书"), QString(), QString(), 1, std::nullopt,
               QDateTime(QDate(2022, 3, 1), QTime()));
    Browser b(f.Port());
    const QString body = b.Get(QStringLiteral("/new")).Body;
    // Matching with the closing tag ties the search to the title's link and not to any other place
    // where that text appears.
    QVERIFY(body.indexOf(QStringLiteral("新书</a>")) < body.indexOf(QStringLiteral("中间的书")));
    QVERIFY(body.indexOf(QStringLiteral("中间的书")) < body.indexOf(QStringLiteral("旧书")));
}

// Besides the given fields, the page must show the fixture's defaults: publisher, location,
// fallback acquisition date, one copy, and the code B0001, since this is the only book saved.
void CatalogueTests::titlePageShowsEveryField() {
    OpacFixture f;
    const int id =
        f.AddTitle(QStringLiteral("平凡的世界"), QStringLiteral("路遥"), QStringLiteral("9787530212004"));
    Browser b(f.Port());
    const Browser::Page page = b.Get(QStringLiteral("/title?kind=book&id=%1").arg(id));
    QCOMPARE(page.Status, 200);
    for (const QString& text :
         {QStringLiteral("<h1>平凡的世界</h1>"), QStringLiteral("<dd>路遥</dd>"),
          QStringLiteral("<dd>9787530212004</dd>"), QStringLiteral("<dd>澄谷出版社</dd>"),
          QStringLiteral("<dd>二楼书库</dd>"), QStringLiteral("<dd>2024-01-01</dd>"),
          QStringLiteral("暂无封面"), QStringLiteral("条码 <span>B0001</span>"), QStringLiteral("在架 1 册")})
        QVERIFY2(page.Body.contains(text), qPrintable(text));
    // An id with no row gives 404 for both kinds, rather than an empty title page.
    QCOMPARE(b.Get(QStringLiteral("/title?kind=book&id=%1").arg(id + 100)).Status, 404);
    QCOMPARE(b.Get(QStringLiteral("/title?kind=journal&id=%1").arg(id + 100)).Status, 404);
}

// Returns a new catalogue test object for the runner in main.cpp.
QObject* makeCatalogueTests() {
    return new CatalogueTests;
}

#include "tst_catalogue.moc"
