#include "config/PopularForumList.h"

#include "base/text/Text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
PopularForum forum(const QString& name, const QString& address, const QString& prefix, const QString& title)
{
    return {name, formatSiteRecord({name, address, prefix, title})};
}
} // namespace

// Public boards, each its list page and the site root its post links hang from:
//   新浪网新浪杂谈      http://club.china.sina.com.cn/forum-2-1.html         http://club.china.sina.com.cn
//   猫扑论坛猫扑大杂会  http://dzh.mop.com/                                  http://dzh.mop.com
//   人民网强国论坛      http://bbs1.people.com.cn/board/1.html               http://bbs1.people.com.cn
//   国际在线论坛        http://bbs.cri.cn/                                   http://bbs.cri.cn
//   挑灯看剑论坛        http://bbs.e23.cn/                                   http://bbs.e23.cn
//   凯迪社区            http://club.kdnet.net/list.asp?boardid=1             http://club.kdnet.net
//   大旗社区            http://club.daqi.com/                                http://club.daqi.com
//   红网论坛            http://bbs.rednet.cn/                                http://bbs.rednet.cn
//   中原论坛            http://bbs.zynews.cn/                                http://bbs.zynews.cn
//   新华网              http://forum.home.news.cn/list/50-0-0-1.html         http://forum.home.news.cn
QList<PopularForum> popularForums()
{
    return {
        forum(u"新浪网新浪杂谈"_s, u"http://club.china.sina.com.cn/forum-2-1.html"_s,
              u"http://club.china.sina.com.cn"_s, u"新浪网-社区杂谈"_s),
        forum(u"猫扑论坛猫扑大杂会"_s, u"http://dzh.mop.com/"_s, u"http://dzh.mop.com"_s, u"猫扑论坛猫扑大杂会"_s),
        forum(u"人民网强国论坛"_s, u"http://bbs1.people.com.cn/board/1.html"_s, u"http://bbs1.people.com.cn"_s,
              u"强国论坛"_s),
        forum(u"国际在线论坛"_s, u"http://bbs.cri.cn/"_s, u"http://bbs.cri.cn"_s, u"国际在线论坛-图说天下"_s),
        forum(u"挑灯看剑论坛"_s, u"http://bbs.e23.cn/"_s, u"http://bbs.e23.cn"_s, u"挑灯看剑论坛-市民拉呱"_s),
        forum(u"凯迪社区"_s, u"http://club.kdnet.net/list.asp?boardid=1"_s, u"http://club.kdnet.net"_s, u"凯迪社区"_s),
        forum(u"大旗社区"_s, u"http://club.daqi.com/"_s, u"http://club.daqi.com"_s, u"大旗社区-口碑论坛"_s),
        forum(u"红网论坛"_s, u"http://bbs.rednet.cn/"_s, u"http://bbs.rednet.cn"_s, u"红网论坛-时势广场"_s),
        forum(u"中原论坛"_s, u"http://bbs.zynews.cn/"_s, u"http://bbs.zynews.cn"_s, u"中原论坛-我爱郑州"_s),
        forum(u"新华网"_s, u"http://forum.home.news.cn/list/50-0-0-1.html"_s, u"http://forum.home.news.cn"_s,
              u"新华网-发展论坛"_s),
    };
}

std::optional<QString> PopularForumChoice::add(const PopularForum& forum, const QList<SiteRecord>& monitored)
{
    const auto sameName = [&forum](const auto& other) { return Text::trimBlanks(other.name) == forum.name; };
    if (std::any_of(m_chosen.begin(), m_chosen.end(), sameName))
        return u"您选择的网站刚才已选过了"_s;
    if (std::any_of(monitored.begin(), monitored.end(), sameName))
        return u"您选择的网站已在监控中"_s;
    m_chosen.append(forum);
    return std::nullopt;
}

void PopularForumChoice::removeAt(qsizetype index)
{
    if (index >= 0 && index < m_chosen.size())
        m_chosen.removeAt(index);
}

QStringList PopularForumChoice::lines() const
{
    QStringList chosen;
    for (const PopularForum& forum : m_chosen)
        chosen.append(forum.line);
    return chosen;
}
