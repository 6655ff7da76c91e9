/*
 * Parses Netscape cookie lines into FileCookie values, writes them back in the same form, decides
 * which cookies go with a request, and watches one cookie file for changes.
 * CookieFileWatch::changes() compares a stat() snapshot of the file with the previous one and
 * reads and parses the file only when the two differ. Through warnOnce() it warns about a file
 * open to others, a file too large or a file that cannot be read. goesWith() follows the engine's
 * rules for host, path, the secure flag and expiry, so a caller can tell which engine cookies a
 * request would carry.
 */
#include "base/net/CookieFile.h"

#include "base/log/LogCategories.h"

#include <QFile>
#include <QSet>
#include <mutex>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView httpOnlyPrefix = "#HttpOnly_";

// Any case of "TRUE" counts as true; anything else, an empty field included, is false.
bool isTrue(QByteArrayView field)
{
    return field.compare("TRUE", Qt::CaseInsensitive) == 0;
}

bool isAddress(const QString& host)
{
    // A host with a colon, or made only of digits and dots, counts as an address, and so does an
    // empty host. Such hosts match a domain only when they equal it.
    return host.contains(u':') ||
           std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c == u'.' || c.isDigit(); });
}

bool isLoopbackName(const QString& host)
{
    return host == u"localhost" || host == u"127.0.0.1" || host == u"::1";
}

// The host is the domain, or a name below it.
bool tailMatches(const QString& host, const QString& domain)
{
    // Example: for the domain example.com, the host a.example.com matches because the character
    // before the tail is '.', while badexample.com fails on the 'd'.
    if (!host.endsWith(domain, Qt::CaseInsensitive))
        return false;
    return host.size() == domain.size() || host[host.size() - domain.size() - 1] == u'.';
}

// As libcurl stores a cookie's path: a trailing slash does not count.
QByteArrayView cookiePath(QByteArrayView path)
{
    // A path that is empty or does not start with '/' is taken as the root.
    if (!path.startsWith('/'))
        return "/";
    // Example: "/a/" becomes "/a", while "/" stays "/".
    return path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
}

bool pathMatches(QByteArrayView ownPath, QByteArrayView requestPath)
{
    const QByteArrayView cookie = cookiePath(ownPath);
    if (cookie == "/")
        return true;
    // An empty or relative request path is matched as the root.
    if (requestPath.isEmpty() || !requestPath.startsWith('/'))
        requestPath = "/";
    if (!requestPath.startsWith(cookie))
        return false;
    // The cookie's path must end at a segment boundary: "/a" matches "/a" and "/a/b", but not
    // "/ab".
    return requestPath.size() == cookie.size() || requestPath[cookie.size()] == '/';
}

// Each warning once in the process for each state of the file, however many clients read it.
void warnOnce(const QString& key, const QString& warning)
{
    // Keys name the file's path, modification time and size, so a changed file warns again. The
    // set only grows while the process lives.
    static std::mutex mutex;
    static QSet<QString> given;
    {
        const std::lock_guard lock(mutex);
        if (given.contains(key))
            return;
        given.insert(key);
    }
    // Logged after the lock is released, so other threads are not held up while the message
    // handler writes.
    qCWarning(lcFetch).noquote() << warning;
}

// Read with stat(): QFileInfo's times pass through the local time zone, whose set-up is not safe from several
// threads at once, and every fetching thread looks at the file.
template <typename State> std::optional<State> fileState(const QString& path)
{
    struct stat status {};
    // A missing path, or anything that is not a regular file such as a directory, gives no state.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    constexpr mode_t groupOrOthers = S_IRWXG | S_IRWXO;
    // The modification time is kept to the nanosecond: seconds times 1 000 000 000 plus the
    // nanosecond part. Any permission bit for group or others, not only the read bit, counts as
    // open.
    return State{qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec, qint64(status.st_size),
                 (status.st_mode & groupOrOthers) != 0};
}

} // namespace

std::optional<FileCookie> FileCookie::parse(QByteArrayView line)
{
    // Trailing CR and LF are dropped, so lines of a file with CRLF line ends parse too.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    FileCookie cookie;
    // "#HttpOnly_" marks a cookie line despite its '#'; every other line that starts with '#' is a
    // comment.
    if (line.startsWith(httpOnlyPrefix)) {
        cookie.httpOnly = true;
        line = line.sliced(httpOnlyPrefix.size());
    } else if (line.startsWith('#')) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    // Six fields is a cookie with no value field, and seven fields includes the value. A value
    // that itself contains a TAB gives more fields, and the line is dropped.
    if (fields.size() != 6 && fields.size() != 7)
        return std::nullopt;
    bool numeric = false;
    cookie.expires = fields[4].toLongLong(&numeric);
    // The leading dot is dropped here. netscapeLine() writes it back only when includeSubdomains
    // is set.
    cookie.domain = fields[0].startsWith('.') ? fields[0].sliced(1) : fields[0];
    // The expiry must be a number, and both the domain and the name must be non-empty; otherwise
    // the line gives nothing rather than a partial cookie.
    if (!numeric || cookie.domain.isEmpty() || fields[5].isEmpty())
        return std::nullopt;
    cookie.includeSubdomains = isTrue(fields[1]);
    cookie.path = fields[2];
    cookie.secure = isTrue(fields[3]);
    cookie.name = fields[5];
    cookie.value = fields.size() == 7 ? fields[6] : QByteArray();
    return cookie;
}

QByteArray FileCookie::netscapeLine() const
{
    // Example: an HTTP-only cookie for example.com and its subdomains comes out as
    // "#HttpOnly_.example.com", TRUE, "/", FALSE, 0, name and value joined by TABs, which is the
    // form parse() reads back.
    return (httpOnly ? httpOnlyPrefix.toByteArray() : QByteArray()) + (includeSubdomains ? "." : "") + domain + '\t' +
           (includeSubdomains ? "TRUE" : "FALSE") + '\t' + path + '\t' + (secure ? "TRUE" : "FALSE") + '\t' +
           QByteArray::number(expires) + '\t' + name + '\t' + value;
}

bool FileCookie::goesWith(const QString& scheme, const QString& host, QByteArrayView requestPath, qint64 now) const
{
    // An expiry of 0 marks a session cookie, which is never expired here. Any other expiry at or
    // before now means the cookie is gone.
    if (expires != 0 && expires <= now)
        return false;
    if (secure && scheme != u"https" && !isLoopbackName(host))
        return false;
    const QString ownDomain = QString::fromLatin1(domain);
    // Subdomain matching applies only to names. An address, or a cookie without includeSubdomains,
    // must equal the domain, ignoring case.
    const bool hostMatches = includeSubdomains && !isAddress(host) ? tailMatches(host, ownDomain)
                                                                   : host.compare(ownDomain, Qt::CaseInsensitive) == 0;
    return hostMatches && pathMatches(path, requestPath);
}

QList<FileCookie> parseCookieLines(QByteArrayView text)
{
    QList<FileCookie> cookies;
    // A text with no newline is a single line, and lines that are not cookies are skipped.
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        if (std::optional<FileCookie> cookie = FileCookie::parse(line))
            cookies.append(std::move(*cookie));
    }
    return cookies;
}

CookieFileWatch::CookieFileWatch(QString path)
    : m_path(std::move(path))
{}

std::optional<QList<FileCookie>> CookieFileWatch::changes()
{
    const std::optional<State> now = fileState<State>(m_path);
    // The first look always goes on to read the file. Later looks go on only when the state
    // changed, which includes the file appearing or going away.
    if (m_looked && now == m_seen)
        return std::nullopt;
    m_looked = true;
    m_seen = now;
    // A missing file yields an empty list, so the caller drops the cookies the file gave before.
    if (!now)
        return QList<FileCookie>();

    const QString stateKey = m_path + u'|' + QString::number(now->modifiedNs) + u'|' + QString::number(now->size);
    // This is only a warning: a file that others may open is still read and used.
    if (now->othersMayRead)
        warnOnce(u"open|"_s + stateKey,
                 u"the cookie file "_s + m_path + u" may be read by other users of this machine: chmod 600 it"_s);
    // A file that is too large gives an empty list, so the cookies it gave before go rather than
    // stay.
    if (now->size > maxFileBytes) {
        warnOnce(u"large|"_s + stateKey, u"the cookie file "_s + m_path + u" is too large to be read"_s);
        return QList<FileCookie>();
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        warnOnce(u"unread|"_s + stateKey, u"the cookie file "_s + m_path + u" cannot be read: "_s + file.errorString());
        return QList<FileCookie>();
    }
    // The read is capped again, in case the file grew after stat() looked at it.
    return parseCookieLines(file.read(maxFileBytes));
}
