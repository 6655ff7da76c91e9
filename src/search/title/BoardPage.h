#pragma once

#include "base/text/PageAnchors.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <vector>

// Reading a forum board's list page: where the post list starts, its anchors, and which of them are posts.
namespace BoardPage {

struct Link {
    QString text; // anchor text, markup removed
    QString link; // absolute
    bool operator==(const Link&) const = default;
};

// The post list's start marker and raw anchors, read as any page's main list.
using PageAnchors::rawAnchors;
using PageAnchors::startMarker;
// The (text, link) pairs of the anchors, links completed with the prefix, each link once per page. An anchor
// whose text is blanks only (an icon) gives no pair, so a later anchor with the same link still can.
std::vector<Link> readAnchors(const QStringList& anchors, QStringView prefix);
// Whether an anchor text can be a post title: Chinese, longer than five characters, not a relative time.
// Only blanks and control characters are trimmed: an indent of full-width spaces counts.
bool isPostTitle(QStringView text);
// All of the above for one decoded page; none once the stop flag is raised.
std::vector<Link> postLinks(QStringView page, QStringView prefix,
                            const std::atomic<bool>& stop = PageWork::neverStopped);

} // namespace BoardPage
