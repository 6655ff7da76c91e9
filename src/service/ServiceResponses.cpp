/*
 * Parses the service's marker-delimited answers into directory, cookie and SMS records. The
 * directory parser cuts each section out between its start and end markers and splits it on a
 * terminator. Forum records are assembled field by field from four terminators. The directory and
 * cookie parsers return empty or partial results when markers are missing instead of failing. All
 * parsers work on views of the page and copy only the trimmed pieces they keep.
 */
#include "service/ServiceResponses.h"

#include "base/text/Text.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Every "@#$" marker used with this constant is four UTF-16 units long, and the offsets below rely
// on that.
constexpr qsizetype markerLength = 4;

// The text between a section's markers. The character right after the start marker is a separator, skipped
// whatever it is, even one of two UTF-16 units.
QStringView sectionText(QStringView page, QStringView start, QStringView end)
{
    const qsizetype startAt = page.indexOf(start);
    if (startAt < 0)
        return {};
    // The end marker is searched only after the start marker, so an end marker that comes before
    // it is ignored.
    const qsizetype endAt = page.indexOf(end, startAt + markerLength);
    const qsizetype separatorAt = startAt + markerLength;
    const bool pair =
        separatorAt + 1 < page.size() && page[separatorAt].isHighSurrogate() && page[separatorAt + 1].isLowSurrogate();
    const qsizetype textAt = separatorAt + (pair ? 2 : 1);
    // Also catches a missing end marker (-1). Example: in "@#$0;abc@#$1@#$2" the separator is at
    // 4, the text starts at 5 and the end is at 12, so the section is "abc@#$1".
    if (endAt < textAt)
        return {};
    return page.sliced(textAt, endAt - textAt);
}

// Every piece that ends with the terminator; text after the last one is not an item.
QStringList terminatedItems(QStringView section, QStringView terminator)
{
    QStringList items;
    qsizetype from = 0;
    // Each search resumes past the last terminator; when none is left the loop ends, and trailing
    // text is dropped. For "abc@#$1" the single item is "abc".
    for (qsizetype at = section.indexOf(terminator); at >= 0; at = section.indexOf(terminator, from)) {
        items.append(Text::trimBlanks(section.sliced(from, at - from)));
        from = at + markerLength;
    }
    return items;
}

using ForumField = QString DirectoryForum::*;

// A forum's fields end with "@#$3" (name), "@#$4" (address), "@#$5" (province) and "@#$6" (category).
ForumField forumField(QStringView marker)
{
    static const std::array<std::pair<QString, ForumField>, 4> terminators{{
        {u"@#$3"_s, &DirectoryForum::name},
        {u"@#$4"_s, &DirectoryForum::address},
        {u"@#$5"_s, &DirectoryForum::province},
        {u"@#$6"_s, &DirectoryForum::category},
    }};
    for (const auto& [terminator, field] : terminators) {
        if (marker == terminator)
            return field;
    }
    // Null for any other "@#$" sequence; forumItems then skips it without moving from, so its text
    // becomes part of the next field.
    return nullptr;
}

// A name begins a forum and its category completes it, so the fields of an incomplete forum never reach another.
QList<DirectoryForum> forumItems(QStringView section)
{
    QList<DirectoryForum> forums;
    DirectoryForum forum;
    qsizetype from = 0;
    // Advances by one rather than by markerLength, so an "@#$" that begins inside the previous
    // match is still tried.
    for (qsizetype at = section.indexOf(u"@#$"); at >= 0; at = section.indexOf(u"@#$", at + 1)) {
        const ForumField field = forumField(section.sliced(at).left(markerLength));
        if (!field)
            continue;
        if (field == &DirectoryForum::name)
            forum = {};
        forum.*field = Text::trimBlanks(section.sliced(from, at - from));
        from = at + markerLength;
        if (field == &DirectoryForum::category)
            forums.append(std::exchange(forum, DirectoryForum{}));
    }
    return forums;
}

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}
} // namespace

ForumDirectory parseForumDirectory(QStringView page)
{
    return {
        .cities = terminatedItems(sectionText(page, u"@#$0", u"@#$2"), u"@#$1"),
        .categories = terminatedItems(sectionText(page, u"@#$a", u"@#$c"), u"@#$b"),
        .forums = forumItems(sectionText(page, u"@#$8", u"@#$7")),
    };
}

CookieTable parseCookieTable(QStringView page)
{
    const QStringView bodyTagEnd = u"text=\"#000000\">";
    const QStringView fragmentEnd = u"brwxjslcdpqxl1";
    const QStringView cookieEnd = u"brwxjslcdpqxl2";
    CookieTable table;
    const qsizetype body = page.indexOf(bodyTagEnd);
    if (body < 0)
        return table;
    // Pairs are read only after the end of the body tag; anything before it is ignored.
    qsizetype from = body + bodyTagEnd.size();
    while (true) {
        const qsizetype fragmentAt = page.indexOf(fragmentEnd, from);
        if (fragmentAt < 0)
            break;
        const qsizetype cookieFrom = fragmentAt + fragmentEnd.size();
        const qsizetype cookieAt = page.indexOf(cookieEnd, cookieFrom);
        // A fragment without its cookie end stops the parse; the pairs already read are kept.
        if (cookieAt < 0)
            break;
        table.append({Text::trimBlanks(page.sliced(from, fragmentAt - from)),
                      withoutLineBreaks(Text::trimBlanks(page.sliced(cookieFrom, cookieAt - cookieFrom)))});
        from = cookieAt + cookieEnd.size();
    }
    return table;
}

std::optional<QString> parseSmsStatus(QStringView page)
{
    // The no-application text anywhere on the page wins over any status.
    if (page.contains(u"此手机不存在"))
        return std::nullopt;
    const QStringView bodyTagEnd = u"text=\"#000000\">";
    const qsizetype bodyEnd = page.indexOf(u"</body>");
    // Without "</body>" the whole page is used; the status is the text after the last body-tag end
    // before it, or the whole body when there is none.
    const QStringView body = bodyEnd < 0 ? page : page.first(bodyEnd);
    const qsizetype tagAt = body.lastIndexOf(bodyTagEnd);
    return Text::trimBlanks(tagAt < 0 ? body : body.sliced(tagAt + bodyTagEnd.size()));
}

SmsApplicationAnswer parseSmsApplication(QStringView page)
{
    // The two phrases are checked independently; a page with neither gives both false.
    return {.alreadyKnown = page.contains(u"此手机已存在"), .accepted = page.contains(u"申请成功")};
}
