#pragma once

#include "base/net/PageFetcher.h"
#include "preview/NewsHeadlines.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>

class BackgroundCalls;
class QTimer;

// Where the ticker's headlines come from, and how their fetch runs off the UI thread.
struct NewsSource {
    QString home; // the news service's home page
    FetchSettings settings;
    BackgroundCalls& calls;
    const std::atomic<bool>& stop; // raised when the program quits
};

// The news ticker of the main window's tab strip: the headlines of the news home page shown one after another in
// two labels (DxLabel1, DxLabel2), each sliding up into the strip in turn. It keeps the labels' captions, hints and
// tops; the widgets follow labelChanged.
class NewsTicker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewsTicker)

public:
    enum class Label { DxLabel1, DxLabel2 };
    Q_ENUM(Label)
    struct LabelState {
        QString caption;
        QString hint; // the link of the headline shown
        int top = 0;
    };

    static constexpr int shownTop = 6;    // the top of a label that has slid in
    static constexpr int waitingTop = 28; // at the strip's lower edge, where a label waits for its turn
    static constexpr int rotationTicks = 11;
    static constexpr int refetchTicks = 6000;

    // Timer8 turns the headlines over and fetches them again now and then; Timer11 slides a label in.
    NewsTicker(QTimer& rotationTimer, QTimer& slideTimer, NewsSource source, QObject* parent = nullptr);

    static QString waitingCaption(); // "最新快讯......", until a headline takes its place

    // getbaidunews: fetches the home page off the UI thread and adds its new headlines when they arrive.
    void getbaidunews();
    // Timer8, once a second: every 11th tick the next headline slides in; after 6000 ticks the rotation stops, the
    // headlines are fetched again, and it goes on once they have arrived.
    void rotate();
    // Timer11, every 10 ms: the label sliding in moves up one pixel; once it is in, the other waits below.
    void slide();
    // Appends the headlines whose links are new, in their order.
    void add(const std::vector<NewsHeadline>& found);

    const QStringList& headlines() const { return m_headlines; }
    const QStringList& links() const { return m_links; }
    int currentIndex() const { return m_index; }
    const LabelState& label(Label which) const { return m_labels[index(which)]; }
    // The label that slides in next, or is sliding in now.
    Label slidingLabel() const { return m_sliding; }
    // What a click on either label opens: nothing while DxLabel1 still waits, else the last headline shown.
    QString linkToOpen() const;

signals:
    void labelChanged(NewsTicker::Label which);
    // A fetch ended, whether it brought headlines or not.
    void fetchEnded();

private:
    static size_t index(Label which) { return which == Label::DxLabel1 ? 0 : 1; }
    static Label other(Label which) { return which == Label::DxLabel1 ? Label::DxLabel2 : Label::DxLabel1; }
    LabelState& state(Label which) { return m_labels[index(which)]; }
    void fetch(std::function<void()> afterwards);
    void refetch();
    void showNextHeadline();

    QTimer& m_rotationTimer;
    QTimer& m_slideTimer;
    NewsSource m_source;
    QStringList m_headlines;
    QStringList m_links;        // entry i belongs to headline i; a link is never added twice
    QSet<QString> m_knownLinks; // the same links, so a fetch's page is checked in its own length, not the week's
    int m_index = 0;
    Label m_sliding = Label::DxLabel2;
    int m_ticks = 0; // Timer8's ticks since the start or the last fetch it made
    std::array<LabelState, 2> m_labels;
    QString m_shownLink;
};
