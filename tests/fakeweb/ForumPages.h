#pragma once

#include "fakeweb/FakeWeb.h"

#include <QString>

// What the fixture webs' forum pages share: the head that declares the charset, and the answer in that charset.
namespace ForumPages {

QString htmlHead(bool utf8, const QString& title);
// The HTML as UTF-8 or GBK, labelled so, gzipped when asked.
FakeReply htmlReply(const QString& html, bool utf8, bool gzip);
// A line on stdout, flushed at once: the scripts read it while the web runs.
void printLine(const QString& line);

} // namespace ForumPages
