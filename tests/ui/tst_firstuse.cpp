// What a new user meets first: every dialog takes typing at once, the splash never hides a
// message, the help menu's files and web site work without desktop programs.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <memory>

#include "core/TConfiger.h"
#include "core/TMessages.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/SettingsGlobals.h"
#include "ui/TDBConfigFrm.h"
#include "ui/TDesktopPrograms.h"
#include "ui/TSplashFrm.h"
#include "ui/admin/TCompanyInfoFrm.h"
#include "ui/admin/TOperatorEditorFrm.h"
#include "ui/admin/TSysEditFrm.h"
#include "widgets/TDesktop.h"
#include "widgets/THelpFrm.h"
#include "widgets/TaFrm.h"

using testsupport::TestDatabase;

Q_DECLARE_METATYPE(std::function<TaFrm*()>)

namespace {

// Undoes a replaced desktop after each test.
struct NoDesktop {
    QList<QUrl> asked;
    explicit NoDesktop(bool opens = false) {
        SetDesktopOpenHook([this, opens](const QUrl& url) {
            asked << url;
            return opens;
        });
    }
    ~NoDesktop() { SetDesktopOpenHook(nullptr); }
};

}  // namespace

class FirstUseTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void dialogsOpenOnTheirFirstField_data() {
        QTest::addColumn<std::function<TaFrm*()>>("make");
        QTest::addColumn<QString>("field");
        QTest::newRow("company details")
            << std::function<TaFrm*()>([] { return new TCompanyInfoFrm; }) << "edtName";
        QTest::newRow("operator") << std::function<TaFrm*()>([] { return new TOperatorEditorFrm; })
                                  << "edtUserId";
        QTest::newRow("settings") << std::function<TaFrm*()>([] { return new TSysEditFrm; }) << "edtBookRate";
        QTest::newRow("connection") << std::function<TaFrm*()>([] {
            static TConfiger configer;
            configer.providerIdx = TConfiger::pvServer;
            return new TDBConfigFrm(configer);
        }) << "edtServer";
    }
    void dialogsOpenOnTheirFirstField() {
        QFETCH(std::function<TaFrm*()>, make);
        QFETCH(QString, field);
        TestDatabase db;
        Globals g;
        std::unique_ptr<TaFrm> window(make());
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), field);
        // The focused field shows the focus colour.
        if (qobject_cast<QLineEdit*>(focus))
            QCOMPARE(focus->palette().color(QPalette::Base), QColor(0, 255, 255));
    }

    // A message or window shown while the splash is up is never behind it; the next hint brings
    // the splash back only once no such window is open.
    void splashStepsAsideForMessages() {
        TSplashFrm splash;
        splash.show();
        QVERIFY(splash.isVisible());
        bool splashHiddenDuringBox = false;
        QMessageBox box(QMessageBox::Information, QStringLiteral("澄谷图书管理系统"),
                        QStringLiteral("连接时失败"), QMessageBox::Ok);
        testsupport::ModalScript script{[&](QDialog* d) {
            splashHiddenDuringBox = d == &box && box.isVisible() && !splash.isVisible();
            d->accept();
        }};
        box.exec();
        QVERIFY(splashHiddenDuringBox);
        ShowSplashHint(QStringLiteral("正在创建公共对象,请稍候..."));
        QVERIFY(splash.isVisible());

        ShowHelpTopic(QStringLiteral("Tips"));
        QPointer<THelpFrm> help = THelpFrm::Instance();
        QVERIFY(help && help->isVisible());
        QVERIFY(!splash.isVisible());
        ShowSplashHint(QString());
        QVERIFY(!splash.isVisible());
        help->close();
        ShowSplashHint(QString());
        QVERIFY(splash.isVisible());
    }

    // Without a viewer the read-me opens in a window of the program; a missing file is reported.
    void readmeWithoutViewer() {
        NoDesktop desktop;
        TRecordingMessages boxes;
        // A file of the program's folder, as readme.txt is beside the program.
        const QString name = QStringLiteral("readme_firstuse.txt");
        const QString file = QCoreApplication::applicationDirPath() + u'/' + name;
        const QString text = QStringLiteral("澄谷图书管理系统\n自述文件\n");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        struct RemoveAfter {
            QString file;
            ~RemoveAfter() { QFile::remove(file); }
        } removeAfter{file};
        OpenProgramFile(name);
        QCOMPARE(desktop.asked, QList<QUrl>{QUrl::fromLocalFile(file)});
        QVERIFY(boxes.boxes.isEmpty());
        TaFrm* viewer = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == name) viewer = qobject_cast<TaFrm*>(w);
        QVERIFY(viewer);
        QCOMPARE(viewer->findChild<QTextBrowser*>()->toPlainText(), text);
        viewer->close();

        OpenProgramFile(QStringLiteral("nosuchfile.txt"));
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("nosuchfile.txt")));
    }

    // Without a browser the web-site entry says so and leaves the address on the clipboard.
    void webSiteWithoutBrowser() {
        NoDesktop desktop;
        TRecordingMessages boxes;
        QApplication::clipboard()->clear();
        OpenWebSite();
        QCOMPARE(desktop.asked, QList<QUrl>{QUrl(QLatin1String(kWebSite))});
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("没有找到可用的网页浏览器")));
        QVERIFY(boxes.boxes[0].text.contains(QLatin1String(kWebSite)));
        QCOMPARE(QApplication::clipboard()->text(), QLatin1String(kWebSite));

        // With a browser nothing is said.
        NoDesktop browser(true);
        OpenWebSite();
        QCOMPARE(boxes.boxes.size(), 1);
    }
};

QObject* makeFirstUseTests() {
    return new FirstUseTests;
}

#include "tst_firstuse.moc"
