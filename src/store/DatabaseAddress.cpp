#include "store/DatabaseAddress.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
bool hasAddressScheme(const QString& location)
{
    return location.startsWith(u"postgresql://"_s, Qt::CaseInsensitive) ||
           location.startsWith(u"postgres://"_s, Qt::CaseInsensitive);
}
} // namespace

bool DatabaseAddress::isAddress(const QString& location)
{
    return hasAddressScheme(location);
}

std::optional<DatabaseAddress> DatabaseAddress::parse(const QString& location)
{
    if (!hasAddressScheme(location))
        return std::nullopt;
    const QUrl url(location, QUrl::StrictMode);
    const QString database = url.path(QUrl::FullyDecoded).mid(1);
    if (!url.isValid() || url.host().isEmpty() || database.isEmpty() || database.contains(u'/') || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    return DatabaseAddress{.user = url.userName(QUrl::FullyDecoded),
                           .password = url.password(QUrl::FullyDecoded),
                           .host = url.host(),
                           .port = url.port(5432),
                           .database = database};
}

QString DatabaseAddress::shown(const QString& location)
{
    if (!hasAddressScheme(location))
        return location;
    QUrl url(location, QUrl::StrictMode);
    // An address that cannot be read may still hold a password somewhere: none of it is shown.
    if (!url.isValid())
        return location.section(u"://"_s, 0, 0) + u"://(unreadable address)"_s;
    if (!url.password().isEmpty())
        url.setPassword(u"***"_s);
    return url.toString();
}
