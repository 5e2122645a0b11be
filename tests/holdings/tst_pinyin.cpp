// Pinyin initials of names, from the compiled-in readings table.
#include <QTest>

#include "tests/support/TestSupport.h"

#include "holdings/common/TPinyin.h"

class PinyinTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Characters with a distinct surname reading take it only in first place: 单 gives S in 单雄信 but
    // D in 王单. A blank after the surname does not break that, so 单 田芳 gives STF.
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("common name") << "张三丰"
                                     << "ZSF";
        QTest::newRow("two characters") << "王芳"
                                        << "WF";
        // 㐀 lies in CJK Extension A, outside the basic block, and still has an entry giving Q.
        QTest::newRow("extension A character") << "㐀"
                                               << "Q";
        QTest::newRow("surname 单") << "单雄信"
                                    << "SXX";
        QTest::newRow("surname 曾") << "曾国藩"
                                    << "ZGF";
        QTest::newRow("surname 解") << "解缙"
                                    << "XJ";
        QTest::newRow("surname 仇") << "仇英"
                                    << "QY";
        QTest::newRow("单 not first keeps its common reading") << "王单"
                                                               << "WD";
        // Latin letters are upper-cased and digits pass through unchanged, one character each:
        // 李a2号 gives L, A, 2, H.
        QTest::newRow("Latin letters upper-cased, digits kept") << "李a2号"
                                                                << "LA2H";
        QTest::newRow("blank between surname and name") << "单 田芳"
                                                        << "STF";
        // Characters with no reading, such as the middle dot and the emoji, add nothing rather
        // than a placeholder.
        QTest::newRow("punctuation and unknown characters skipped") << "李·白😀"
                                                                    << "LB";
        QTest::newRow("empty") << ""
                               << "";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(pinyin::Initials(name), initials);
    }
};

// Returns a new parentless instance that the caller owns.
QObject* makePinyinTests() {
    return new PinyinTests;
}

#include "tst_pinyin.moc"
