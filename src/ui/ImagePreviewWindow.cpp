#include "ui/ImagePreviewWindow.h"

#include "preview/ImagePreview.h"
#include "ui/ClickableLabel.h"
#include "ui/FormPlacement.h"
#include "ui/PictureZoomWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using FormPlacement::placeButton;
using FormPlacement::placeCheckBox;

namespace {
constexpr QSize clientSize(398, 274);
constexpr QRect pictureBounds(6, 4, 386, 233);
const QColor background(0x26, 0x2B, 0x33);
const QColor activeStep(0xFF, 0x00, 0x00);
const QColor inactiveStep(0x80, 0x80, 0x80);

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

ClickableLabel* makeStepLabel(QWidget* parent, const char* name, const QString& text, const QRect& bounds)
{
    auto* label = new ClickableLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

ImagePreviewWindow::ImagePreviewWindow(ImagePreview& preview, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_preview(preview)
    , m_zoomWindow(std::make_unique<PictureZoomWindow>())
{
    setObjectName(QStringLiteral("TForm22"));
    setFixedSize(clientSize);
    // The window appears beside the grid's menu and must not take the focus from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    buildControls();
    showPreview();

    connect(&m_preview, &ImagePreview::started, this, [this] {
        show();
        raise();
    });
    connect(&m_preview, &ImagePreview::changed, this, &ImagePreviewWindow::showPreview);
    connect(&m_preview, &ImagePreview::offChanged, m_off, &QCheckBox::setChecked);
    connect(m_previous, &ClickableLabel::clicked, &m_preview, &ImagePreview::stepPrevious);
    connect(m_next, &ClickableLabel::clicked, &m_preview, &ImagePreview::stepNext);
    connect(m_save, &QPushButton::clicked, &m_preview, &ImagePreview::save);
    connect(m_zoom, &QPushButton::clicked, this, &ImagePreviewWindow::showZoom);
    connect(m_off, &QCheckBox::clicked, &m_preview, &ImagePreview::setOff);
}

ImagePreviewWindow::~ImagePreviewWindow() = default;

void ImagePreviewWindow::buildControls()
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image2"));
    m_picture->setGeometry(pictureBounds);
    m_picture->setAlignment(Qt::AlignCenter);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_status->setGeometry(pictureBounds);
    m_status->setAlignment(Qt::AlignCenter);
    QFont statusFont = m_status->font();
    statusFont.setPixelSize(29);
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    setTextColour(m_status, Qt::white);

    m_previous = makeStepLabel(this, "DxLabel1", QStringLiteral("<上一张"), QRect(10, 246, 52, 20));
    m_next = makeStepLabel(this, "DxLabel2", QStringLiteral("下一张>"), QRect(66, 246, 52, 20));
    m_save = placeButton(this, "DxSpeedButton1", QStringLiteral("保存图像"), QRect(124, 242, 76, 26));
    m_zoom = placeButton(this, "DxSpeedButton2", QStringLiteral("放大查看"), QRect(204, 242, 76, 26));
    m_off = placeCheckBox(this, "CheckBox1", QStringLiteral("不再预览图片"), QRect(288, 246, 106, 20));
    setTextColour(m_off, Qt::white);
}

void ImagePreviewWindow::showPreview()
{
    setWindowTitle(m_preview.caption());
    m_status->setText(m_preview.statusText());
    m_status->setVisible(!m_preview.statusText().isEmpty());
    showPicture(m_preview.picture());
    setTextColour(m_previous, m_preview.isPreviousActive() ? activeStep : inactiveStep);
    setTextColour(m_next, m_preview.isNextActive() ? activeStep : inactiveStep);
    m_save->setEnabled(m_preview.areButtonsEnabled());
    m_zoom->setEnabled(m_preview.areButtonsEnabled());
}

// Scaled once per picture, to fit Image2 whole.
void ImagePreviewWindow::showPicture(const QImage& picture)
{
    if (picture.cacheKey() == m_shownPicture)
        return;
    m_shownPicture = picture.cacheKey();
    if (picture.isNull()) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(
        QPixmap::fromImage(picture.scaled(pictureBounds.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ImagePreviewWindow::showZoom()
{
    const QImage picture = m_preview.picture();
    if (!picture.isNull())
        m_zoomWindow->showPicture(picture, windowTitle());
}

void ImagePreviewWindow::hideWithZoom()
{
    hide();
    m_zoomWindow->hide();
}

void ImagePreviewWindow::closeEvent(QCloseEvent* event)
{
    m_preview.stopSlideshow();
    QWidget::closeEvent(event);
}
