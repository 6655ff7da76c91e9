#include "preview/NewsTicker.h"

#include "base/work/BackgroundCalls.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// DxLabel2 starts just below the strip; after a slide the other label waits at waitingTop.
constexpr int dxLabel2StartTop = 30;
} // namespace

NewsTicker::NewsTicker(QTimer& rotationTimer, QTimer& slideTimer, NewsSource source, QObject* parent)
    : QObject(parent)
    , m_rotationTimer(rotationTimer)
    , m_slideTimer(slideTimer)
    , m_source(std::move(source))
    , m_labels{{{waitingCaption(), {}, shownTop}, {waitingCaption(), {}, dxLabel2StartTop}}}
{
    connect(&m_rotationTimer, &QTimer::timeout, this, &NewsTicker::rotate);
    connect(&m_slideTimer, &QTimer::timeout, this, &NewsTicker::slide);
}

QString NewsTicker::waitingCaption()
{
    return u"最新快讯......"_s;
}

void NewsTicker::getbaidunews()
{
    fetch({});
}

// The request copies what it needs, so it never touches this object; only its answer comes back here.
void NewsTicker::fetch(std::function<void()> afterwards)
{
    m_source.calls.start(
        [home = m_source.home, settings = m_source.settings, &stop = m_source.stop] {
            return NewsHeadlines::fetch(home, settings, stop);
        },
        [this, afterwards = std::move(afterwards)](const std::optional<std::vector<NewsHeadline>>& found) {
            if (found)
                add(*found);
            if (afterwards)
                afterwards();
            emit fetchEnded();
        });
}

void NewsTicker::add(const std::vector<NewsHeadline>& found)
{
    for (const NewsHeadline& item : found) {
        if (m_knownLinks.contains(item.link))
            continue;
        m_knownLinks.insert(item.link);
        m_headlines.append(item.headline);
        // A headline read from markup keeps the room of its markup; the ticker keeps it for the whole run.
        m_headlines.last().squeeze();
        m_links.append(item.link);
    }
}

void NewsTicker::rotate()
{
    if (++m_ticks > refetchTicks) {
        m_ticks = 0;
        refetch();
        return;
    }
    if (m_ticks % rotationTicks != 0)
        return;
    if (m_index < m_headlines.size())
        showNextHeadline();
    m_index = m_index + 1 < m_headlines.size() ? m_index + 1 : 0;
    m_slideTimer.start();
}

// The rotation rests while the headlines are fetched again.
void NewsTicker::refetch()
{
    m_rotationTimer.stop();
    fetch([this] { m_rotationTimer.start(); });
}

void NewsTicker::showNextHeadline()
{
    LabelState& next = state(m_sliding);
    next.caption = u"快讯:"_s + m_headlines.at(m_index);
    next.hint = m_links.at(m_index);
    m_shownLink = next.hint;
    emit labelChanged(m_sliding);
}

void NewsTicker::slide()
{
    LabelState& sliding = state(m_sliding);
    --sliding.top;
    emit labelChanged(m_sliding);
    if (sliding.top > shownTop)
        return;
    m_slideTimer.stop();
    const Label waiting = other(m_sliding);
    state(waiting).top = waitingTop;
    emit labelChanged(waiting);
    m_sliding = waiting;
}

QString NewsTicker::linkToOpen() const
{
    return label(Label::DxLabel1).caption == waitingCaption() ? QString() : m_shownLink;
}
