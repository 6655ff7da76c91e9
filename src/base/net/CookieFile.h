#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// One cookie of a Netscape cookie file (cookies.txt, as browser export add-ons, curl and wget write it), or of
// libcurl's own list of cookies, which has the same form. The value is a secret: never logged or shown.
struct FileCookie {
    QByteArray domain; // without a leading dot
    bool includeSubdomains = false;
    QByteArray path = "/";
    bool secure = false;
    qint64 expires = 0; // seconds since the epoch; 0 for a cookie of the session
    QByteArray name;
    QByteArray value;
    bool httpOnly = false;

    // A line of seven TAB-separated fields, "#HttpOnly_" before an HTTP-only cookie's domain; nothing for a comment,
    // a blank line or a line that is no cookie.
    static std::optional<FileCookie> parse(QByteArrayView line);
    QByteArray netscapeLine() const;

    // Whether a request goes out with this cookie, by the rules of libcurl's cookie engine: the host (the domain
    // itself or, when subdomains are included and the host is a name, one below it), the path (the cookie's path or
    // one below it), secure cookies on https and the loopback host only, and not expired.
    bool goesWith(const QString& scheme, const QString& host, QByteArrayView path, qint64 now) const;

    friend bool operator==(const FileCookie&, const FileCookie&) = default;
};

QList<FileCookie> parseCookieLines(QByteArrayView text);

// The user's cookies.txt as one client sees it: read when first looked at and again whenever its modification time
// or size changed. A file that group or others may read, or one that cannot be read, gives one log warning that
// names the file (never its content), once for each state of the file in the process.
class CookieFileWatch final {
public:
    explicit CookieFileWatch(QString path);

    // The file's cookies when the file is new to this watch or changed since the last look (none when it went away);
    // nothing while it stays as it was.
    std::optional<QList<FileCookie>> changes();

    // A cookie file larger than this is not read.
    static constexpr qint64 maxFileBytes = qint64(16) << 20;

private:
    struct State {
        qint64 modifiedNs = 0; // since the epoch
        qint64 size = 0;
        bool othersMayRead = false;
        friend bool operator==(const State&, const State&) = default;
    };

    QString m_path;
    bool m_looked = false;
    std::optional<State> m_seen; // none while the file is missing
};
