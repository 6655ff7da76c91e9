#pragma once

#include <QWidget>
#include <memory>

class ClickableLabel;
class ImagePreview;
class PictureZoomWindow;
class QCheckBox;
class QImage;
class QLabel;
class QPushButton;

// TForm22: the small always-on-top window that shows an ImagePreview: the picture, the status over it, the step
// labels, saving, the full-size view (TForm23) and the switch that turns previews off.
class ImagePreviewWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImagePreviewWindow)

public:
    explicit ImagePreviewWindow(ImagePreview& preview, QWidget* parent = nullptr);
    ~ImagePreviewWindow() override;

    // Hiding the main window in the tray hides this window and the full-size one.
    void hideWithZoom();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showPreview();
    void showPicture(const QImage& picture);
    void showZoom();

    ImagePreview& m_preview;
    QLabel* m_picture = nullptr;          // Image2
    QLabel* m_status = nullptr;           // Label1
    ClickableLabel* m_previous = nullptr; // DxLabel1
    ClickableLabel* m_next = nullptr;     // DxLabel2
    QPushButton* m_save = nullptr;        // DxSpeedButton1
    QPushButton* m_zoom = nullptr;        // DxSpeedButton2
    QCheckBox* m_off = nullptr;           // CheckBox1
    qint64 m_shownPicture = 0;            // the cache key of the picture on Image2
    std::unique_ptr<PictureZoomWindow> m_zoomWindow;
};
