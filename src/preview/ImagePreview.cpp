/*
 * Runs one picture preview at a time. start clears what is shown and hands copies of the fetch and
 * request to a background call. That call's answer comes back to takePictures, which sets the
 * status and starts the slideshow timer. Each tick shows the next picture; the tick after the last
 * one enables stepping through the list. stop raises the shared flag and joins the call, so
 * destruction waits for any fetch under way.
 */
#include "preview/ImagePreview.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/platform/FileNames.h"
#include "base/text/Text.h"

#include <QImageWriter>
#include <QPainter>
#include <pthread.h>

using namespace Qt::StringLiterals;

namespace {

// JPEG has no transparency: a transparent picture is saved as it looks on a white page.
QImage onWhite(const QImage& picture)
{
    // Pictures without alpha are returned unchanged.
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    // Painting onto a white canvas blends transparent pixels with white before the alpha is
    // dropped.
    painter.drawImage(0, 0, picture);
    return flat;
}

} // namespace

ImagePreview::ImagePreview(Dialogs& dialogs, FetchSettings client, PictureLimits limits, QObject* parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_fetch(limits, std::move(client))
{
    m_slideshow.setObjectName(u"Timer1"_s);
    m_slideshow.setInterval(SlideIntervalMs);
    connect(&m_slideshow, &QTimer::timeout, this, &ImagePreview::showNextSlide);
}

ImagePreview::~ImagePreview()
{
    stop();
}

bool ImagePreview::start(const QString& link, const QString& title, const std::optional<QString>& prefix)
{
    if (m_fetchRunning || m_off || Text::trimBlanks(title).isEmpty())
        return false;
    // When no prefix is passed, the previous request's prefix is kept.
    m_request = {link, title, prefix.value_or(m_request.prefix)};
    m_slideshow.stop();
    m_pictures.clear();
    m_picture = QImage();
    m_current = 0;
    m_previousActive = false;
    m_nextActive = false;
    m_buttonsEnabled = false;
    m_status = u"正在搜索图片......"_s;
    m_fetchRunning = true;
    m_calls.start(
        [fetch = m_fetch, request = m_request, &stop = m_stopping] {
            pthread_setname_np(pthread_self(), "getpicture");
            return fetch.run(request, stop);
        },
        [this](std::optional<QList<PreviewPicture>> pictures) { takePictures(std::move(pictures)); });
    emit started();
    emit changed();
    return true;
}

void ImagePreview::stop()
{
    m_slideshow.stop();
    m_stopping = true;
    m_calls.join();
}

void ImagePreview::takePictures(std::optional<QList<PreviewPicture>> pictures)
{
    m_fetchRunning = false;
    if (pictures)
        m_pictures = std::move(*pictures);
    // No value means the fetch failed, while an empty list means the page had no qualifying
    // pictures.
    if (!pictures) {
        m_status = u"读取图片失败......"_s;
    } else if (m_pictures.isEmpty()) {
        m_status = u"本页无符合要求的图片"_s;
    } else {
        m_status.clear();
        m_slide = 0;
        m_slideshow.start();
    }
    emit changed();
}

void ImagePreview::setOff(bool off)
{
    m_off = off;
    emit offChanged(m_off);
}

void ImagePreview::resume()
{
    setOff(false);
}

QList<int> ImagePreview::qualifyingIndices() const
{
    QList<int> indices;
    for (const PreviewPicture& picture : m_pictures)
        indices.append(picture.index);
    return indices;
}

void ImagePreview::showNextSlide()
{
    // The timer restarts only while a picture remains. With three pictures, ticks show entries 0,
    // 1 and 2, and the fourth tick leaves the timer stopped and enables stepping.
    m_slideshow.stop();
    if (m_pictures.isEmpty())
        return;
    if (m_slide >= m_pictures.size()) {
        // The position is set to the last entry, which is the picture still on screen.
        m_current = static_cast<int>(m_pictures.size() - 1);
        m_previousActive = true;
        m_nextActive = true;
        m_buttonsEnabled = true;
        emit changed();
        return;
    }
    m_picture = m_pictures[m_slide++].image;
    m_slideshow.start();
    emit changed();
}

void ImagePreview::stepPrevious()
{
    if (m_previousActive && m_current > 0) {
        showEntry(m_current - 1);
        m_nextActive = true;
    } else {
        // Pressing at the first entry, or while inactive, turns the label inactive.
        m_previousActive = false;
    }
    emit changed();
}

void ImagePreview::stepNext()
{
    // At the last entry, or while inactive, the next label turns inactive instead.
    if (m_nextActive && m_current < m_pictures.size() - 1) {
        showEntry(m_current + 1);
        m_previousActive = true;
    } else {
        m_nextActive = false;
    }
    emit changed();
}

void ImagePreview::showEntry(int position)
{
    m_current = position;
    m_picture = m_pictures[position].image;
}

void ImagePreview::save()
{
    if (m_picture.isNull())
        return;
    const QString chosen = m_dialogs.chooseSaveFile({{}, FileNames::safeFileName(m_request.title), u"*.jpg"_s});
    if (chosen.isEmpty())
        return;
    const QString path = FileNames::withSuffix(chosen, u".jpg");
    QImageWriter writer(path, "jpeg");
    // A failed write is only logged; the user is not told.
    if (!writer.write(onWhite(m_picture))) {
        qCWarning(lcApp) << "the previewed picture was not saved to" << path << ":" << writer.errorString();
        return;
    }
    m_dialogs.inform(u"图片已保存。"_s);
}

void ImagePreview::stopSlideshow()
{
    m_slideshow.stop();
}
