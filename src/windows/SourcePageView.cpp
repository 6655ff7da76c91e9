#include "windows/SourcePageView.h"

#include "briefing/SourcePageFetch.h"

SourcePageView::SourcePageView(const FetchSettings& settings, QWidget* parent)
    : QTextBrowser(parent)
    , m_fetch(new SourcePageFetch(settings, this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(m_fetch, &SourcePageFetch::fetched, this, &QTextBrowser::setHtml);
}

void SourcePageView::showPage(const QString& link)
{
    clear();
    m_fetch->start(link);
}

// Asked for every picture and style sheet the page names, on each layout: refused without a word.
QVariant SourcePageView::loadResource(int, const QUrl&)
{
    return {};
}
