#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class TDatabase;

// A reader's photo as stored in readersphoto: the encoded picture and its extension (".jpg",
// ".bmp", ".png"; older rows also ".jpeg", ".ico"). Empty bytes: no photo.
struct RReaderPhoto {
    QString Ext;
    QByteArray Photo;

    bool IsEmpty() const { return Photo.isEmpty(); }
    bool operator==(const RReaderPhoto&) const = default;
};

// The photo store of the readers (one row per reader) and the rules that keep a stored photo small:
// pictures larger than kMaxSide are scaled down, camera frames and pictures that would stay too
// large are stored as JPEG under about kMaxStoredBytes, and files over kMaxFileBytes are refused
// before they are read.
class TReadersPhotoSet {
public:
    static constexpr int kMaxSide = 800;
    static constexpr qint64 kMaxStoredBytes = 200 * 1024;
    static constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;

    // The stored photo; true when the reader has a row (its bytes may still be empty).
    static bool LoadPhoto(TDatabase& db, int readerId, RReaderPhoto* photo);
    // Stores the photo (update, else insert); an empty photo deletes the stored one. True when the
    // reader's row was written (or, for an empty photo, when none is left).
    static bool SavePhoto(TDatabase& db, int readerId, const RReaderPhoto& photo);
    // True when no row is left for the reader.
    static bool DeletePhoto(TDatabase& db, int readerId);

    // The picture of stored bytes, whatever format they hold (the extension only hints); null with
    // message "未知的图片格式!" when they are no picture Qt can read.
    static QImage Picture(const RReaderPhoto& photo, QString* message = nullptr);
    // A picture file (JPEG, PNG, BMP) made ready to store: kept as it is when it is small enough,
    // otherwise scaled down and stored as JPEG. False, with the reason for the operator, for a file
    // that is missing, empty, over kMaxFileBytes (not read at all) or not a picture.
    static bool FromFile(const QString& path, RReaderPhoto* photo, QString* message);
    // A picture (a camera frame) made ready to store: scaled down to kMaxSide and stored as JPEG.
    // A null picture gives an empty photo.
    static RReaderPhoto FromImage(const QImage& image);
};
