#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

class Monitor;
class QIODevice;

// The hits of a run without a window, one line each on an output (standard output, read by the journal or a
// pipe): found time, kind, site, keywords, title and link, tab-separated UTF-8. A line is written whole and at once,
// so a reader sees every hit as it is taken.
class HitPrinter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HitPrinter)

public:
    enum class Kind { Title, Content, Microblog, WatchedUser };
    struct Hit {
        Kind kind = Kind::Title;
        QString site;
        QString keywords; // the watched user, for a watched user's post
        QString title;    // the text, for a microblog hit
        QString link;
    };

    // Tabs and line breaks inside a field become blanks, so a hit is always one line of six fields.
    static QByteArray line(const QDateTime& foundAt, const Hit& hit);

    explicit HitPrinter(QIODevice& output, QObject* parent = nullptr);

    // Prints every hit the run's four intakes take from now on; the searches must exist (after Monitor::start).
    void follow(Monitor& monitor);
    void print(const Hit& hit);

private:
    QIODevice& m_output;
    bool m_failing = false;
};
