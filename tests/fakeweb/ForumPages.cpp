/*
 * Builds what the fixture forum pages share: an HTML head declaring UTF-8 or GBK, the page encoded
 * in that charset and optionally gzipped, and a line printed to stdout.
 */
#include "fakeweb/ForumPages.h"

#include "base/text/Text.h"

#include <cstdio>

using namespace Qt::StringLiterals;

QString ForumPages::htmlHead(bool utf8, const QString& title)
{
    const QString charset = utf8 ? u"utf-8"_s : u"gbk"_s;
    return u"<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s + charset +
           u"\">\n<title>"_s + title.toHtmlEscaped() + u"</title>\n</head>\n"_s;
}

FakeReply ForumPages::htmlReply(const QString& html, bool utf8, bool gzip)
{
    const QByteArray bytes = utf8 ? html.toUtf8() : Text::toGbk(html);
    FakeReply reply = gzip ? FakeReply::gzipped(bytes) : FakeReply::page(bytes);
    // Set after the factory call so the Content-Type names the same charset as the encoded bytes,
    // replacing the factory's own content type.
    reply.contentType = utf8 ? "text/html; charset=utf-8" : "text/html; charset=gbk";
    return reply;
}

void ForumPages::printLine(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}
