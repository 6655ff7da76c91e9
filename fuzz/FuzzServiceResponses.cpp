// The service's pages (forum directory, cookie table, SMS status), decoded from GBK as the client does. A directory
// is stored in a scratch results database, and its tree must be the one a plain grouping of the download gives,
// right after the download and at the next start alike.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "service/ForumDirectoryTree.h"
#include "service/ServiceClient.h"
#include "service/ServiceResponses.h"
#include "store/ResultsDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using FuzzInput::require;

namespace {
// Each city and category pair of a tree is one query; larger directories only make the run slower.
constexpr qsizetype maxTreeNodes = 64;

struct Scratch {
    QTemporaryDir dir;
    ResultsDatabase database{u"fuzz"_s};
    ServiceClient service{[] {
        BuiltinSettings builtin = BuiltinSettings::defaults(QDir::tempPath());
        builtin.serviceBase = u"http://127.0.0.1:9/yq"_s; // never called: the tree is built from the tables
        return builtin;
    }()};

    Scratch() { database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName())); }
};

Scratch* scratch = nullptr;

DirectoryTree groupedTree(const ForumDirectory& directory)
{
    DirectoryTree tree;
    for (const QString& city : directory.cities) {
        DirectoryTree::City cityNode{city, {}};
        for (const QString& category : directory.categories) {
            DirectoryTree::Category categoryNode{category, {}};
            for (const DirectoryForum& forum : directory.forums) {
                if (forum.province == city && forum.category == category)
                    categoryNode.forums.append(forum.name);
            }
            cityNode.categories.append(categoryNode);
        }
        tree.cities.append(cityNode);
    }
    return tree;
}

void checkTree(const ForumDirectory& directory)
{
    if (directory == ForumDirectory() || directory.cities.size() * directory.categories.size() > maxTreeNodes)
        return;
    ForumDirectory downloaded;
    storeForumDirectory(StoredForumDirectory(scratch->database), directory, downloaded);
    ForumDirectoryTree afterDownload(StoredForumDirectory(scratch->database), scratch->service, downloaded);
    afterDownload.buildOnce();
    ForumDirectory nothingDownloaded;
    ForumDirectoryTree atNextStart(StoredForumDirectory(scratch->database), scratch->service, nothingDownloaded);
    atNextStart.buildOnce();
    require(afterDownload.tree() == groupedTree(directory), "the tree groups the downloaded forums");
    require(atNextStart.tree() == afterDownload.tree(), "the next start shows the tree of the download");
}

void checkItems(const QStringList& items)
{
    for (const QString& item : items)
        require(item == Text::trimBlanks(item), "an item comes trimmed");
}

void checkDirectory(const ForumDirectory& directory)
{
    checkItems(directory.cities);
    checkItems(directory.categories);
    for (const DirectoryForum& forum : directory.forums)
        checkItems({forum.name, forum.address, forum.province, forum.category});
    checkTree(directory);
}

void checkCookies(const QString& page)
{
    const CookieTable table = parseCookieTable(page);
    require(table.size() <= page.count(u"brwxjslcdpqxl1"), "a cookie needs its fragment's end");
    for (const CookieEntry& entry : table) {
        require(entry.fragment == Text::trimBlanks(entry.fragment), "a fragment comes trimmed");
        require(!entry.cookie.contains(u'\r') && !entry.cookie.contains(u'\n'), "a cookie is one line");
    }
}

void checkSms(const QString& page)
{
    const std::optional<QString> status = parseSmsStatus(page);
    require(status.has_value() != page.contains(u"此手机不存在"), "an unknown number has no status");
    require(!status || *status == status->trimmed(), "a status comes trimmed");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::quietLogs();
    static QCoreApplication application(*argc, *argv); // loads the SQLite driver
    static Scratch scratchFiles;
    scratch = &scratchFiles;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = Text::fromGbk(FuzzInput::bytes(data, size));
    checkDirectory(parseForumDirectory(page));
    checkCookies(page);
    checkSms(page);
    return 0;
}
