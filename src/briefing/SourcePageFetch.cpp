#include "briefing/SourcePageFetch.h"

#include "base/text/Text.h"

#include <QtConcurrent/QtConcurrentRun>

SourcePageFetch::SourcePageFetch(FetchSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{}

void SourcePageFetch::start(const QString& link)
{
    delete m_pending; // the answer of an earlier request, even one already posted here, goes with it
    m_pending = new QFutureWatcher<std::optional<QString>>(this);
    connect(m_pending, &QFutureWatcherBase::finished, this, &SourcePageFetch::takeAnswer);
    // The task has its own client and copies of what it needs, so it may outlive this object.
    m_pending->setFuture(QtConcurrent::run([settings = m_settings, link]() -> std::optional<QString> {
        try {
            PageFetcher fetcher(settings);
            const QByteArray page = fetcher.fetch(Text::trimBlanks(link), "Accept: text/html, */*");
            return Text::decodePage(page, Text::charsetFlag(page));
        } catch (const FetchError&) {
            return std::nullopt; // the fetcher has logged the link and the reason
        }
    }));
}

void SourcePageFetch::takeAnswer()
{
    const std::optional<QString> page = m_pending->result();
    m_pending->deleteLater();
    m_pending = nullptr;
    if (page)
        emit fetched(*page);
}
