#pragma once

#include <QImage>
#include <functional>

#include "widgets/TaFrm.h"

class QCamera;
class QComboBox;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

// The camera window "照相": a live preview of the chosen camera, "视频采集>>" takes a frame from the
// capture session into the picture panel, "保存图片" hands it to the caller. Without a camera, or
// when the camera is busy or fails, the window says so and the capture button stays disabled; the
// camera starts only once the window is shown, and nothing waits for it.
class TPicapFrm : public TaFrm {
    Q_OBJECT
public:
    using TOnSave = std::function<bool(const QImage& picture)>;

    explicit TPicapFrm(TOnSave onSave, QWidget* parent = nullptr);
    ~TPicapFrm() override;

    // The frame the capture session delivered (the capture seam: tests hand one in here).
    void TakeFrame(const QImage& frame);
    // "视频采集>>", "保存图片", "清除图片".
    void Capture();
    void SavePicture();
    void ClearPicture();

    const QImage& Picture() const { return picture_; }
    // The message about the camera shown in the window, empty while all is well.
    QString Status() const;
    QComboBox* DeviceBox() const { return device_; }
    QPushButton* CaptureButton() const { return captureBtn_; }
    QPushButton* SaveButton() const { return saveBtn_; }

    // Opens the window modally; true when a picture was saved through onSave.
    static bool Take(QWidget* parent, const TOnSave& onSave);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startCamera(int index);
    void stopCamera();
    void cameraFailed(const QString& message);
    void showPicture();
    void updateButtons();

    TOnSave onSave_;
    QImage picture_;
    QComboBox* device_;
    QLabel* status_;
    QVideoWidget* preview_;
    QLabel* pictureBox_;
    QPushButton* captureBtn_;
    QPushButton* saveBtn_;
    QPushButton* clearBtn_;
    QMediaCaptureSession* session_;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    bool started_ = false;
    bool ready_ = false;
};
