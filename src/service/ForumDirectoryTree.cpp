/*
 * Builds and refreshes the site editor's forum directory tree. buildOnce fills the shared lists
 * from the tables when they are empty and draws the tree. update runs the download on a pool
 * thread, and takeDownload, called on this object's thread when the watcher finishes, stores the
 * result and redraws. m_download serves as the busy flag, so it is cleared before either signal
 * goes out.
 */
#include "service/ForumDirectoryTree.h"

#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"

#include <QtConcurrent/QtConcurrentRun>

ForumDirectoryTree::ForumDirectoryTree(StoredForumDirectory tables, const ServiceClient& service, ForumDirectory& lists,
                                       QObject* parent)
    : QObject(parent)
    , m_tables(tables)
    , m_service(service)
    , m_lists(lists)
{}

bool ForumDirectoryTree::buildOnce()
{
    if (m_built)
        return false;
    // Lists filled by a download in this run are kept; only empty lists are read from the tables.
    if (m_lists.cities.isEmpty()) {
        m_lists.cities = m_tables.cities();
        m_lists.categories = m_tables.forumCategories();
    }
    drawtree();
    // Set only after drawtree returns, so a DatabaseError thrown while reading leaves m_built
    // false and the next call tries again.
    m_built = true;
    return true;
}

void ForumDirectoryTree::update()
{
    // While the watcher exists a download is under way, and a second call is ignored.
    if (m_download)
        return;
    m_download = new QFutureWatcher<std::optional<ForumDirectory>>(this);
    connect(m_download, &QFutureWatcherBase::finished, this, &ForumDirectoryTree::takeDownload);
    // The task owns a copy of the client, so it outlives this object safely.
    m_download->setFuture(QtConcurrent::run([service = m_service]() -> std::optional<ForumDirectory> {
        try {
            return service.yqgetadress();
        } catch (const FetchError&) {
            // A FetchError becomes an empty optional, which storeDownload turns into updateFailed.
            return std::nullopt;
        }
    }));
}

void ForumDirectoryTree::takeDownload()
{
    const std::optional<ForumDirectory> directory = m_download->result();
    // deleteLater rather than delete, because this slot runs from the watcher's own finished
    // signal.
    m_download->deleteLater();
    m_download = nullptr;
    if (storeDownload(directory))
        emit updated();
    else
        emit updateFailed();
}

bool ForumDirectoryTree::storeDownload(const std::optional<ForumDirectory>& directory)
{
    try {
        if (!directory)
            return false;
        storeForumDirectory(m_tables, *directory, m_lists);
        drawtree();
    } catch (const DatabaseError&) {
        return false;
    }
    return true;
}

std::optional<DirectoryForum> ForumDirectoryTree::forum(const QString& name)
{
    return m_tables.findDirectoryForum(name);
}

void ForumDirectoryTree::drawtree()
{
    DirectoryTree tree;
    // One forum lookup per city and category pair: 3 cities and 4 categories make 12 queries.
    for (const QString& city : std::as_const(m_lists.cities)) {
        DirectoryTree::City cityNode{city, {}};
        for (const QString& category : std::as_const(m_lists.categories))
            cityNode.categories.append({category, m_tables.directoryForumNames(city, category)});
        tree.cities.append(cityNode);
    }
    m_tree = std::move(tree);
    // Cleared once the tree stands; the tree itself keeps the city and category names.
    m_lists = {};
}
