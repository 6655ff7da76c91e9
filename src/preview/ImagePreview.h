#pragma once

#include "base/work/BackgroundCalls.h"
#include "preview/PictureFetch.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <optional>

class Dialogs;

// The preview of a post's pictures behind TForm22: the request, the fetch (getpicture, on a thread of its own), the
// pictures large enough to show, their slideshow (Timer1) and the stepping through them afterwards, the saving, and
// the switch that turns previews off. The windows follow its signals and call its methods.
class ImagePreview final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImagePreview)

public:
    static constexpr int SlideIntervalMs = 1000;

    // The client settings bring the installation's transport (baseFetchSettings).
    explicit ImagePreview(Dialogs& dialogs, FetchSettings client = {}, PictureLimits limits = {},
                          QObject* parent = nullptr);
    ~ImagePreview() override;

    // A grid row's post. Starts nothing while a fetch runs, while previews are off or for an empty title; without
    // a prefix, the previous preview's completes the picture addresses. True when the preview started.
    bool start(const QString& link, const QString& title, const std::optional<QString>& prefix);
    // Quitting: the fetch under way ends at once and is waited for; its pictures never arrive.
    void stop();

    bool isFetchRunning() const { return m_fetchRunning; }
    bool isOff() const { return m_off; }
    // CheckBox1 "不再预览图片".
    void setOff(bool off);
    // N47 "继续显示图像预览": previews are on again.
    void resume();

    QString caption() const { return m_request.title; }
    // Label1's text; empty while the label is hidden.
    QString statusText() const { return m_status; }
    // The picture shown (Image2); null when none.
    QImage picture() const { return m_picture; }
    // The step labels are red while active, grey while not.
    bool isPreviousActive() const { return m_previousActive; }
    bool isNextActive() const { return m_nextActive; }
    bool areButtonsEnabled() const { return m_buttonsEnabled; }
    // Indices into the page's picture addresses of the pictures large enough to show, from the page's last to its
    // first.
    QList<int> qualifyingIndices() const;
    // The entry of the qualifying list shown once the slideshow is over.
    int currentPosition() const { return m_current; }

    // Timer1: each tick shows the next picture; the tick after the last one makes the labels and buttons active.
    QTimer& slideshowTimer() { return m_slideshow; }
    void showNextSlide();
    // "<上一张" (DxLabel1) and "下一张>" (DxLabel2).
    void stepPrevious();
    void stepNext();
    // "保存图像": the picture shown, as a JPEG file the user names.
    void save();
    // Closing the preview window ends the slideshow.
    void stopSlideshow();

signals:
    // A preview began: the window shows itself.
    void started();
    // The caption, status, picture, step labels or buttons changed.
    void changed();
    void offChanged(bool off);

private:
    void takePictures(std::optional<QList<PreviewPicture>> pictures);
    void showEntry(int position);

    Dialogs& m_dialogs;
    PictureFetch m_fetch;
    PreviewRequest m_request;
    bool m_fetchRunning = false;
    bool m_off = false;
    QList<PreviewPicture> m_pictures; // the qualifying list
    qsizetype m_slide = 0;            // the next entry the slideshow shows
    int m_current = 0;
    QString m_status;
    QImage m_picture;
    bool m_previousActive = false;
    bool m_nextActive = false;
    bool m_buttonsEnabled = false;
    QTimer m_slideshow;
    std::atomic<bool> m_stopping{false}; // watched by the fetch; outlives it, since m_calls joins first
    BackgroundCalls m_calls;
};
