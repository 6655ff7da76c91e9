#pragma once

#include <QString>
#include <QStringList>

// An XDG autostart entry: a desktop file in the autostart folder of the user's configuration directory
// ($XDG_CONFIG_HOME, else ~/.config), which the desktop session runs at login.
class AutostartEntry final {
public:
    // name: the file's base name; command: the program and its arguments.
    AutostartEntry(QString name, QStringList command);

    QString path() const;
    bool write() const;
    // True when no entry is left.
    bool remove() const;

    // The Exec value of command: each argument quoted by the desktop-entry rules.
    static QString execLine(const QStringList& command);

private:
    QString m_name;
    QStringList m_command;
};
