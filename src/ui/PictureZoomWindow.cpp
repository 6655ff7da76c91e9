#include "ui/PictureZoomWindow.h"

#include "ui/FormPlacement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

PictureZoomWindow::PictureZoomWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_area(new QScrollArea(this))
    , m_picture(new QLabel)
{
    setObjectName(QStringLiteral("TForm23"));
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_area->setWidget(m_picture);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
}

// Sized to the picture; one larger than the screen's free area scrolls inside a window that fits it.
void PictureZoomWindow::showPicture(const QImage& picture, const QString& caption)
{
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_picture->resize(picture.size());
    setWindowTitle(caption);
    QSize size = picture.size();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    FormPlacement::centreOnScreen(*this);
    show();
    raise();
}

bool PictureZoomWindow::hasPicture() const
{
    return !m_picture->pixmap().isNull();
}

void PictureZoomWindow::closeEvent(QCloseEvent* event)
{
    m_picture->clear();
    QWidget::closeEvent(event);
}
