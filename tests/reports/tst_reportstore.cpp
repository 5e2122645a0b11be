// The report store on both engines, the print command and its window, the designer's commands.
#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "admin/TOperator.h"
#include "core/TAbort.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "core/TQuerySet.h"
#include "reports/TDefaultReports.h"
#include "reports/TPrintData.h"
#include "reports/TProjRep.h"
#include "reports/TRepSet.h"
#include "reports/TReportDesignerFrm.h"
#include "reports/TReportPreviewFrm.h"
#include "reports/TReporterFrm.h"
#include "reports/engine/TReportLayouter.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;
using namespace rpt;

namespace {

// Runs the query through the global database and returns the first column of the first row as an
// integer, or -1 when no row comes back. The callers only pass count(*) queries, which always
// yield one row.
int scalar(const QString& sql) {
    TDataSet ds;
    gDatabase->Fetch(sql, {}, ds, false);
    return ds.RecordCount() ? ds.Field(0)->AsInteger() : -1;
}

QString variable(const TRep& rep, const QString& name) {
    QString v;
    return rep.Data().Variable(name, &v) ? v : QStringLiteral("<none>");
}

// Collects the item texts in display order, so a comparison checks the order as well as the
// content.
QStringList titles(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

}  // namespace

// Each slot opens its own TestDatabase, so rows written by one slot are not visible to the next.
// TRecordingMessages records message boxes and supplies queued answers and inputs in place of
// modal prompts.
class ReportStoreTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Ids come from the largest Id plus one and are not reused. Here 1, 2 and 3 are created, Id 1
    // is deleted, and the next Id is 4, not 1.
    void newListRenameDelete() {
        TestDatabase db;
        // Emptying the table first makes the first new Id predictable: no row means Id 1.
        gDatabase->ExecuteSql("delete from report");
        QCOMPARE(TRep::NewReport(1011, "B 样式", *gDatabase), 1);  // empty table: Id 1
        QCOMPARE(TRep::NewReport(1011, "A 样式", *gDatabase), 2);
        QCOMPARE(TRep::NewReport(1012, "别的组", *gDatabase), 3);
        TRepSet set;
        // Id 3 belongs to group 1012, so only two rows count for 1011.
        QCOMPARE(set.ListReports(1011), 2);
        // The list is sorted by title, not by Id: "A 样式" has Id 2 and "B 样式" has Id 1.
        QCOMPARE(set.JoinValues(set.TitleField, ","), QStringLiteral("A 样式,B 样式"));  // title order
        QCOMPARE(set.TitleField->DisplayLabel, QStringLiteral("标题"));
        TRep::RenameReport(1, "0 样式", *gDatabase);
        set.ListReports(1011);
        QCOMPARE(set.JoinValues(set.TitleField, ","), QStringLiteral("0 样式,A 样式"));
        // After the rename the title "0 样式" sorts first, so Id 1 now leads and the Ids read "1,2".
        QCOMPARE(set.JoinValues(set.IdField, ","), QStringLiteral("1,2"));
        TRep::DeleteReport(1, *gDatabase);
        QCOMPARE(set.ListReports(1011), 1);
        QCOMPARE(TRep::NewReport(1011, "新", *gDatabase), 4);  // largest Id plus one
    }

    // Saving a layout whose row was deleted meanwhile inserts only Id and layout; loading reads it back.
    void saveLoadAndSaveAfterDelete() {
        // Exercises the layout round trip. LoadReport takes the key even for a row with no
        // document, and SaveReport writes to that key.
        TestDatabase db;
        TRep rep;
        const int id = TRep::NewReport(1001, "罚款单", *gDatabase);
        rep.LoadReport(id, *gDatabase);
        QVERIFY(rep.Document.IsEmpty());  // a new layout has no document yet
        QCOMPARE(rep.ReportId(), id);
        rep.Document.bands << TReportBand();
        rep.Document.bands[0].objects << TReportObject();
        rep.Document.bands[0].objects[0].text = "罚款 [d0.Fine]";
        // SaveReport writes to the key taken by LoadReport, not to a new row.
        rep.SaveReport(*gDatabase);
        TRep other;
        other.LoadReport(id, *gDatabase);
        QVERIFY(other.Document == rep.Document);

        TRep::DeleteReport(id, *gDatabase);
        rep.Document.page.landscape = true;
        rep.SaveReport(*gDatabase);
        TQuerySet row;
        QCOMPARE(
            row.OpenSql("select Id, GrpId, Title, Fr3File from report where Id=:Id", {DBParam("Id", id)}), 1);
        QVERIFY(row.FieldByName("GrpId")->IsNull());
        QVERIFY(row.FieldByName("Title")->IsNull());
        // The stored blob is byte for byte the document's JSON form, so the layout is kept as
        // JSON.
        QCOMPARE(row.FieldByName("Fr3File")->AsBytes(), rep.Document.ToJson());

        // A missing row or an unreadable document: an empty layout, the key is still taken.
        other.LoadReport(999, *gDatabase);
        QVERIFY(other.Document.IsEmpty());
        QCOMPARE(other.ReportId(), 999);
        // The "<xml/>" text is not the JSON that LoadReport reads, so the next load must fall back
        // to an empty layout.
        gDatabase->ExecuteSql("update report set Fr3File=:F where Id=:Id", {DBParam("Id", id)},
                              {DBBlob("F", "<xml/>")});
        TRecordingMessages messages;
        other.LoadReport(id, *gDatabase);
        QVERIFY(other.Document.IsEmpty());
        QCOMPARE(other.ReportId(), id);
        // The unreadable document is reported with exactly one message box, which
        // TRecordingMessages captures instead of showing.
        QCOMPARE(messages.boxes.size(), 1);
    }

    void variablesOfTheLibraryAndOperator() {
        TestDatabase db;
        // The login scope puts "clerk" in place as the operator. That name comes back as
        // u_Operator.
        testsupport::TOperatorScope login(QStringLiteral("clerk"), {rtPrint});
        // With no Company row, every company variable falls back to a single space, not an empty
        // string.
        gDatabase->ExecuteSql("delete from Company");
        {
            TProjRep rep;
            QStringList names;
            for (const auto& v : rep.Data().variables)
                names << v.first + '=' + v.second;
            // The order of the variables is checked as well: the five company fields first, then
            // the operator.
            QCOMPARE(names, QStringList({"u_Company= ", "u_Tel= ", "u_Fax= ", "u_Address= ", "u_Zip= ",
                                         "u_Operator=clerk"}));
        }
        gDatabase->ExecuteSql(
            "insert into Company(Id,CompanyName,Tel,Fax,Address,Zip) values "
            "(0,'澄谷市图书馆','0571-1234','','文一路 8 号','310000')");
        TProjRep rep;
        QCOMPARE(variable(rep, "u_Company"), QStringLiteral("澄谷市图书馆"));
        // An empty column value also becomes a single space, here the Fax '' inserted above.
        QCOMPARE(variable(rep, "u_Fax"), QStringLiteral(" "));
        QCOMPARE(variable(rep, "u_Zip"), QStringLiteral("310000"));
        // A variable with an empty name is dropped, while an empty value is stored as a space. So
        // six variables become seven, not eight.
        rep.AddVariable("", "ignored");
        rep.AddVariable("Extra", "");
        QCOMPARE(rep.Data().variables.size(), 7);
        QCOMPARE(variable(rep, "Extra"), QStringLiteral(" "));
    }

    void defaultLayoutsPerGroup() {
        TestDatabase db;
        gDatabase->ExecuteSql("delete from report");
        // The default title is placed in group 1011 before the defaults are ensured, to show that
        // an existing layout is not duplicated.
        TRep::NewReport(1011, QString::fromUtf8(TDefaultReports::kDefaultTitle), *gDatabase);
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        // The second call must add nothing; the per-group counts below prove the call can be
        // repeated.
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        // Every group has exactly one layout: the one already there is kept, the missing ones added.
        const QList<int> groups = TDefaultReports::Groups();
        QVERIFY(groups.contains(1011));
        for (int group : groups)
            QCOMPARE(scalar(QStringLiteral("select count(*) from report where GrpId=%1").arg(group)), 1);
        // The total equals the number of groups, so no layout was added outside the listed groups.
        QCOMPARE(scalar("select count(*) from report"), int(groups.size()));
    }

    void printRights() {
        TestDatabase db;
        // LoanList(3) builds a fixture dataset of three loan rows to print.
        auto ds = reportfixtures::LoanList(3);
        TDefaultReports::EnsureDefaultReports(*gDatabase);
        TRecordingMessages messages;
        {
            // Holding only the design right is not enough to print. PrintData shows the rights
            // message and throws TAbort instead of opening the window.
            testsupport::TOperatorScope login(QStringLiteral("clerk"), {rtPrintDesign});
            QVERIFY_THROWS_EXCEPTION(TAbort, PrintData({ds.get()}, 1011));
            QCOMPARE(messages.Texts().join("").trimmed(),
                     QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(10002)."));
        }
        // With the print right the window opens in both passes. Only the design right decides
        // whether its four tool buttons are enabled.
        for (bool design : {false, true}) {
            testsupport::TOperatorScope login(
                QStringLiteral("clerk"), design ? QList<int>{rtPrint, rtPrintDesign} : QList<int>{rtPrint});
            // ModalScript runs this callback when the dialog opens modally, so the checks see the
            // live window before PrintData returns.
            testsupport::ModalScript script{[&](QDialog* d) {
                auto* frm = qobject_cast<TReporterFrm*>(d);
                QVERIFY(frm);
                // Closed whatever the checks find, so that a failure cannot leave the test waiting.
                auto close = qScopeGuard([frm] { frm->reject(); });
                QCOMPARE(frm->windowTitle(), QStringLiteral("打印"));
                QCOMPARE(frm->GroupId(), 1011);
                // The only entry is the default layout that EnsureDefaultReports created for group
                // 1011.
                QCOMPARE(titles(frm->List()), QStringList({"默认样式"}));
                QCOMPARE(frm->SelectedId() > 0, true);
                const auto buttons = frm->findChildren<QToolButton*>();
                QCOMPARE(buttons.size(), 4);
                for (QToolButton* b : buttons)
                    QCOMPARE(b->isEnabled(), design);
            }};
            PrintData({ds.get()}, 1011, "图书列表");
        }
    }

    // The window is driven through its command methods rather than its buttons. SetGroupId fills
    // the list from the now empty table, hence no entries.
    void printWindowCommands() {
        TestDatabase db;
        gDatabase->ExecuteSql("delete from report");
        TRecordingMessages messages;
        TProjRep rep;
        TReporterFrm frm;
        frm.SetReper(&rep);
        frm.SetCanDesign(true);
        frm.SetGroupId(1013);
        QCOMPARE(frm.List()->count(), 0);
        frm.Preview();  // nothing selected: told so, nothing else happens
        frm.DeleteReport();
        // Preview and DeleteReport each give the same plain notice, so two identical texts are
        // recorded.
        QCOMPARE(messages.Texts(), QStringList(2, "请先从左框列表中选中您要操作的项目."));
        QCOMPARE(messages.boxes[0].kind, TMsgKind::Plain);

        messages.Clear();
        // Queued inputs answer the title prompts in order. The third NewReport below finds the
        // queue empty and is treated as cancelled.
        messages.inputs << "1 读者卡片"
                        << "2 读者名单";
        frm.NewReport();
        frm.NewReport();
        QCOMPARE(titles(frm.List()), QStringList({"1 读者卡片", "2 读者名单"}));
        QCOMPARE(frm.List()->currentItem()->text(), QStringLiteral("2 读者名单"));  // the new one selected

        frm.NewReport();  // input cancelled: nothing added
        QCOMPARE(frm.List()->count(), 2);

        frm.List()->setCurrentRow(0);
        // The first delete gets Cancel and removes nothing. The second has no queued answer, and
        // the test expects the row to be deleted.
        messages.answers << TMsgResult::Cancel;
        frm.DeleteReport();
        QCOMPARE(messages.boxes.last().text, QStringLiteral("确定要删除1 读者卡片吗?"));
        QCOMPARE(messages.boxes.last().kind, TMsgKind::Warning);
        QCOMPARE(frm.List()->count(), 2);
        frm.DeleteReport();  // OK
        QCOMPARE(titles(frm.List()), QStringList({"2 读者名单"}));

        messages.inputs << "2 读者名单(新)";
        frm.RenameReport();
        QCOMPARE(titles(frm.List()), QStringList({"2 读者名单(新)"}));
        // Renaming rewrites the title in place; the group still holds exactly one row.
        QCOMPARE(scalar("select count(*) from report where GrpId=1013"), 1);
    }

    // Worked numbers for the placement of a 400x300 window on a 1280x800 screen. Centring on the
    // pointer puts the left edge at x − 200 and the top a quarter of the height, 75, above the
    // pointer: (600,300) gives (400,225). Centring on the screen gives ((1280−400)/2, (800−300)/2)
    // = (440,250).
    void placement_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("expected");
        const QSize size(400, 300);
        Q_UNUSED(size);
        // Screen 1280x800, window 400x300.
        QTest::newRow("centred on the pointer, a quarter above")
            << QPoint(600, 300) << QRect(400, 225, 400, 300);
        QTest::newRow("beyond the right edge: centred on screen")
            << QPoint(1000, 100) << QRect(440, 250, 400, 300);
        QTest::newRow("beyond the bottom: centred on screen")
            << QPoint(100, 600) << QRect(440, 250, 400, 300);
        // (50,20) gives (−150,−55), and both coordinates are lifted to 10.
        QTest::newRow("negative left and top become 10") << QPoint(50, 20) << QRect(10, 10, 400, 300);
    }
    void placement() {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, expected);
        // Placement is a static function of window size, pointer and screen rectangle, so it is
        // tested without showing a window.
        QCOMPARE(TReporterFrm::Placement(QSize(400, 300), pointer, QRect(0, 0, 1280, 800)), expected);
    }

    // The operator designs a layout, saves it; the next preview shows the change. A layout saved to
    // a file opens again; undo and redo step through the edits.
    void designSavePreviewAndFiles() {
        // The layout row exists but has no document yet, so Prepare generates a table headed by
        // ListTitle.
        TestDatabase db;
        TRecordingMessages messages;
        auto ds = reportfixtures::LoanList(30);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        rep.ListTitle = "图书列表";
        const int id = TRep::NewReport(1011, "默认样式", *gDatabase);
        rep.LoadReport(id, *gDatabase);
        QVERIFY(rep.Prepare().PageTexts(0).contains("图书列表"));  // empty layout: the generated table

        TReportDesignerFrm designer(&rep);
        // For an empty layout the designer starts from the generated document, which is why it is
        // not empty.
        const TReportDocument generated = designer.Document();
        QVERIFY(!generated.IsEmpty());
        TReportDocument edited = generated;
        // Object 1 of the first band is the one carrying the generated title text.
        edited.bands[0].objects[1].text = "本月图书清单";
        // Change and InsertField each make one undo step: two Undo calls return to the generated
        // document, and then there is nothing left to undo.
        designer.Change(edited);
        designer.InsertField("d0", "Reader");
        // InsertField places the field object in the selected band, which is the data band.
        QCOMPARE(designer.Document().bands[designer.SelectedBand()].kind, BandKind::Data);
        QCOMPARE(designer.Document().bands[designer.SelectedBand()].objects.last().text,
                 QStringLiteral("[d0.Reader]"));
        designer.Undo();
        QVERIFY(designer.Document() == edited);
        designer.Undo();
        QVERIFY(designer.Document() == generated);
        QVERIFY(!designer.CanUndo());
        designer.Redo();
        QVERIFY(designer.Document() == edited);
        QVERIFY(designer.Modified());
        QVERIFY(designer.Save());
        QVERIFY(!designer.Modified());

        TProjRep next;
        next.AddDataSets({ds.get()});
        next.LoadReport(id, *gDatabase);
        const QStringList texts = next.Prepare().PageTexts(0);
        // Once a layout is stored, the next preview uses it and no longer generates the title from
        // ListTitle.
        QVERIFY(texts.contains("本月图书清单"));
        QVERIFY(!texts.contains("图书列表"));

        QTemporaryDir dir;
        const QString file = dir.filePath("layout.lbrpt");
        QVERIFY(designer.SaveAsFile(file));
        TRep fresh;
        fresh.AddDataSets({ds.get()});
        TReportDesignerFrm second(&fresh);
        QVERIFY(second.OpenFile(file));
        QVERIFY(second.Document() == edited);
        // Opening a missing file fails and returns false.
        QVERIFY(!second.OpenFile(dir.filePath("missing.lbrpt")));
        QVERIFY(TReportDesignerFrm::FileFilter().contains("*.lbrpt"));

        // Closing a modified designer asks first: Cancel keeps the edit, Yes stores it.
        second.InsertField("", "Page");
        // The first close gets Cancel, so the designer stays modified. The second gets Yes and
        // stores the layout.
        messages.answers << TMsgResult::Cancel << TMsgResult::Yes;
        second.reject();
        QVERIFY(second.Modified());
        second.reject();
        QVERIFY(!second.Modified());
        TRep stored;
        // fresh never took a key through LoadReport. The layout stored on closing is read back
        // under key 0.
        stored.LoadReport(0, *gDatabase);
        QVERIFY(stored.Document == second.Document());
    }

    // While the designer is open, windows that stay on top are made normal; afterwards they stay on top
    // again.
    void designPausesStayOnTopWindows() {
        TestDatabase db;
        TRecordingMessages messages;
        // A tool window with the stay-on-top hint stands in for any floating window the
        // application keeps on top.
        QWidget floating(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        floating.show();
        TRep rep;
        const int id = TRep::NewReport(1011, "样式", *gDatabase);
        {
            // The script lives only for the Design call, so it does not catch dialogs opened
            // later.
            testsupport::ModalScript script{[&](QDialog* d) {
                auto* designer = qobject_cast<TReportDesignerFrm*>(d);
                QVERIFY(designer);
                auto close = qScopeGuard([designer] { designer->reject(); });
                QVERIFY(!(floating.windowFlags() & Qt::WindowStaysOnTopHint));
            }};
            rep.Design(id);
        }
        // Changing window flags hides a Qt widget, so the visibility check shows the window was
        // shown again after its hint came back.
        QVERIFY(floating.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(floating.isVisible());
    }

    void previewNavigationAndExports() {
        TestDatabase db;
        TRecordingMessages messages;
        // 150 rows are enough for more than two pages.
        auto ds = reportfixtures::LoanList(150);
        TProjRep rep;
        rep.AddDataSets({ds.get()});
        rep.ListTitle = "借阅记录";
        TReportPreviewFrm preview(rep.Prepare(), ds.get());
        QVERIFY(preview.PageCount() > 2);
        // PriorPage on the first page and NextPage on the last page leave the page unchanged.
        preview.PriorPage();
        QCOMPARE(preview.CurrentPage(), 0);
        preview.LastPage();
        preview.NextPage();
        QCOMPARE(preview.CurrentPage(), preview.PageCount() - 1);
        QTemporaryDir dir;
        QVERIFY(preview.ExportPdfTo(dir.filePath("a.pdf")));
        QVERIFY(reportfixtures::PdfText(dir.filePath("a.pdf")).contains("借阅记录"));
        QVERIFY(preview.ExportXlsxTo(dir.filePath("a.xlsx")));
        // Numbers and dates are cells of their own type with a number format, texts are texts.
        QProcess unzip;
        // unzip -p writes both archive members to standard output. This needs an unzip program on
        // the path.
        unzip.start("unzip", {"-p", dir.filePath("a.xlsx"), "xl/worksheets/sheet1.xml", "xl/styles.xml"});
        QVERIFY(unzip.waitForFinished(30000));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        for (const char* cell : {R"(<c r="A2"( s="\d+")? t="s"><v>\d+</v></c>)",  // B0000
                                 R"(<c r="D3" s="\d+"><v>46024</v></c>)",         // 2026-01-02
                                 R"(<c r="E3"( s="\d+")?><v>1.5</v></c>)",        // fine 1.5
                                 R"(<c r="F3"( s="\d+")?><v>1</v></c>)",          // quantity 1
                                 R"(formatCode="yyyy-mm-dd")"})
            QVERIFY2(xml.contains(QRegularExpression(QString::fromLatin1(cell))), cell);
        // Writing into a missing directory fails, and the failure message names the file.
        QVERIFY(!preview.ExportPdfTo(dir.filePath("no/such/dir/a.pdf")));
        QVERIFY(messages.Texts().last().contains("a.pdf"));
    }

    // Built with the mouse: a click on a caption strip selects its band, one press selects an object
    // and drags it, a rubber band selects several, which align and take one width; a field dropped on
    // a band becomes a text object where it was dropped. Every step is one undo.
    void designerWithTheMouse() {
        // The designer is shown at a fixed size so that scene coordinates map to stable viewport
        // pixels for the mouse events.
        TestDatabase db;
        TRecordingMessages messages;
        auto ds = reportfixtures::LoanList(5);
        TRep rep;
        rep.AddDataSets({ds.get()});
        TReportBand data;
        data.height = 20;
        rep.Document.bands << data;
        TReportDesignerFrm designer(&rep);
        designer.resize(1200, 800);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QGraphicsView* view = designer.Canvas();
        // at maps scene points to viewport pixels. mm converts millimetres inside a band to scene
        // points through the band origin and kPx.
        auto at = [&](const QPointF& scene) { return view->mapFromScene(scene); };
        auto mm = [&](int band, double x, double y) {
            return at(designer.BandOrigin(band) + QPointF(x, y) * TReportDesignerFrm::kPx);
        };

        // The click lands inside band 0's caption strip. It selects the band with no object
        // selected.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          at(designer.CaptionOrigin(0) + QPointF(60, 8)));
        QCOMPARE(designer.SelectedBand(), 0);
        QVERIFY(designer.SelectedObjects().isEmpty());

        // New objects land in free space, never over each other.
        designer.AddObject(ObjectKind::Text);
        designer.AddObject(ObjectKind::Text);
        designer.AddObject(ObjectKind::Text);
        // Waiting zero milliseconds lets queued scene updates run before the rectangles are read.
        QTest::qWait(0);
        const auto objects = [&] { return designer.Document().bands[0].objects; };
        QCOMPARE(objects().size(), 3);
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                QVERIFY(!objects()[i].rect.intersects(objects()[j].rect.adjusted(0.01, 0.01, -0.01, -0.01)));

        // One press on an unselected object selects it and drags it 10 mm right and 6 mm down.
        designer.Select(0, -1);
        const QRectF first = objects()[0].rect;
        const QPoint press = mm(0, first.center().x(), first.center().y());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(view->viewport(), press + QPoint(20, 12));
        // The drag moves in two steps. The test expects a drag of 40 by 24 pixels to move the
        // object 10 by 6 mm.
        QTest::mouseMove(view->viewport(), press + QPoint(40, 24));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, press + QPoint(40, 24));
        QTest::qWait(0);
        QCOMPARE(designer.SelectedObjects(), QList<int>({0}));
        QCOMPARE(objects()[0].rect, first.translated(10, 6));

        // A rubber band over the band selects the objects it touches.
        const QPoint corner = mm(0, 0.5, 0.5);
        // The rubber band is drawn from the lower right towards the top left corner, so a reversed
        // drag must select as well.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, mm(0, 150, 19));
        QTest::mouseMove(view->viewport(), mm(0, 100, 10));
        QTest::mouseMove(view->viewport(), corner);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, corner);
        QCOMPARE(designer.SelectedObjects().size(), 3);
        designer.AlignSelected(AlignKind::Top);
        designer.AlignSelected(AlignKind::Left);
        designer.Select(0, 0);
        TReportDocument resized = designer.Document();
        // Object 0 is widened to 44 through Change. SameWidth then gives all three selected
        // objects that width.
        resized.bands[0].objects[0].rect.setWidth(44);
        designer.Change(resized);
        designer.SelectObjects(0, {0, 1, 2});
        designer.AlignSelected(AlignKind::SameWidth);
        for (const TReportObject& o : objects()) {
            QCOMPARE(o.rect.left(), objects()[0].rect.left());
            QCOMPARE(o.rect.top(), objects()[0].rect.top());
            QCOMPARE(o.rect.width(), 44.0);
        }
        designer.Undo();  // one step: the widths
        // Undo reverts only the width step; 30 is the width the new text objects had before it.
        QCOMPARE(objects()[1].rect.width(), 30.0);

        // A field dropped on the band: a text object at the drop point (snapped to the grid).
        std::unique_ptr<QMimeData> field(TReportDesignerFrm::FieldMimeData("d0", "Reader"));
        // The drop point (120.3, 12.2) mm snaps to the grid point (120, 12).
        QVERIFY(designer.DropField(field.get(),
                                   designer.BandOrigin(0) + QPointF(120.3, 12.2) * TReportDesignerFrm::kPx));
        QCOMPARE(objects().last().text, QStringLiteral("[d0.Reader]"));
        QCOMPARE(objects().last().rect.topLeft(), QPointF(120, 12));
        // A point outside every band returns false and adds no object.
        QVERIFY(!designer.DropField(field.get(), QPointF(-500, -500)));
        // None of the mouse steps shows a message box.
        QVERIFY(messages.boxes.isEmpty());
    }

    // Copy, cut and paste through the clipboard; pasted objects keep their arrangement and land in
    // free space. Problems are marked where they are; a page setup that leaves objects off the page
    // asks first; saving says so.
    void designerEditsAndWarnings() {
        TestDatabase db;
        TRecordingMessages messages;
        auto ds = reportfixtures::LoanList(5);
        TRep rep;
        rep.AddDataSets({ds.get()});
        const int id = TRep::NewReport(1011, "样式", *gDatabase);
        rep.LoadReport(id, *gDatabase);
        // Landscape makes room for the object at x=240, which lies beyond the width of a portrait
        // page.
        rep.Document.page.landscape = true;
        TReportBand data;
        data.height = 10;
        data.objects << TReportObject() << TReportObject();
        data.objects[0].rect = QRectF(0, 0, 30, 6);
        data.objects[0].text = "[d0.Code]";
        data.objects[1].rect = QRectF(240, 2, 30, 6);  // beyond a portrait page's width
        data.objects[1].text = "[d0.Name]";
        rep.Document.bands << data;
        TReportDesignerFrm designer(&rep);
        const auto objects = [&] { return designer.Document().bands[0].objects; };

        designer.SelectObjects(0, {0, 1});
        designer.Copy();
        // The pasted copies are appended as objects 2 and 3 and become the selection. Their offset
        // stays (240,2), as between the originals.
        designer.Paste();
        QCOMPARE(objects().size(), 4);
        QCOMPARE(designer.SelectedObjects(), QList<int>({2, 3}));
        QCOMPARE(objects()[3].rect.topLeft() - objects()[2].rect.topLeft(), QPointF(240, 2));
        for (int i : {0, 1})
            for (int j : {2, 3})
                QVERIFY(!objects()[i].rect.intersects(objects()[j].rect));
        // Cut removes the selected copies, leaving the two originals.
        designer.Cut();
        QCOMPARE(objects().size(), 2);
        designer.Select(0, -1);
        // With no object selected, Paste still inserts the clipboard objects, and the status text
        // gives their count.
        designer.Paste();
        QCOMPARE(objects().size(), 4);
        QVERIFY(designer.StatusText().contains("已粘贴 2 个对象"));

        // An unknown field and a barcode its symbology cannot encode are marked on their objects.
        QVERIFY(designer.Problems().isEmpty());
        // The unknown field becomes object 4, after the four objects already in the band.
        designer.InsertField("d0", "Nope");
        TReportDocument withCode = designer.Document();
        TReportObject ean;
        ean.kind = ObjectKind::Barcode;
        ean.barcode = Barcode::Ean13;
        ean.rect = QRectF(0, 30, 30, 10);
        // A text with letters cannot be encoded as EAN-13, so this barcode becomes problem object
        // 5.
        ean.text = "ISBN?";
        withCode.bands[0].objects << ean;
        designer.Change(withCode);
        // Problems are expected only after the event loop runs, hence the zero wait before reading
        // them.
        QTest::qWait(0);
        QCOMPARE(designer.Problems().size(), 2);
        QCOMPARE(designer.Problems()[0].object, 4);
        QVERIFY(designer.Problems()[0].message.contains("未知的字段 d0.Nope"));
        QCOMPARE(designer.Problems()[1].object, 5);
        QVERIFY(designer.Problems()[1].message.contains("EAN-13"));

        // Portrait: asks, since an object would fall off the page.
        TReportPage portrait = designer.Document().page;
        portrait.landscape = false;
        // The first switch gets No and keeps landscape, so ApplyPage returns false. The second
        // gets Yes and applies portrait.
        messages.answers << TMsgResult::No << TMsgResult::Yes;
        QVERIFY(!designer.ApplyPage(portrait));
        QVERIFY(designer.Document().page.landscape);
        QVERIFY(messages.Texts().last().contains("改为纵向后, 有 2 个对象超出了页面的可打印宽度"));
        QVERIFY(designer.ApplyPage(portrait));
        QVERIFY(!designer.Document().page.landscape);
        // Both boxes come from the two ApplyPage questions.
        QCOMPARE(messages.boxes.size(), 2);

        QVERIFY(designer.Modified());
        QVERIFY(designer.Save());
        QVERIFY(!designer.Modified());
        QVERIFY(designer.StatusText().startsWith("报表样式已保存"));
        // Saving reports through the status text; the box count is still two.
        QCOMPARE(messages.boxes.size(), 2);
    }

    // The preview names what to mend in the layout; a layout that cannot be laid out shows its reason
    // in place of an empty preview.
    void previewFlagsProblemsAndRefusals() {
        TestDatabase db;
        TRecordingMessages messages;
        auto ds = reportfixtures::LoanList(5);
        TRep rep;
        rep.AddDataSets({ds.get()});
        TReportBand data;
        data.objects << TReportObject();
        data.objects[0].rect = QRectF(0, 0, 40, 6);
        data.objects[0].text = "[d0.Nope]";
        rep.Document.bands << data;
        // Prepare lays out the document even with the unknown field, and the preview names the
        // field in its problem bar.
        TReportPreviewFrm preview(rep.Prepare(), ds.get());
        QVERIFY(!preview.ProblemBar()->isHidden());
        QVERIFY(preview.ProblemBar()->text().contains("未知的字段 d0.Nope"));

        TReportBand header;
        header.kind = BandKind::PageHeader;
        // A page header 290 high fills the page, so the layout cannot be laid out.
        header.height = 290;
        rep.Document.bands.prepend(header);
        rep.SaveReport(*gDatabase);  // under the key 0
        // A preview that opened after all would be closed, and the box below be missing.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // Preview(0) loads the layout saved under key 0. Instead of an empty preview it shows one
        // box containing the reason.
        rep.Preview(0);
        QCOMPARE(messages.boxes.size(), 1);
        QVERIFY(messages.Texts().last().contains("占满了整页"));
    }
};

// Returns a new, parentless test object on every call.
QObject* makeReportStoreTests() {
    return new ReportStoreTests;
}

#include "tst_reportstore.moc"
