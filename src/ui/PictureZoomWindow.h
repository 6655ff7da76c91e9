#pragma once

#include <QWidget>

class QImage;
class QLabel;
class QScrollArea;

// TForm23: the previewed picture in its own size, always on top, in the middle of the screen.
class PictureZoomWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureZoomWindow)

public:
    explicit PictureZoomWindow(QWidget* parent = nullptr);

    void showPicture(const QImage& picture, const QString& caption);
    bool hasPicture() const;

protected:
    // Closing lets the picture go.
    void closeEvent(QCloseEvent* event) override;

private:
    QScrollArea* m_area;
    QLabel* m_picture; // Image1
};
