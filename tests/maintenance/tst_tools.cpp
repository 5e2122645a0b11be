// The operator's tools: stored rows, the editor's checks, the tools window and the menu entries.
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "maintenance/TLink.h"
#include "maintenance/TMaintenanceActions.h"
#include "maintenance/TToolEditorFrm.h"
#include "maintenance/TToolsFrm.h"
#include "tests/support/TestSupport.h"
#include "widgets/TActions.h"
#include "widgets/TDesktop.h"
#include "widgets/TzxEdit.h"

using testsupport::TestDatabase;

namespace {

// Inserts a link row whose note is the title followed by "说明" and returns the largest Id in the
// link table, taking that as the new row's key; -1 on a failed insert makes the callers' id checks
// (a > 0) fail.
int addTool(const QString& title, const QString& file = TLink::kWebLink, const QString& params = {}) {
    TLink l;
    l.Title = title;
    l.lpFile = file;
    l.lpParameters = params;
    l.Note = title + QStringLiteral("说明");
    if (!l.Insert(*gDatabase)) return -1;
    return gDatabase->Value(QStringLiteral("select max(Id) from link")).toInt();
}

// Menu captions in the order ToolsMenuEntries gives them; the tests compare whole lists, so the
// order of the entries is part of what they check.
QStringList menuCaptions() {
    QStringList out;
    for (const TMenuEntry& e : ToolsMenuEntries())
        out << e.caption;
    return out;
}

// The tools window without the editor: EditLink answers as told.
class ToolsWindow : public TToolsFrm {
public:
    // Records the id instead of opening the editor and reports no change, so a test can see which
    // tool Properties chose without a dialog.
    bool EditLink(int id) override {
        edited << id;
        return false;
    }
    QList<int> edited;
};

}  // namespace

// Each test opens its own TestDatabase and relies on the link table starting empty: editorChecks
// counts exactly 0 or 1 stored rows.
class ToolsTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMaintenanceActions(); }

    // Follows one row through insert, load, update and delete, checking after each step that the
    // menu follows the table.
    void storedRows() {
        TestDatabase db;
        const int a =
            addTool(QStringLiteral("百科"), TLink::kWebLink, QStringLiteral("http://baike.example/"));
        const int b = addTool(QStringLiteral("计算表"), QStringLiteral("/usr/bin/true"));
        QVERIFY(a > 0 && b > a);
        TLink l;
        QVERIFY(l.Load(*gDatabase, a));
        QVERIFY(l.IsWebLink());
        QCOMPARE(l.lpParameters, QStringLiteral("http://baike.example/"));
        l.Title = QStringLiteral("网上百科");
        QVERIFY(l.Update(*gDatabase));
        QCOMPARE(menuCaptions(), (QStringList{"网上百科", "计算表"}));
        QVERIFY(l.Delete(*gDatabase));
        QVERIFY(!l.Load(*gDatabase, a));
        // The row is already gone, so a second Delete through the same object reports failure
        // rather than succeeding again.
        QVERIFY(!l.Delete(*gDatabase));
        QCOMPARE(menuCaptions(), QStringList{"计算表"});
        TLink other;
        QVERIFY(other.Load(*gDatabase, b));
        QVERIFY(other.Delete(*gDatabase));
        QCOMPARE(menuCaptions(), QStringList());
    }

    void programRunsWithItsParameters() {
        TestDatabase db;
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("tool.sh"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes its argument count and first two arguments, so the parameters one "two
        // words" must arrive as two arguments to give "2:one:two words".
        f.write(QStringLiteral("#!/bin/sh\necho \"$#:$1:$2\" > '%1/out.txt'\n").arg(dir.path()).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        const int id = addTool(QStringLiteral("脚本"), script, QStringLiteral("one \"two words\""));
        // The menu entry loads the tool by its key and runs it.
        const std::vector<TMenuEntry> entries = ToolsMenuEntries();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].hint, QStringLiteral("脚本说明"));
        entries[0].run();
        const QFileInfo written(dir.filePath(QStringLiteral("out.txt")));
        // The tool runs as a separate process, so the check polls until out.txt has content
        // instead of reading it at once.
        QTRY_VERIFY(QFileInfo(written.filePath()).size() > 0);
        QFile out(written.filePath());
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll().trimmed(), QByteArray("2:one:two words"));
        Q_UNUSED(id);
    }

    // Web links and documents go to the desktop's programs; one that nothing opens is reported.
    void linksAndDocumentsOpenOnTheDesktop_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("opens");
        QTest::newRow("web link") << "IEXPLORE.EXE"
                                  << "http://a.example/x" << true;
        QTest::newRow("document") << "notes.txt"
                                  << "" << true;
        QTest::newRow("web link without browser") << "IEXPLORE.EXE"
                                                  << "http://a.example/x" << false;
    }
    // Only a file equal to TLink::kWebLink is kept as given; any other name becomes a real, empty
    // file in a temporary folder, so the document row opens an existing path.
    void linksAndDocumentsOpenOnTheDesktop() {
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(bool, opens);
        TestDatabase db;
        QTemporaryDir dir;
        const QString path = file == TLink::kWebLink ? file : dir.filePath(file);
        if (path != file) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        addTool(QStringLiteral("工具"), path, parameters);
        QList<QUrl> asked;
        // The hook stands in for the desktop: it records each URL asked for and answers with the
        // row's opens flag.
        SetDesktopOpenHook([&](const QUrl& url) {
            asked << url;
            return opens;
        });
        // Clears the hook on every exit from the test, including a failed QCOMPARE, which returns
        // early, so the lambda's captured locals are not left installed.
        struct Restore {
            ~Restore() { SetDesktopOpenHook(nullptr); }
        } restore;
        TRecordingMessages boxes;
        ToolsMenuEntries().at(0).run();
        QCOMPARE(asked, QList<QUrl>{path == file ? QUrl(parameters) : QUrl::fromLocalFile(path)});
        // Only a refused open shows a box, and exactly one.
        QCOMPARE(boxes.Texts().size(), opens ? 0 : 1);
        if (!opens) QVERIFY(boxes.Texts()[0].contains(QStringLiteral("无法打开工具 \"工具\"")));
    }

    // An empty message means the editor accepts the input and stores one row; otherwise the
    // expected text is the heading followed by one "\r"-led line per problem, e.g. both the title
    // and the address line when both are empty.
    void editorChecks_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("请按以下提示完成各项内容:\t\r");
        QTest::newRow("web link") << "百科" << true << "http://a.example/"
                                  << ""
                                  << "";
        QTest::newRow("address without http") << "百科" << true << "www.example"
                                              << ""
                                              << "";
        QTest::newRow("empty title and address")
            << "" << true << ""
            << "" << head + "\r\"标题\" 不能为空\r\"网址\" 不能为空且应以 \"http://\" 开头.";
        QTest::newRow("empty file") << "工具" << false << "http://"
                                    << "" << head + "\r\"文件地址\" 不能为空.";
        QTest::newRow("missing file") << "工具" << false << "http://"
                                      << "/no/such/tool" << head + "\r文件 /no/such/tool 不存在.";
        QTest::newRow("program") << "工具" << false << "http://"
                                 << "/bin/sh"
                                 << "";
    }

    // Choosing a radio button enables only its own box; accepting either stores the tool or shows
    // the whole problem list in one box and stores nothing.
    void editorChecks() {
        QFETCH(QString, title);
        QFETCH(bool, web);
        QFETCH(QString, url);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TestDatabase db;
        TRecordingMessages messages;
        TToolEditorFrm frm;
        QCOMPARE(frm.edtUrl()->text(), QStringLiteral("http://"));
        frm.edtTitle()->setText(title);
        frm.edtUrl()->setText(url);
        (web ? frm.rbWeb() : frm.rbFile())->setChecked(true);
        if (!web) frm.edtFile()->setText(file);
        QCOMPARE(frm.edtFile()->isEnabled(), !web);
        QCOMPARE(frm.edtUrl()->isEnabled(), web);
        frm.accept();
        QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        const int stored = gDatabase->Value(QStringLiteral("select count(*) from link")).toInt();
        QCOMPARE(stored, message.isEmpty() ? 1 : 0);
        if (stored) {
            TLink l;
            QVERIFY(l.Load(*gDatabase, gDatabase->Value(QStringLiteral("select max(Id) from link")).toInt()));
            QCOMPARE(l.lpFile, web ? TLink::kWebLink : file);
            // A document tool keeps the address box's text as its parameters.
            QCOMPARE(l.lpParameters, url);
        }
    }

    // Once SetLink has loaded a tool, accepting writes back to that same row: the title changes
    // and the table still holds exactly one row.
    void editorLoadsExistingTool() {
        TestDatabase db;
        const int id = addTool(QStringLiteral("外壳"), QStringLiteral("/bin/sh"), QStringLiteral("-c true"));
        TLink l;
        QVERIFY(l.Load(*gDatabase, id));
        TToolEditorFrm frm;
        frm.SetLink(l);
        QVERIFY(frm.rbFile()->isChecked());
        QCOMPARE(frm.edtFile()->text(), QStringLiteral("/bin/sh"));
        frm.edtTitle()->setText(QStringLiteral("命令"));
        frm.accept();
        QVERIFY(l.Load(*gDatabase, id));
        QCOMPARE(l.Title, QStringLiteral("命令"));
        QCOMPARE(gDatabase->Value(QStringLiteral("select count(*) from link")).toInt(), 1);
    }

    // Without a current row, Properties and DeleteLink each show the same hint under the title
    // "提示" and reach neither the editor nor the table.
    void windowNeedsSelection() {
        TestDatabase db;
        addTool(QStringLiteral("甲"));
        const int b = addTool(QStringLiteral("乙"));
        TRecordingMessages messages;
        ToolsWindow frm;
        QCOMPARE(frm.List()->count(), 2);
        frm.Properties();
        frm.DeleteLink();
        QCOMPARE(messages.Texts(), QStringList(2, QStringLiteral("请先从列表中选中一个项目再操作.")));
        QCOMPARE(messages.boxes.first().title, QStringLiteral("提示"));
        QVERIFY(frm.edited.isEmpty());
        messages.Clear();
        // Row 1 is 乙, the second tool added, so the list keeps insertion order and Properties
        // passes b.
        frm.List()->setCurrentRow(1);
        frm.Properties();
        QCOMPARE(frm.edited, QList<int>{b});
        messages.answers << TMsgResult::Cancel;
        // The queued Cancel answer keeps both rows; the next DeleteLink has no answer queued and
        // goes ahead, leaving only 甲 in the list and the menu.
        frm.DeleteLink();
        QCOMPARE(frm.List()->count(), 2);
        frm.DeleteLink();
        QCOMPARE(messages.Texts().last(), QStringLiteral("\r您确定要删除 乙 吗?\t\t"));
        QCOMPARE(frm.List()->count(), 1);
        QCOMPARE(menuCaptions(), QStringList{"甲"});
    }
};

// Factory handing a new ToolsTests object to the test runner.
QObject* makeToolsTests() {
    return new ToolsTests;
}

#include "tst_tools.moc"
