#pragma once

#include <QTextBrowser>

class SourcePageFetch;
struct FetchSettings;

// The source page of a briefing item as text and layout only: a crawled page is outside input, so nothing it
// refers to is loaded (no remote pictures, no local files), links do not open and no script runs.
class SourcePageView final : public QTextBrowser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourcePageView)

public:
    SourcePageView(const FetchSettings& settings, QWidget* parent = nullptr);

    // The view empties at once and shows the page when it has come; a page that cannot be had leaves it empty.
    void showPage(const QString& link);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    SourcePageFetch* m_fetch;
};
