/*
 * Shows a modal window that previews a video input and captures one still picture for the caller's
 * onSave. The constructor fills the device list. The camera starts on first show, and startCamera
 * rebuilds it whenever another device is chosen; stopCamera tears down camera_ and capture_.
 * ready_, camera_ and picture_ are the shared state from which updateButtons enables the buttons,
 * and Take runs the whole window modally.
 */
#include "holdings/readers/TPicapFrm.h"

#include <QCamera>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <climits>

#include "widgets/TGuard.h"

namespace {

// A preview of about 15 frames a second (a frame every 66 ms) at a modest size is plenty for a
// portrait; the camera's first format is taken when none fits.
QCameraFormat previewFormat(const QCameraDevice& device) {
    // Formats below 14 frames a second are skipped, and the rest are scored by their distance from
    // 640x480. So 640x360 (score 120) beats 1280x720 (score 880), and a tie keeps the earlier
    // format. When no format qualifies, best stays a null format and the caller leaves the
    // camera's format unset.
    QCameraFormat best;
    int bestScore = INT_MAX;
    for (const QCameraFormat& f : device.videoFormats()) {
        if (f.maxFrameRate() < 14) continue;
        const int score = qAbs(f.resolution().width() - 640) + qAbs(f.resolution().height() - 480);
        if (score < bestScore) {
            best = f;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

TPicapFrm::TPicapFrm(TOnSave onSave, QWidget* parent) : TaFrm(parent), onSave_(std::move(onSave)) {
    setObjectName(QStringLiteral("PicapFrm"));
    setWindowTitle(QStringLiteral("照相"));

    auto* deviceLabel = new QLabel(QStringLiteral("视频设备:"), this);
    device_ = new QComboBox(this);
    device_->setObjectName(QStringLiteral("cbxDevice"));
    device_->setMinimumWidth(260);
    deviceLabel->setBuddy(device_);
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice& c : cameras)
        device_->addItem(c.description());
    // When the default input isn't in the list, the first camera stays selected, which the combo
    // box made current on its first addItem.
    const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
    for (int i = 0; i < cameras.size(); ++i)
        if (cameras[i] == preferred) device_->setCurrentIndex(i);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(deviceLabel);
    deviceRow->addWidget(device_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    status_->setWordWrap(true);
    status_->hide();

    preview_ = new QVideoWidget(this);
    preview_->setObjectName(QStringLiteral("pnlPreview"));
    preview_->setFixedSize(320, 240);
    pictureBox_ = new QLabel(this);
    pictureBox_->setObjectName(QStringLiteral("imgPicture"));
    pictureBox_->setFixedSize(320, 240);
    pictureBox_->setAlignment(Qt::AlignCenter);
    pictureBox_->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold;"));
    auto* panels = new QHBoxLayout;
    panels->addWidget(preview_);
    panels->addWidget(pictureBox_);

    captureBtn_ = new QPushButton(QStringLiteral("视频采集>>"), this);
    captureBtn_->setObjectName(QStringLiteral("btnCapture"));
    saveBtn_ = new QPushButton(QStringLiteral("保存图片"), this);
    saveBtn_->setObjectName(QStringLiteral("btnSave"));
    clearBtn_ = new QPushButton(QStringLiteral("清除图片"), this);
    clearBtn_->setObjectName(QStringLiteral("btnClear"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // With autoDefault off, none of these buttons becomes the default on focus, so Enter doesn't
    // press them.
    for (QPushButton* b : {captureBtn_, saveBtn_, clearBtn_, cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(captureBtn_);
    buttons->addWidget(saveBtn_);
    buttons->addWidget(clearBtn_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(deviceRow);
    layout->addWidget(status_);
    layout->addLayout(panels);
    layout->addLayout(buttons);

    // One session serves the window's whole life; startCamera and stopCamera swap the camera and
    // image capture in and out of it.
    session_ = new QMediaCaptureSession(this);
    session_->setVideoOutput(preview_);

    GuardedConnect(captureBtn_, &QPushButton::clicked, this, [this](bool) { Capture(); });
    GuardedConnect(saveBtn_, &QPushButton::clicked, this, [this](bool) { SavePicture(); });
    GuardedConnect(clearBtn_, &QPushButton::clicked, this, [this](bool) { ClearPicture(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    GuardedConnect(device_, &QComboBox::activated, this, [this](int index) {
        // Before the first show, only the selection changes; showEvent then starts the device
        // chosen.
        if (started_) startCamera(index);
    });

    // started_ never becomes true in this case, as showEvent needs at least one device, so the
    // message stays.
    if (cameras.isEmpty()) {
        device_->setEnabled(false);
        cameraFailed(QStringLiteral(
            "没有找到摄像头. 请接上摄像头后重新打开本窗口; 也可以用\"选择...\"从图片文件取照片."));
    }
    showPicture();
    updateButtons();
}

TPicapFrm::~TPicapFrm() {
    // Runs before Qt deletes the child objects, so session_ still exists when stopCamera detaches
    // from it.
    stopCamera();
}

void TPicapFrm::showEvent(QShowEvent* event) {
    TaFrm::showEvent(event);
    // The camera starts when the window is first shown; starting is asynchronous, so the window
    // is usable at once and learns from the camera's signals whether it works.
    if (!started_ && device_->count() > 0) {
        // Set before starting, so that later shows after the window was hidden don't restart the
        // camera.
        started_ = true;
        startCamera(device_->currentIndex());
    }
}

void TPicapFrm::startCamera(int index) {
    stopCamera();
    // Enumerated afresh, since a device can be unplugged after the combo box was filled. An index
    // beyond the current list reports failure instead of opening a camera.
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (index < 0 || index >= cameras.size()) {
        cameraFailed(QStringLiteral("摄像头已经拔出或不可用. 请检查后重新打开本窗口."));
        return;
    }
    status_->hide();
    camera_ = new QCamera(cameras[index], this);
    const QCameraFormat format = previewFormat(cameras[index]);
    if (!format.isNull()) camera_->setCameraFormat(format);
    capture_ = new QImageCapture(this);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        cameraFailed(QStringLiteral("摄像头无法使用 (可能正被其他程序占用): %1").arg(text));
    });
    connect(capture_, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        ready_ = ready;
        updateButtons();
    });
    connect(capture_, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& frame) { Guarded([&] { TakeFrame(frame); }); });
    connect(capture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) {
                // A failed capture only shows the message; ready_ is left to the readiness signal.
                status_->setText(QStringLiteral("采集图像失败: %1").arg(text));
                status_->show();
            });
    camera_->start();
}

void TPicapFrm::stopCamera() {
    ready_ = false;
    if (camera_) camera_->stop();
    // The session lets go of both objects before they are deleted. On the first call both pointers
    // are null, and deleting them does nothing.
    session_->setCamera(nullptr);
    session_->setImageCapture(nullptr);
    delete capture_;
    delete camera_;
    capture_ = nullptr;
    camera_ = nullptr;
}

void TPicapFrm::cameraFailed(const QString& message) {
    status_->setText(message);
    status_->show();
    ready_ = false;
    updateButtons();
}

QString TPicapFrm::Status() const {
    // Empty while the message label is hidden, even if the label still holds an older text.
    return status_->isHidden() ? QString() : status_->text();
}

void TPicapFrm::Capture() {
    if (capture_ && ready_) capture_->capture();
}

void TPicapFrm::TakeFrame(const QImage& frame) {
    // A null frame is ignored and the previous picture is kept.
    if (frame.isNull()) return;
    picture_ = frame;
    showPicture();
    updateButtons();
}

void TPicapFrm::SavePicture() {
    if (picture_.isNull() || !onSave_) return;
    // When onSave returns false, the window stays open with the picture, so saving can be tried
    // again.
    if (onSave_(picture_)) accept();
}

void TPicapFrm::ClearPicture() {
    picture_ = QImage();
    showPicture();
    updateButtons();
}

void TPicapFrm::showPicture() {
    if (picture_.isNull()) {
        pictureBox_->setPixmap(QPixmap());
        pictureBox_->setText(QStringLiteral("没 有 图 像"));
        return;
    }
    // Only the shown copy is scaled to the 320x240 box; picture_ keeps the frame at full size for
    // onSave.
    pictureBox_->setPixmap(QPixmap::fromImage(
        picture_.scaled(pictureBox_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPicapFrm::updateButtons() {
    // Capture needs a live camera that reports ready; save and clear need a picture.
    captureBtn_->setEnabled(camera_ && ready_);
    saveBtn_->setEnabled(!picture_.isNull());
    clearBtn_->setEnabled(!picture_.isNull());
}

bool TPicapFrm::Take(QWidget* parent, const TOnSave& onSave) {
    // The dialog lives on the stack, so its destructor stops the camera as soon as exec returns.
    // Only a save that onSave accepted yields true; cancelling or closing the window yields false.
    TPicapFrm frm(onSave, parent);
    return frm.exec() == QDialog::Accepted;
}
