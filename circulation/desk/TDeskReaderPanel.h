#pragma once

#include <QWidget>
#include <functional>

#include "holdings/readers/RReader.h"

class QLabel;
class QPushButton;
class TzxLookupEdit;
class TzxPhoto;

// The reader area of the loan, return and renew desks: the date and the operator, the reader
// code field (a typed or scanned code or pinyin initials and Enter, or the picker) and the
// reader's details with the photo. It holds the chosen reader; with none held it gives an empty
// reader (Id 0, no loan days).
class TDeskReaderPanel : public QWidget {
    Q_OBJECT
public:
    // dateCaption labels the date widget placed first ("借阅日期", "归还日期", "续借日期").
    TDeskReaderPanel(const QString& dateCaption, QWidget* dateWidget, QWidget* parent = nullptr);

    TzxLookupEdit* ReaderEdit() const { return edtReader1_; }
    QPushButton* PickButton() const { return button1_; }
    RReader Reader() const;
    bool HasReader() const;
    // Looks the field's text up; on success holds and shows the reader and selects the text,
    // otherwise says why, selects the text for the next code and keeps the reader held before.
    bool FindTyped();
    // Holds and shows the reader (after a look-up or a pick) and tells OnReader.
    void ShowReader(const RReader& r);
    // Empties the field, drops the reader and clears the details and the photo.
    void ClearReader();
    // A label's text by its caption, for tests.
    QString Shown(const QString& caption) const;
    TzxPhoto* PhotoBox() const { return photo_; }

    std::function<void(const RReader&)> OnReader;
    // Told instead of a warning box when a typed code finds no reader (the desks show it in
    // their message strip, so that a scanner's next code never lands in a box).
    std::function<void(const QString&)> OnRefusal;
    // Offered a typed code that is no reader's before it is refused: the return desk takes a book
    // or journal scanned into the reader field as an item. True when the code was taken.
    std::function<bool(const QString&)> OnNotReader;

private:
    TzxLookupEdit* edtReader1_;
    QPushButton* button1_;
    TzxPhoto* photo_;
    std::vector<std::pair<QString, QLabel*>> labels_;
};
