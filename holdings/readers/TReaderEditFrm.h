#pragma once

#include "holdings/common/THoldingsEditors.h"
#include "widgets/TaFrm.h"

class QComboBox;
class QPushButton;
class TzxDateTimePicker;
class TzxEdit;
class QImage;
class TzxPhoto;
class TzxRecordComboBox;

// The reader dialog "读者资料": the reader's editable fields, the read-only state, deposit and
// counters, and the photo panel. "确定" hands the record to the save callback and closes when it
// succeeds; the dialog keeps the Id the save gave, so a second "确定" never stores the reader twice.
// When "拼音简码" has not been typed, it follows the name's pinyin initials.
class TReaderEditFrm : public TaFrm {
    Q_OBJECT
public:
    TReaderEditFrm(const RReader& r, holdingseditors::TReaderSave save, QWidget* parent = nullptr);

    RReader Record() const;
    void Confirm();
    int Id() const { return id_; }

    TzxEdit* CodeEdit() const { return code_; }
    TzxEdit* NameEdit() const { return name_; }
    TzxEdit* PingEdit() const { return ping_; }
    TzxRecordComboBox* KindBox() const { return kind_; }
    TzxRecordComboBox* DeptBox() const { return dept_; }
    QPushButton* KindButton() const { return kindBtn_; }
    QPushButton* DeptButton() const { return deptBtn_; }
    QPushButton* PinButton() const { return pinBtn_; }

    TzxPhoto* PhotoBox() const { return photo_; }
    // The photo commands: a picture file (false, with a warning, when it cannot be used; the photo
    // shown stays), the file dialog, clearing, the camera window and a frame taken with it.
    bool LoadPhotoFile(const QString& path);
    void ChoosePhoto();
    void ClearPhoto();
    void TakePhoto();
    void SetCameraPhoto(const QImage& frame);

    static bool Edit(const RReader& r, const holdingseditors::TReaderSave& save);

private:
    void nameEdited(const QString& name);
    holdingseditors::TReaderSave save_;
    int id_;
    bool pingTyped_;
    TzxEdit* code_;
    TzxEdit* name_;
    TzxEdit* ping_;
    QComboBox* sex_;
    TzxRecordComboBox* kind_;
    QPushButton* kindBtn_;
    TzxRecordComboBox* dept_;
    QPushButton* deptBtn_;
    QPushButton* pinBtn_;
    TzxEdit* tel_;
    TzxEdit* address_;
    TzxEdit* idCode_;
    TzxDateTimePicker* adddate_;
    TzxEdit* state_;
    TzxEdit* deposit_;
    TzxEdit* loaning_;
    TzxEdit* loanall_;
    TzxEdit* loanover_;
    TzxEdit* notes_;
    TzxPhoto* photo_;
};
