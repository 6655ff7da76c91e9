#pragma once

#include "base/work/PageWork.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>

// The anchors of a page's main list, found the way forum boards and news pages are read: scanning starts where the
// list starts, and every "href=" ... "</a>" span after it is one raw anchor.
namespace PageAnchors {

// The word that heads the list: the last word of a fixed list of forum headings found anywhere in the page, else
// "</head".
QString startMarker(QStringView page);
// Every "href=" ... "</a>" span after the start marker (or "</HEAD", whichever comes first), from just after
// "href=" up to and including "</a>". A second "href=" before the "</a>" moves the span's start. A raised stop flag
// ends the scan where it is.
QStringList rawAnchors(QStringView page, const std::atomic<bool>& stop = PageWork::neverStopped);

} // namespace PageAnchors
