#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Alert texts waiting for the SMS relay, in order; each post is queued at most once per run and kind.
// Everything here lives on the UI thread.
class SmsQueue final {
public:
    enum class Kind { Title, Content, Microblog };

    QString phone;                 // the current number, the one last sent to the service
    bool serviceAvailable = false; // the service approved the phone number in this run
    bool titleAlerts = false;
    bool contentAlerts = false;
    bool microblogAlerts = false;
    bool ownHitsOnly = false; // on a store several watchers share, a hit another watcher stored is its to text

    // Whether a hit of this kind is texted; storedHere: this watcher stored it in this run.
    bool wants(Kind kind, bool storedHere) const;
    bool alertsOn(Kind kind) const;
    void setAlertsOn(Kind kind, bool on);
    bool anyAlertsOn() const { return titleAlerts || contentAlerts || microblogAlerts; }
    // Appends text unless the key (a title for title hits, a link for the others) was queued before.
    bool enqueue(Kind kind, const QString& key, const QString& text);
    const QStringList& texts() const { return m_texts; }

private:
    QStringList m_texts;
    QSet<QString> m_keys[3];
};
