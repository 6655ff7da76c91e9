#pragma once

#include <QString>

// A post link found on a board page or a search result page, recorded once per run.
struct CandidatePost {
    QString link;
    QString title;   // anchor text, trimmed, markup removed
    QString site;    // site name, trimmed ("百  度" for search results)
    QString charset; // charset flag of the page it was found on
    QString prefix;  // link prefix of its site, trimmed
};
