// Reader photos: the store with its size rules, the reader dialog's photo panel, the large picture
// and the camera window (no camera here; frames handed in through the capture seam).
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDatabase.h"
#include "holdings/common/TImageViewFrm.h"
#include "holdings/readers/TPicapFrm.h"
#include "holdings/readers/TReaderEditFrm.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReadersPhotoSet.h"
#include "holdings/readers/TzxPhoto.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/support/ModalScript.h"

using testsupport::ModalScript;

namespace {

int addReader(const QString& code) {
    RReader r = RReader::New();
    r.Code = code;
    r.Name = QStringLiteral("读者") + code;
    TReaderSet::Save(r, *gDatabase);
    return r.Id;
}

int photoRows() {
    return gDatabase->Value(QStringLiteral("select count(*) from readersphoto")).toInt();
}

RReaderPhoto stored(int readerId) {
    RReaderPhoto p;
    TReadersPhotoSet::LoadPhoto(*gDatabase, readerId, &p);
    return p;
}

// A picture with detail everywhere (noise compresses badly, so size rules are really tested).
QImage noisy(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    auto* rng = QRandomGenerator::global();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = rng->generate() | 0xff000000u;
    }
    return image;
}

QImage plain(int w, int h, QColor c = QColor(40, 120, 200)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

class ReaderPhotoTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Stored, replaced (update), cleared (delete) and deleted with its reader, bytes unchanged.
    void storeReplaceClearDelete() {
        HoldingsFixture f;
        const int id = addReader("R1"), other = addReader("R2");
        RReaderPhoto none;
        QVERIFY(!TReadersPhotoSet::LoadPhoto(*gDatabase, id, &none));
        QVERIFY(none.IsEmpty());
        const RReaderPhoto first{".jpg", encoded(plain(60, 80), "jpeg")};
        QVERIFY(TReadersPhotoSet::SavePhoto(*gDatabase, id, first));
        QCOMPARE(stored(id), first);
        const RReaderPhoto second{".png", encoded(plain(30, 40, Qt::red), "png")};
        QVERIFY(TReadersPhotoSet::SavePhoto(*gDatabase, id, second));
        QVERIFY(TReadersPhotoSet::SavePhoto(*gDatabase, other, first));
        QCOMPARE(photoRows(), 2);
        QCOMPARE(stored(id), second);
        // An empty photo deletes the stored one; deleting what is not there still leaves none.
        QVERIFY(TReadersPhotoSet::SavePhoto(*gDatabase, id, RReaderPhoto()));
        QVERIFY(!TReadersPhotoSet::LoadPhoto(*gDatabase, id, &none));
        QVERIFY(TReadersPhotoSet::DeletePhoto(*gDatabase, id));
        QVERIFY(TReaderSet::Remove(other, *gDatabase));
        QCOMPARE(photoRows(), 0);
    }

    // What a picture file becomes: small files byte for byte, large ones scaled and made JPEG;
    // what cannot be used is refused with the reason.
    void fromFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("asIs");
        QTest::addColumn<QString>("message");
        QTest::newRow("small JPEG") << encoded(plain(120, 160), "jpeg") << "a.jpg" << true << ".jpg" << true
                                    << "";
        QTest::newRow("small PNG") << encoded(plain(120, 160), "png") << "a.png" << true << ".png" << true
                                   << "";
        QTest::newRow("JPEG named .bmp")
            << encoded(plain(50, 50), "jpeg") << "a.bmp" << true << ".jpg" << true << "";
        QTest::newRow("large BMP") << encoded(noisy(600, 700), "bmp") << "a.bmp" << true << ".jpg" << false
                                   << "";
        QTest::newRow("camera-size JPEG")
            << encoded(noisy(2400, 1600), "jpeg") << "b.jpg" << true << ".jpg" << false << "";
        QTest::newRow("not a picture") << QByteArray("hello, not a picture") << "c.jpg" << false << ""
                                       << false << "无法读取图片文件 c.jpg";
        QTest::newRow("empty file") << QByteArray() << "d.png" << false << "" << false << "是空的";
    }
    void fromFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(QString, ext);
        QFETCH(bool, asIs);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = writeFile(dir, name, bytes);
        RReaderPhoto photo;
        QString why;
        QCOMPARE(TReadersPhotoSet::FromFile(path, &photo, &why), ok);
        if (!ok) {
            QVERIFY2(why.contains(message), qPrintable(why));
            QVERIFY(photo.IsEmpty());
            return;
        }
        QCOMPARE(photo.Ext, ext);
        QCOMPARE(photo.Photo == bytes, asIs);
        QVERIFY(photo.Photo.size() <= TReadersPhotoSet::kMaxStoredBytes);
        const QImage picture = TReadersPhotoSet::Picture(photo);
        QVERIFY(!picture.isNull());
        QVERIFY(qMax(picture.width(), picture.height()) <= TReadersPhotoSet::kMaxSide);
    }

    // Files over 20 MB are refused by their size, whatever they hold; a missing file is named.
    void fromFileRefusesHugeAndMissing() {
        QTemporaryDir dir;
        QFile huge(dir.filePath("huge.jpg"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(TReadersPhotoSet::kMaxFileBytes + 1));
        huge.close();
        RReaderPhoto photo;
        QString why;
        QVERIFY(!TReadersPhotoSet::FromFile(huge.fileName(), &photo, &why));
        QVERIFY2(why.contains("20 MB"), qPrintable(why));
        QVERIFY(!TReadersPhotoSet::FromFile(dir.filePath("gone.jpg"), &photo, &why));
        QVERIFY2(why.contains("gone.jpg"), qPrintable(why));
    }

    // A camera frame is stored as JPEG within the side and size limits, whatever its detail.
    void fromImageKeepsRowsSmall() {
        const RReaderPhoto photo = TReadersPhotoSet::FromImage(noisy(1920, 1080));
        QCOMPARE(photo.Ext, QString(".jpg"));
        QVERIFY2(photo.Photo.size() <= TReadersPhotoSet::kMaxStoredBytes,
                 qPrintable(QString::number(photo.Photo.size())));
        const QImage back = TReadersPhotoSet::Picture(photo);
        QCOMPARE(back.size(), QSize(800, 450));
        QVERIFY(TReadersPhotoSet::FromImage(QImage()).IsEmpty());
    }

    // Photos stored earlier in other formats still show; bytes that are no picture say so.
    void picturesOfStoredFormats_data() {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shows");
        QTest::newRow(".bmp") << ".bmp" << encoded(plain(20, 30), "bmp") << true;
        QTest::newRow(".jpeg") << ".jpeg" << encoded(plain(20, 30), "jpeg") << true;
        QTest::newRow(".ico") << ".ico" << encoded(plain(32, 32), "ico") << true;
        QTest::newRow("wrong extension") << ".bmp" << encoded(plain(20, 30), "png") << true;
        QTest::newRow(".emf") << ".emf" << QByteArray("\x01\x00\x00\x00 metafile", 14) << false;
    }
    void picturesOfStoredFormats() {
        QFETCH(QString, ext);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shows);
        QString message;
        const QImage image = TReadersPhotoSet::Picture({ext, bytes}, &message);
        QCOMPARE(!image.isNull(), shows);
        QCOMPARE(message, shows ? QString() : QString("未知的图片格式!"));
    }

    // The dialog: a chosen file is stored with the reader on "确定"; a file that is not a picture
    // is refused with its reason and keeps the photo; "清除" and "确定" delete it.
    void dialogChoosesAndClears() {
        HoldingsFixture f;
        QTemporaryDir dir;
        const QByteArray jpeg = encoded(plain(90, 120), "jpeg");
        const QString good = writeFile(dir, "face.jpg", jpeg);
        const QString bad = writeFile(dir, "notes.jpg", "not a picture");
        TReaderEditFrm frm(RReader::New(), [](RReader& r) { return TReaderSet::Save(r, *gDatabase); });
        QVERIFY(!frm.PhotoBox()->HasPicture());
        frm.PhotoBox()->ShowLarge();  // nothing to show: no window opens
        QVERIFY(frm.LoadPhotoFile(good));
        f.messages.Clear();
        QVERIFY(!frm.LoadPhotoFile(bad));
        QCOMPARE(f.messages.boxes.size(), 1);
        QVERIFY(f.messages.boxes[0].text.contains("notes.jpg"));
        QCOMPARE(frm.PhotoBox()->Photo().Photo, jpeg);
        frm.Confirm();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(stored(frm.Id()), (RReaderPhoto{".jpg", jpeg}));

        RReader saved = RReader::New();
        saved.Id = frm.Id();
        TReaderEditFrm again(saved, [](RReader& r) { return TReaderSet::Save(r, *gDatabase); });
        QVERIFY(again.PhotoBox()->HasPicture());
        again.ClearPhoto();
        again.Confirm();
        QCOMPARE(photoRows(), 0);
    }

    // "确定" without touching the photo writes nothing to the photo table: a stored photo the
    // program cannot read stays as it was, though the control shows none.
    void dialogLeavesUnchangedPhoto() {
        HoldingsFixture f;
        RReader r = RReader::New();
        r.Id = addReader("R1");
        const RReaderPhoto odd{".emf", QByteArray("\x01\x00\x00\x00 metafile", 14)};
        QVERIFY(TReadersPhotoSet::SavePhoto(*gDatabase, r.Id, odd));
        TReaderEditFrm frm(r, [](RReader& rec) { return TReaderSet::Save(rec, *gDatabase); });
        QVERIFY(!frm.PhotoBox()->HasPicture());
        QCOMPARE(frm.PhotoBox()->Problem(), QString("未知的图片格式!"));
        frm.Confirm();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(stored(r.Id), odd);
    }

    // A photo that cannot be stored takes the new reader with it: nothing is saved, and a second
    // "确定" adds the reader once.
    void dialogSavesReaderAndPhotoTogether() {
        HoldingsFixture f;
        RReader r = RReader::New();
        r.Code = "N1";
        TReaderEditFrm frm(r, [](RReader& rec) { return TReaderSet::Save(rec, *gDatabase); });
        frm.SetCameraPhoto(plain(64, 48));
        gDatabase->ExecuteSql("drop table readersphoto");
        QVERIFY_THROWS_EXCEPTION(std::exception, frm.Confirm());
        QCOMPARE(gDatabase->Value("select count(*) from readers").toInt(), 0);
        QCOMPARE(frm.Id(), 0);
        QVERIFY(frm.result() != QDialog::Accepted);
    }

    // The large picture: natural size plus the frame, closed by a click; opened from the photo by
    // a double-click.
    void largePicture() {
        HoldingsFixture f;
        TImageViewFrm view(plain(300, 200));
        QCOMPARE(view.windowTitle(), QString("大图"));
        QCOMPARE(view.size(), QSize(330, 240));
        view.show();
        QTest::mouseClick(view.PictureLabel(), Qt::LeftButton);
        QCOMPARE(view.result(), int(QDialog::Accepted));

        TzxPhoto photo;
        photo.resize(120, 150);
        photo.SetPhoto(TReadersPhotoSet::FromImage(plain(90, 120)));
        ModalScript script{[](QDialog* d) {
            QVERIFY(qobject_cast<TImageViewFrm*>(d));
            d->accept();
        }};
        QTest::mouseDClick(&photo, Qt::LeftButton);
        QCOMPARE(script.shown, QStringList{"大图"});
    }

    // No camera (as on the test machines): the window says so, capture and save stay disabled,
    // and it opens and closes without waiting for a device.
    void cameraWithoutDevice() {
        HoldingsFixture f;
        if (TPicapFrm(nullptr).DeviceBox()->count() > 0) QSKIP("this machine has a camera");
        bool called = false;
        ModalScript script{[](QDialog* d) {
            auto* frm = static_cast<TPicapFrm*>(d);
            QCOMPARE(frm->windowTitle(), QString("照相"));
            QVERIFY(frm->Status().contains("没有找到摄像头"));
            QVERIFY(!frm->CaptureButton()->isEnabled());
            QVERIFY(!frm->SaveButton()->isEnabled());
            frm->Capture();  // does nothing
            QVERIFY(frm->Picture().isNull());
            frm->reject();
        }};
        QVERIFY(!TPicapFrm::Take(nullptr, [&](const QImage&) { return called = true; }));
        QVERIFY(!called);
    }

    // A frame from the capture session goes to the picture panel, "保存图片" hands it to the reader
    // dialog, which stores it with the reader as JPEG.
    void cameraFrameStoredWithReader() {
        HoldingsFixture f;
        RReader r = RReader::New();
        r.Code = "C1";
        TReaderEditFrm frm(r, [](RReader& rec) { return TReaderSet::Save(rec, *gDatabase); });
        ModalScript script{[](QDialog* d) {
            auto* cam = static_cast<TPicapFrm*>(d);
            cam->TakeFrame(noisy(1280, 720));
            QVERIFY(cam->SaveButton()->isEnabled());
            cam->ClearPicture();
            QVERIFY(!cam->SaveButton()->isEnabled());
            cam->TakeFrame(plain(640, 480));
            cam->SavePicture();
        }};
        frm.TakePhoto();
        QCOMPARE(script.Handled(), 1);
        QVERIFY(frm.PhotoBox()->Changed);
        frm.Confirm();
        const RReaderPhoto photo = stored(frm.Id());
        QCOMPARE(photo.Ext, QString(".jpg"));
        QCOMPARE(TReadersPhotoSet::Picture(photo).size(), QSize(640, 480));
    }
};

QObject* makeReaderPhotoTests() {
    return new ReaderPhotoTests;
}

#include "tst_readerphotos.moc"
