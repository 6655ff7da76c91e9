/*
 * Carries out the requests to the maker's service and to the collection server. Each request
 * builds its own PageFetcher from one of two stored settings and hooks it to the optional stop
 * flag. It then decodes the GBK answer before a parser from ServiceResponses reads it. Form bodies
 * and query values share one encoder that percent-encodes every GBK byte except ASCII letters and
 * digits. The free functions at the end put a downloaded directory into the tables and into the
 * caller's lists.
 */
#include "service/ServiceClient.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "model/Records.h"
#include "store/ResultsDatabase.h"

using namespace Qt::StringLiterals;

namespace {
bool isAsciiLetterOrDigit(char c)
{
    // Compared by range rather than with isalnum, so the result depends neither on the locale nor
    // on whether char is signed.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

QByteArray formValue(QStringView value)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char byte : Text::toGbk(value)) {
        if (isAsciiLetterOrDigit(byte)) {
            encoded.append(byte);
            continue;
        }
        // Cast first: a byte above 0x7F is negative as char, and shifting it would index outside
        // the table. Example: GBK byte 0xD6 gives "%D6", and a space gives "%20".
        const auto bits = static_cast<uchar>(byte);
        encoded.append('%').append(hexDigits[bits >> 4]).append(hexDigits[bits & 0x0F]);
    }
    return encoded;
}

// A value spliced into a request's query is encoded as a form value, so a number typed with "&" or "#" stays one
// value; digits and letters go out as they are.
QString queryValue(QStringView value)
{
    return QString::fromLatin1(formValue(value));
}

// The three SMS requests that post a form make a client of their own for each call.
FetchSettings smsFetchSettings(const BuiltinSettings& builtin)
{
    FetchSettings settings = baseFetchSettings(builtin); // no User-Agent of ours: libcurl then sends none
    settings.followRedirects = false;
    settings.readTimeoutMs = 30000;
    settings.closeAfterRequest = true;
    return settings;
}
} // namespace

QByteArray formBody(const QStringList& fields)
{
    QByteArray body;
    for (const QString& field : fields) {
        // equals is -1 when the field has no "=": left(-1) gives the whole field, so "abc" is sent
        // as "abc=" with an empty value.
        const qsizetype equals = field.indexOf(u'=');
        if (!body.isEmpty())
            body.append('&');
        // Names go out as Latin-1 without encoding; only values are encoded. Example: {"sjno=13
        // 8", "txt=a&b"} gives "sjno=13%208&txt=a%26b".
        body.append(field.left(equals).toLatin1()).append('=');
        if (equals >= 0)
            body.append(formValue(QStringView(field).sliced(equals + 1)));
    }
    return body;
}

QStringList uploadFields(const UploadRow& row)
{
    return {row.title, row.link, row.web, row.gjz, row.flag, row.leibie};
}

UploadRow senddataRow(const FoundPost& record)
{
    // Each value carries its field name, and formBody splits at the first "=", so an "=" inside a
    // title stays in the value and goes out as %3D.
    return {u"title="_s + Text::trimBlanks(record.title), u"link="_s + Text::trimBlanks(record.link),
            u"web="_s + Text::trimBlanks(record.site),    u"gjz="_s + Text::trimBlanks(record.keywords),
            u"flag="_s + Text::trimBlanks(record.kind),   u"leibie=0"_s};
}

void postToCollectionServer(PageFetcher& client, const QString& collectionServer, const UploadRow& row)
{
    client.post(collectionServer + u"/yqsenddata.asp"_s, formBody(uploadFields(row)));
}

ServiceClient::ServiceClient(const BuiltinSettings& builtin)
    : m_serviceBase(builtin.serviceBase)
    , m_fetchSettings(windowFetchSettings(builtin))
    , m_smsFetchSettings(smsFetchSettings(builtin))
    , m_smsClientCode(builtin.smsClientCode)
{}

void ServiceClient::watchStopOf(PageFetcher& client) const
{
    // With no stop flag set, the client runs until its own time-outs.
    if (m_stop)
        client.watchStop(*m_stop);
}

QString ServiceClient::getServicePage(const QString& script) const
{
    PageFetcher client(m_fetchSettings);
    watchStopOf(client);
    // Answers are decoded from GBK; a FetchError from fetch passes on to the caller.
    return Text::fromGbk(client.fetch(m_serviceBase + u"/"_s + script));
}

ForumDirectory ServiceClient::yqgetadress() const
{
    return parseForumDirectory(getServicePage(u"yqgetadress.asp"_s));
}

CookieTable ServiceClient::getyqcookie() const
{
    try {
        // Only fetch errors are caught here; they are logged and give an empty table.
        return parseCookieTable(getServicePage(u"yqgetcookie.asp"_s));
    } catch (const FetchError& error) {
        qCWarning(lcService) << "no cookie table:" << error.what();
        return {};
    }
}

void ServiceClient::senddata(const QString& collectionServer, const FoundPost& record) const
{
    try {
        PageFetcher client(m_fetchSettings);
        watchStopOf(client);
        postToCollectionServer(client, collectionServer, senddataRow(record));
    } catch (const FetchError& error) {
        // The manual send reports nothing to the user, success or failure.
        qCWarning(lcService) << "manual send to the collection server failed:" << error.what();
    }
}

QString ServiceClient::postSmsForm(const QString& scriptAndQuery, const QStringList& fields) const
{
    PageFetcher client(m_smsFetchSettings);
    watchStopOf(client);
    return Text::fromGbk(client.post(m_serviceBase + u"/"_s + scriptAndQuery, formBody(fields)));
}

std::optional<QString> ServiceClient::yzsj(const QString& phone) const
{
    return parseSmsStatus(postSmsForm(u"yzsj.asp"_s, {u"sjno="_s + phone}));
}

SmsApplicationAnswer ServiceClient::zjsj(const QString& phone) const
{
    // The client code goes into the query and is encoded there, while the phone number travels in
    // the form body and is encoded by formBody.
    return parseSmsApplication(postSmsForm(u"zjsj.asp?sb="_s + queryValue(m_smsClientCode), {u"sjno="_s + phone}));
}

void ServiceClient::yqsjsend(const QString& phone, bool sending) const
{
    // This request is a GET, so the number is encoded into the query; the decoded answer is
    // discarded.
    getServicePage(u"yqsjsend.asp?sjno="_s + queryValue(phone) + (sending ? u"&sjsend=1"_s : u"&sjsend=0"_s));
}

void ServiceClient::addsj(const QString& phone, const QString& text) const
{
    postSmsForm(u"addsj.asp?sb="_s + queryValue(m_smsClientCode), {u"sjno="_s + phone, u"txt="_s + text});
}

void storeForumDirectory(StoredForumDirectory tables, const ForumDirectory& directory, ForumDirectory& lists)
{
    // The download is whole before the tables are touched, so the transaction never waits on the network.
    tables.replaceForumDirectory(directory.cities, directory.categories, directory.forums);
    // Reached only when replaceForumDirectory did not throw, so on a DatabaseError the lists keep
    // their old contents.
    lists = directory;
}

void getcityadress(const ServiceClient& service, StoredForumDirectory tables, ForumDirectory& lists)
{
    // Cleared before the download: when the download or the store throws, the lists stay empty.
    lists = {};
    storeForumDirectory(tables, service.yqgetadress(), lists);
}
