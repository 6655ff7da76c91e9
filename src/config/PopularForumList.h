#pragma once

#include "config/SiteRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A board offered by "选择热门网站": its display name (also the site name of its line) and its site line.
struct PopularForum {
    QString name;
    QString line;

    bool operator==(const PopularForum&) const = default;
};

// The ten built-in boards, in list order.
QList<PopularForum> popularForums();

// The boards chosen in the popular-forums window, in the order chosen; they join the site list when it closes.
class PopularForumChoice final {
public:
    // Adds the forum, or gives the message that refuses it: chosen already, or monitored under its name.
    std::optional<QString> add(const PopularForum& forum, const QList<SiteRecord>& monitored);
    void removeAt(qsizetype index);
    void clear() { m_chosen.clear(); }
    QStringList lines() const;

private:
    QList<PopularForum> m_chosen;
};
