#include "search/FeedReader.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"

#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr auto rdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"_L1;
constexpr std::array<QLatin1StringView, 2> rdfItemNamespaces{"http://purl.org/rss/1.0/"_L1,
                                                             "http://my.netscape.com/rdf/simple/0.9/"_L1};
constexpr auto atomNamespace = "http://www.w3.org/2005/Atom"_L1;
constexpr auto atom03Namespace = "http://purl.org/atom/ns#"_L1;
constexpr auto xmlNamespace = "http://www.w3.org/XML/1998/namespace"_L1;
constexpr auto contentNamespace = "http://purl.org/rss/1.0/modules/content/"_L1;
constexpr auto dublinCoreNamespace = "http://purl.org/dc/elements/1.1/"_L1;

// The root element comes after the XML declaration and perhaps a style sheet or a comment; this leaves them room.
constexpr qsizetype headBytes = 16 * 1024;
// The characters one of the feed's own entities may expand to (a "billion laughs" stops there).
constexpr int entityExpansionLimit = 4096;

enum class Kind { Rss, Rdf, Atom, Atom03 };

struct Root {
    Kind kind;
    QString itemNamespace; // the namespace of channel, item, entry, title and link
};

struct FeedText {
    QString text;
    QString charset;
    QByteArray unknownEncoding; // declared but not known: the text was read as UTF-8
};

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The encoding named by the XML declaration at the page's start, lower case; empty without one.
QByteArray declaredEncoding(QByteArrayView page)
{
    while (!page.isEmpty() && isXmlSpace(QChar::fromLatin1(page.front())))
        page = page.sliced(1);
    if (!page.startsWith("<?xml"))
        return {};
    QByteArrayView declaration = page.first(std::min(page.size(), qsizetype(256)));
    const qsizetype end = declaration.indexOf("?>");
    if (end >= 0)
        declaration = declaration.first(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    at += qsizetype(sizeof("encoding") - 1);
    while (at < declaration.size() && (isXmlSpace(QChar::fromLatin1(declaration[at])) || declaration[at] == '='))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    return close < 0 ? QByteArray() : declaration.sliced(at + 1, close - at - 1).toByteArray().toLower();
}

bool isGbEncoding(const QByteArray& encoding)
{
    static const std::array<QByteArray, 6> names{"gbk", "gb2312", "gb18030", "x-gbk", "cp936", "euc-cn"};
    return std::find(names.begin(), names.end(), encoding) != names.end();
}

// Qt's own GB2312 decoder stops at the GBK characters that many "gb2312" feeds carry (镕); the program's GB18030
// decoder reads them all. The text handed to the XML reader no longer needs its declaration.
FeedText decode(QByteArrayView page)
{
    if (page.startsWith("\xEF\xBB\xBF"))
        return {Text::fromUtf8(page.sliced(3)), u"1"_s, {}};
    if (page.startsWith("\xFF\xFE"))
        return {QStringDecoder(QStringConverter::Utf16LE).decode(page.sliced(2)), u"1"_s, {}};
    if (page.startsWith("\xFE\xFF"))
        return {QStringDecoder(QStringConverter::Utf16BE).decode(page.sliced(2)), u"1"_s, {}};
    const QByteArray encoding = declaredEncoding(page);
    if (isGbEncoding(encoding))
        return {Text::fromGbk(page), u"0"_s, {}};
    if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "utf8") {
        QStringDecoder decoder(encoding.constData());
        if (decoder.isValid())
            return {decoder.decode(page), u"0"_s, {}};
        // Read as UTF-8 for want of better, but not declared so: its posts are not flagged as UTF-8.
        return {Text::fromUtf8(page), u"0"_s, encoding};
    }
    return {Text::fromUtf8(page), u"1"_s, {}};
}

// Some servers put a line feed before the XML declaration, which XML does not allow.
QString withoutLeadingSpace(QString text)
{
    const auto first = std::find_if_not(text.cbegin(), text.cend(), isXmlSpace);
    return text.remove(0, first - text.cbegin());
}

std::optional<Root> rootOf(const QXmlStreamReader& xml)
{
    const QStringView name = xml.name();
    const QStringView space = xml.namespaceUri();
    if (name == u"rss" && !xml.attributes().value("version"_L1).isEmpty())
        return Root{Kind::Rss, space.toString()};
    if (name == u"feed" && space == atomNamespace)
        return Root{Kind::Atom, space.toString()};
    if (name == u"feed" && space == atom03Namespace)
        return Root{Kind::Atom03, space.toString()};
    if (name == u"RDF" && space == rdfNamespace) {
        for (const QXmlStreamNamespaceDeclaration& declared : xml.namespaceDeclarations()) {
            if (std::find(rdfItemNamespaces.begin(), rdfItemNamespaces.end(), declared.namespaceUri()) !=
                rdfItemNamespaces.end())
                return Root{Kind::Rdf, declared.namespaceUri().toString()};
        }
    }
    return std::nullopt;
}

// Moves the reader to the root element; false when there is none (the reader's error says why).
bool toRoot(QXmlStreamReader& xml)
{
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    return xml.isStartElement();
}

std::optional<Root> feedRoot(QByteArrayView page)
{
    QXmlStreamReader xml(withoutLeadingSpace(decode(page.first(std::min(page.size(), headBytes))).text));
    return toRoot(xml) ? rootOf(xml) : std::nullopt;
}

// The HTML entities that feeds use in titles although XML does not know them.
constexpr std::array<std::pair<QStringView, char16_t>, 24> htmlEntities{{
    {u"nbsp", u'\u00a0'},   {u"copy", u'\u00a9'},  {u"reg", u'\u00ae'},    {u"trade", u'\u2122'},
    {u"hellip", u'\u2026'}, {u"mdash", u'\u2014'}, {u"ndash", u'\u2013'},  {u"lsquo", u'\u2018'},
    {u"rsquo", u'\u2019'},  {u"ldquo", u'\u201c'}, {u"rdquo", u'\u201d'},  {u"middot", u'\u00b7'},
    {u"bull", u'\u2022'},   {u"laquo", u'\u00ab'}, {u"raquo", u'\u00bb'},  {u"times", u'\u00d7'},
    {u"divide", u'\u00f7'}, {u"yen", u'\u00a5'},   {u"deg", u'\u00b0'},    {u"plusmn", u'\u00b1'},
    {u"emsp", u'\u2003'},   {u"ensp", u'\u2002'},  {u"thinsp", u'\u2009'}, {u"apos", u'\''},
}};

QString htmlEntity(QStringView name)
{
    const auto found = std::find_if(htmlEntities.begin(), htmlEntities.end(),
                                    [name](const auto& entity) { return entity.first == name; });
    return found == htmlEntities.end() ? QString() : QString(QChar(found->second));
}

class HtmlEntities final : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override { return htmlEntity(name); }
};

// The character a reference such as "amp", "#27700" or "#x6c34" stands for; empty when it stands for none.
QString referencedCharacter(QStringView reference)
{
    static const std::array<std::pair<QStringView, QStringView>, 4> xmlEntities{
        {{u"amp", u"&"}, {u"lt", u"<"}, {u"gt", u">"}, {u"quot", u"\""}}};
    if (reference.startsWith(u'#')) {
        bool ok = false;
        const bool hex = reference.size() > 1 && (reference[1] == u'x' || reference[1] == u'X');
        const uint code = reference.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10ffff || QChar::isSurrogate(code))
            return {};
        const auto character = char32_t(code);
        return QString::fromUcs4(&character, 1);
    }
    for (const auto& [name, character] : xmlEntities) {
        if (reference == name)
            return character.toString();
    }
    return htmlEntity(reference);
}

// Whether a tag breaks the text it stands in, as a line break, a paragraph's or a division's start or end and a
// list item's start do: there it leaves a blank, so the words on either side stay apart.
bool breaksText(QStringView name, bool closing)
{
    const auto is = [name](QLatin1StringView tag) { return name.compare(tag, Qt::CaseInsensitive) == 0; };
    if (is("p"_L1) || is("div"_L1))
        return true;
    return !closing && (is("br"_L1) || is("li"_L1));
}

// The text between a tag's "<" and ">" as a breaking tag or not.
bool tagBreaksText(QStringView tag)
{
    const bool closing = tag.startsWith(u'/');
    const QStringView name = tag.sliced(closing ? 1 : 0);
    const auto end = std::find_if_not(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return breaksText(name.first(end - name.begin()), closing);
}

// What a dropped tag leaves: nothing in a title; in an item's body, a blank for a tag that breaks the text.
enum class DroppedTags { LeaveNothing, BreakText };

// HTML (escaped in the XML) as plain text: tags dropped ("<" and a letter, "/", "!" or "?" up to the next ">";
// everything from an unclosed one on), then character references decoded. A "<" that opens no tag stays.
QString htmlToText(QStringView html, DroppedTags dropped = DroppedTags::LeaveNothing)
{
    QString plain;
    plain.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar next = i + 1 < html.size() ? html[i + 1] : QChar();
        if (html[i] == u'<' && (next.isLetter() || next == u'/' || next == u'!' || next == u'?')) {
            const qsizetype close = html.indexOf(u'>', i + 1);
            if (close < 0)
                break;
            if (dropped == DroppedTags::BreakText && tagBreaksText(html.sliced(i + 1, close - i - 1)))
                plain += u' ';
            i = close;
        } else {
            plain += html[i];
        }
    }
    QString text;
    text.reserve(plain.size());
    constexpr qsizetype longestReference = 10;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const qsizetype end = plain[i] == u'&' ? plain.indexOf(u';', i + 1) : -1;
        const QString character = end > i + 1 && end - i <= longestReference
                                      ? referencedCharacter(QStringView(plain).sliced(i + 1, end - i - 1))
                                      : QString();
        if (character.isEmpty()) {
            text += plain[i];
        } else {
            text += character;
            i = end;
        }
    }
    return text;
}

// Line breaks, indents and no-break spaces inside a title or a body become single blanks (GBK has no no-break
// space).
QString collapseSpaces(QStringView text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (QChar c : text) {
        if (!isXmlSpace(c) && c != u'\u00a0')
            collapsed += c;
        else if (!collapsed.endsWith(u' '))
            collapsed += u' ';
    }
    return collapsed;
}

// A written link as a post link: resolved against the base, http or https only. A link written whole keeps its
// spelling, as a list page's does.
std::optional<QString> resolvedLink(const QUrl& base, const QString& written)
{
    const QString link = written.trimmed();
    if (link.isEmpty())
        return std::nullopt;
    const QUrl url(link);
    const QUrl resolved = base.resolved(url);
    if (!resolved.isValid() || (resolved.scheme() != u"http" && resolved.scheme() != u"https") ||
        resolved.host().isEmpty())
        return std::nullopt;
    return url.isRelative() ? resolved.toString() : link;
}

// An RSS author is often written "mail (name)": the name is the part in parentheses.
QString rssAuthorName(const QString& author)
{
    const qsizetype open = author.indexOf(u" ("_s);
    if (open <= 0 || !author.endsWith(u')'))
        return author;
    const QStringView mail = QStringView(author).first(open);
    if (!mail.contains(u'@') || mail.contains(u' '))
        return author;
    return Text::trimBlanks(QStringView(author).sliced(open + 2, author.size() - open - 3));
}

// The first of the texts that is not empty; empty when none is.
QString firstText(std::initializer_list<const std::optional<QString>*> texts)
{
    for (const std::optional<QString>* text : texts) {
        if (*text && !(*text)->isEmpty())
            return **text;
    }
    return {};
}

// One reading of a feed's text, from its root element to its end or its first fault.
class FeedWalk final {
public:
    FeedWalk(const QString& text, Root root, const QString& address, const std::atomic<bool>& stop)
        : m_xml(text)
        , m_root(std::move(root))
        , m_address(address)
        , m_stop(stop)
    {
        m_xml.setEntityResolver(&m_entities);
        m_xml.setEntityExpansionLimit(entityExpansionLimit);
    }

    void read(FeedReader::Feed& feed)
    {
        if (!toRoot(m_xml))
            return;
        const QUrl base = withBase(QUrl(m_address));
        QString feedAuthor;
        while (!m_done && m_xml.readNextStartElement()) {
            if (!isOwn()) {
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == u"channel" && isRss()) {
                readChannel(base, feed);
            } else if (m_xml.name() == u"title" && !isRss() && !feed.title) {
                feed.title = Text::throughGbk(readText());
            } else if (m_xml.name() == u"author" && !isRss() && feedAuthor.isEmpty()) {
                feedAuthor = readPerson();
            } else if ((m_xml.name() == u"entry" && !isRss()) ||
                       (m_xml.name() == u"item" && m_root.kind == Kind::Rdf)) {
                readItem(base, feed);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // An Atom feed may name its author after its entries.
        for (FeedReader::Item& item : feed.items) {
            if (item.author.isEmpty())
                item.author = feedAuthor;
        }
        if (m_stopped)
            feed.items.clear();
        else if (m_xml.hasError())
            qCWarning(lcSearch) << "feed" << m_address << "broken at line" << m_xml.lineNumber() << ":"
                                << m_xml.errorString() << "- its first" << feed.items.size() << "items are taken";
    }

private:
    bool isRss() const { return m_root.kind == Kind::Rss || m_root.kind == Kind::Rdf; }
    bool isOwn() const { return m_xml.namespaceUri() == m_root.itemNamespace; }

    // The element's xml:base, if any, resolved against its parent's base.
    QUrl withBase(const QUrl& parent) const
    {
        const QStringView base = m_xml.attributes().value(xmlNamespace, "base"_L1);
        return base.isEmpty() ? parent : parent.resolved(QUrl(base.toString()));
    }

    void readChannel(const QUrl& parentBase, FeedReader::Feed& feed)
    {
        const QUrl base = withBase(parentBase);
        while (!m_done && m_xml.readNextStartElement()) {
            if (isOwn() && m_xml.name() == u"title" && !feed.title)
                feed.title = Text::throughGbk(readText());
            else if (isOwn() && m_xml.name() == u"item" && m_root.kind == Kind::Rss)
                readItem(base, feed);
            else
                m_xml.skipCurrentElement();
        }
    }

    void readItem(const QUrl& parentBase, FeedReader::Feed& feed)
    {
        if (m_stop.load(std::memory_order_relaxed)) {
            m_stopped = m_done = true;
            return;
        }
        if (feed.items.size() == FeedReader::maxItems) {
            qCWarning(lcSearch) << "feed" << m_address << "lists more than" << FeedReader::maxItems
                                << "items; the rest is not read";
            m_done = true;
            return;
        }
        const QUrl base = withBase(parentBase);
        const QString about = m_xml.attributes().value(rdfNamespace, "about"_L1).toString();
        ItemParts parts;
        while (m_xml.readNextStartElement())
            readItemPart(base, parts);
        if (m_xml.hasError()) // cut off: its link may be cut too
            return;
        if (!parts.link && !about.isEmpty())
            parts.link = resolvedLink(base, about);
        if (!parts.link)
            return;
        QString author = firstText({&parts.author, &parts.creator});
        feed.items.push_back({Text::throughGbk(parts.title.value_or(QString())), *parts.link,
                              firstText({&parts.body, &parts.summary, &parts.title}),
                              author.isEmpty() ? author : Text::throughGbk(author)});
    }

    // What an item's elements said, each the first of its kind.
    struct ItemParts {
        std::optional<QString> title; // not yet through GBK
        std::optional<QString> link;
        std::optional<QString> body;    // content:encoded, Atom content
        std::optional<QString> summary; // description, Atom summary
        std::optional<QString> author;  // RSS author, Atom author/name
        std::optional<QString> creator; // dc:creator
    };

    void readItemPart(const QUrl& base, ItemParts& parts)
    {
        const QStringView name = m_xml.name();
        const QStringView space = m_xml.namespaceUri();
        const auto wanted = [](const std::optional<QString>& part) { return !part.has_value(); };
        if (isOwn() && name == u"title" && wanted(parts.title))
            parts.title = readText();
        else if (isOwn() && name == u"link" && wanted(parts.link))
            parts.link = readLink(base);
        else if (isOwn() && isRss() && name == u"description" && wanted(parts.summary))
            parts.summary = readText(DroppedTags::BreakText);
        else if (space == contentNamespace && name == u"encoded" && wanted(parts.body))
            parts.body = Text::trimBlanks(collapseSpaces(htmlToText(readElementText(), DroppedTags::BreakText)));
        else if (isOwn() && !isRss() && name == u"content" && wanted(parts.body))
            parts.body = readText(DroppedTags::BreakText);
        else if (isOwn() && !isRss() && name == u"summary" && wanted(parts.summary))
            parts.summary = readText(DroppedTags::BreakText);
        else if (isOwn() && m_root.kind == Kind::Rss && name == u"author" && wanted(parts.author))
            parts.author = rssAuthorName(readText());
        else if (isOwn() && !isRss() && name == u"author" && wanted(parts.author))
            parts.author = readPerson();
        else if (space == dublinCoreNamespace && name == u"creator" && wanted(parts.creator))
            parts.creator = readText();
        else
            m_xml.skipCurrentElement();
    }

    // An Atom person construct: the text of its name.
    QString readPerson()
    {
        QString name;
        while (m_xml.readNextStartElement()) {
            if (isOwn() && m_xml.name() == u"name" && name.isEmpty())
                name = readText();
            else
                m_xml.skipCurrentElement();
        }
        return name;
    }

    // RSS: the element's text. Atom: the href of a link whose rel is "alternate" or missing.
    std::optional<QString> readLink(const QUrl& parentBase)
    {
        const QUrl base = withBase(parentBase);
        if (isRss())
            return resolvedLink(base, m_xml.readElementText(QXmlStreamReader::IncludeChildElements));
        const QString rel = m_xml.attributes().value("rel"_L1).toString();
        const QString href = m_xml.attributes().value("href"_L1).toString();
        m_xml.skipCurrentElement();
        if (!rel.isEmpty() && rel != u"alternate")
            return std::nullopt;
        return resolvedLink(base, href);
    }

    QString readElementText() { return m_xml.readElementText(QXmlStreamReader::IncludeChildElements); }

    // Atom says by the type that a text is XHTML, markup the XML itself carries (0.3: by the XML mode).
    bool holdsXhtml() const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (m_root.kind == Kind::Atom)
            return attributes.value("type"_L1) == u"xhtml";
        return m_root.kind == Kind::Atom03 && attributes.value("mode"_L1) == u"xml";
    }

    // The characters of an XHTML text, each breaking element leaving a blank.
    QString readXhtmlText()
    {
        QString text;
        for (int depth = 0; !m_xml.atEnd();) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                ++depth;
                if (breaksText(m_xml.name(), false))
                    text += u' ';
            } else if (m_xml.isEndElement()) {
                if (depth-- == 0)
                    break;
                if (breaksText(m_xml.name(), true))
                    text += u' ';
            } else if (m_xml.isCharacters()) {
                text += m_xml.text();
            }
        }
        return text;
    }

    // RSS texts may carry escaped HTML, Atom's say so by their type (0.3: an escaped mode).
    bool holdsEscapedHtml() const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        switch (m_root.kind) {
        case Kind::Rss:
        case Kind::Rdf:
            return true;
        case Kind::Atom:
            return attributes.value("type"_L1) == u"html";
        case Kind::Atom03:
            return attributes.value("mode"_L1) == u"escaped" && attributes.value("type"_L1).contains(u"html");
        }
        return false;
    }

    // The element's text, markup-free, its blanks made one and trimmed; not yet through GBK. Titles keep their
    // words together across dropped tags, bodies do not.
    QString readText(DroppedTags dropped = DroppedTags::LeaveNothing)
    {
        if (dropped == DroppedTags::BreakText && holdsXhtml())
            return Text::trimBlanks(collapseSpaces(readXhtmlText()));
        const bool html = holdsEscapedHtml();
        const QString text = readElementText();
        return Text::trimBlanks(collapseSpaces(html ? htmlToText(text, dropped) : text));
    }

    QXmlStreamReader m_xml;
    HtmlEntities m_entities;
    Root m_root;
    QString m_address;
    const std::atomic<bool>& m_stop;
    bool m_done = false;
    bool m_stopped = false;
};
} // namespace

std::optional<FeedReader::Feed> FeedReader::read(QByteArrayView page, const QString& address,
                                                 const std::atomic<bool>& stop)
{
    const std::optional<Root> root = feedRoot(page);
    if (!root)
        return std::nullopt;
    FeedText decoded = decode(page);
    if (!decoded.unknownEncoding.isEmpty())
        qCWarning(lcSearch) << "feed" << address << "in the unknown encoding" << decoded.unknownEncoding
                            << "read as UTF-8";
    Feed feed;
    feed.charset = std::move(decoded.charset);
    FeedWalk(withoutLeadingSpace(std::move(decoded.text)), *root, address, stop).read(feed);
    return feed;
}
