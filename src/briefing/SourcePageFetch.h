#pragma once

#include "base/net/PageFetcher.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <optional>

// The source page of a briefing item, fetched off the calling thread, so the window never waits for the network.
// Only the answer of the latest request comes back, on this object's thread.
class SourcePageFetch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourcePageFetch)

public:
    explicit SourcePageFetch(FetchSettings settings, QObject* parent = nullptr);

    // fetched() follows, unless the fetch fails or another request comes first.
    void start(const QString& link);

signals:
    // The page's text, decoded as the searches decode pages.
    void fetched(const QString& page);

private:
    void takeAnswer();

    FetchSettings m_settings;
    QFutureWatcher<std::optional<QString>>* m_pending = nullptr; // while a fetch is under way
};
