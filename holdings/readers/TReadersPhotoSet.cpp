/*
 * Converts reader photos between readersphoto rows, picture files, camera frames and displayable
 * images. LoadPhoto, SavePhoto and DeletePhoto read and write the one row keyed by ReaderId, and
 * Picture decodes stored bytes for display. FromFile stores a small, upright JPEG, PNG or BMP file
 * unchanged and otherwise falls back to FromImage. FromImage scales the picture through scaledDown
 * and re-encodes it through jpegBytes.
 */
#include "holdings/readers/TReadersPhotoSet.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "core/TDataSet.h"
#include "core/TDatabase.h"

namespace {

TDBParameters readerKey(int readerId) {
    return {DBParam(QStringLiteral("ReaderId"), readerId)};
}

// Only the longer side is tested: 1600x1200 fits the 800x800 box as 800x600, while 800x600 comes
// back untouched.
QImage scaledDown(const QImage& image) {
    if (qMax(image.width(), image.height()) <= TReadersPhotoSet::kMaxSide) return image;
    return image.scaled(TReadersPhotoSet::kMaxSide, TReadersPhotoSet::kMaxSide, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

// JPEG at the best quality that stays under the stored size; a transparent picture gets a white
// background first (JPEG has no transparency).
QByteArray jpegBytes(const QImage& image) {
    // Drawing onto a white-filled RGB32 copy turns transparent pixels white before encoding.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished drawing before the copy is
        // encoded.
        QPainter p(&opaque);
        p.drawImage(0, 0, image);
    }
    QByteArray bytes;
    // Qualities are tried from best to worst, and the loop stops at the first encoding that fits;
    // if even quality 25 is too large, that last encoding is returned anyway.
    for (int quality : {90, 80, 70, 55, 40, 25}) {
        // Clearing drops the previous, too-large attempt, so each size check measures a single
        // encoding.
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setOptimizedWrite(true);
        writer.write(opaque);
        if (bytes.size() <= TReadersPhotoSet::kMaxStoredBytes) break;
    }
    return bytes;
}

}  // namespace

bool TReadersPhotoSet::LoadPhoto(TDatabase& db, int readerId, RReaderPhoto* photo) {
    TDataSet ds;
    db.Fetch(QStringLiteral("select Ext, Photo from readersphoto where ReaderId=:ReaderId"),
             readerKey(readerId), ds, false);
    *photo = RReaderPhoto();
    if (ds.IsEmpty()) return false;
    photo->Ext = ds.Field(0)->AsString();
    photo->Photo = ds.Field(1)->AsBytes();
    return true;
}

bool TReadersPhotoSet::SavePhoto(TDatabase& db, int readerId, const RReaderPhoto& photo) {
    if (photo.IsEmpty()) return DeletePhoto(db, readerId);
    // Photo goes as a blob and the rest as plain parameters; only exactly one written row counts
    // as success.
    return db.UpdateOrInsert(
               QStringLiteral("update readersphoto set Ext=:Ext, Photo=:Photo where ReaderId=:ReaderId"),
               QStringLiteral(
                   "insert into readersphoto(Ext, Photo, ReaderId)values(:Ext, :Photo, :ReaderId)"),
               {DBParam(QStringLiteral("ReaderId"), readerId), DBParam(QStringLiteral("Ext"), photo.Ext)},
               {DBBlob(QStringLiteral("Photo"), photo.Photo)}) == 1;
}

bool TReadersPhotoSet::DeletePhoto(TDatabase& db, int readerId) {
    // Success is judged by querying again after the delete, so a reader who never had a row also
    // gives true.
    db.ExecuteSqlCommand(QStringLiteral("delete from readersphoto where ReaderId=:ReaderId"),
                         readerKey(readerId));
    return !db.Exists(QStringLiteral("select ReaderId from readersphoto where ReaderId=:ReaderId"),
                      readerKey(readerId));
}

QImage TReadersPhotoSet::Picture(const RReaderPhoto& photo, QString* message) {
    // An empty photo yields a null image and leaves the message untouched.
    QImage image;
    // The content decides: rows stored with another or a wrong extension still show.
    if (!photo.IsEmpty() && !image.loadFromData(photo.Photo) && message)
        *message = QStringLiteral("未知的图片格式!");
    return image;
}

bool TReadersPhotoSet::FromFile(const QString& path, RReaderPhoto* photo, QString* message) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The checks run in order: missing, over kMaxFileBytes, empty. A file that is too large is
    // therefore refused from its size alone.
    if (!info.isFile()) {
        *message = QStringLiteral("找不到图片文件 %1").arg(path);
        return false;
    }
    if (info.size() > kMaxFileBytes) {
        *message = QStringLiteral("图片文件 %1 有 %2 MB, 太大了. 请选择 20 MB 以内的图片.")
                       .arg(name)
                       .arg(double(info.size()) / (1024 * 1024), 0, 'f', 1);
        return false;
    }
    if (info.size() == 0) {
        *message = QStringLiteral("图片文件 %1 是空的, 照片没有改变.").arg(name);
        return false;
    }
    QImageReader reader(path);
    // Because the format comes from the content, a PNG named .jpg is read as PNG and stored with
    // ".png".
    reader.setDecideFormatFromContent(true);
    // Auto-transform applies the orientation tag, so the image read is upright, and
    // transformation() reports whether a turn was needed.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        *message = QStringLiteral(
                       "无法读取图片文件 %1: 它不是 JPEG、PNG 或 BMP 图片, 或者已损坏 (%2). 照片没有改变.")
                       .arg(name, reader.errorString());
        return false;
    }
    // A small picture in a format every reader shows is stored byte for byte; a rotated one
    // (its orientation tag) is stored turned upright.
    const bool upright = reader.transformation() == QImageIOHandler::TransformationNone;
    // Both limits must hold: a 150 KiB file of 1200x900 still goes through re-encoding.
    const bool small = info.size() <= kMaxStoredBytes && qMax(image.width(), image.height()) <= kMaxSide;
    QString ext;
    // Any other format leaves ext empty, so its picture is always re-encoded as JPEG.
    if (format == "jpeg" || format == "jpg") ext = QStringLiteral(".jpg");
    if (format == "png") ext = QStringLiteral(".png");
    if (format == "bmp") ext = QStringLiteral(".bmp");
    if (upright && small && !ext.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            *photo = RReaderPhoto{ext, file.readAll()};
            // A file that opens but yields no bytes falls through to the decoded image.
            if (!photo->IsEmpty()) return true;
        }
    }
    *photo = FromImage(image);
    return true;
}

RReaderPhoto TReadersPhotoSet::FromImage(const QImage& image) {
    // A null image gives an empty photo, which SavePhoto treats as a delete.
    if (image.isNull()) return RReaderPhoto();
    return RReaderPhoto{QStringLiteral(".jpg"), jpegBytes(scaledDown(image))};
}
