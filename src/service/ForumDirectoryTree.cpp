#include "service/ForumDirectoryTree.h"

#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"

ForumDirectoryTree::ForumDirectoryTree(ResultsDatabase& database, ServiceClient& service, ForumDirectory& lists)
    : m_database(database)
    , m_service(service)
    , m_lists(lists)
{}

bool ForumDirectoryTree::buildOnce()
{
    if (m_built)
        return false;
    if (m_lists.cities.isEmpty()) {
        m_lists.cities = m_database.cities();
        m_lists.categories = m_database.forumCategories();
    }
    drawtree();
    m_built = true;
    return true;
}

void ForumDirectoryTree::update()
{
    getcityadress(m_service, m_database, m_lists);
    drawtree();
}

std::optional<DirectoryForum> ForumDirectoryTree::forum(const QString& name)
{
    return m_database.findDirectoryForum(name);
}

void ForumDirectoryTree::drawtree()
{
    DirectoryTree tree;
    for (const QString& city : std::as_const(m_lists.cities)) {
        DirectoryTree::City cityNode{city, {}};
        for (const QString& category : std::as_const(m_lists.categories))
            cityNode.categories.append({category, m_database.directoryForumNames(city, category)});
        tree.cities.append(cityNode);
    }
    m_tree = std::move(tree);
    m_lists = {};
}
