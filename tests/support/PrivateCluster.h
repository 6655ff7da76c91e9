#pragma once

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// A PostgreSQL cluster of the tests' own: made in a scratch directory, listening on a free port of 127.0.0.1 only
// (its socket in the scratch directory) with trust authentication, and stopped with its files removed when the
// object goes. Run as root, it runs as an unprivileged user, since PostgreSQL refuses root; if the test process
// dies, the server is told to stop too.
class PrivateCluster final {
public:
    static constexpr const char* superuser = "vestrel";

    // Durability is not what the tests are about: without flushing, the databases they make cost little.
    static QStringList testSettings() { return {QStringLiteral("fsync=off"), QStringLiteral("full_page_writes=off")}; }

    // The server runs with these settings (name=value) over its defaults.
    explicit PrivateCluster(const QStringList& serverSettings = testSettings())
        : m_serverSettings(serverSettings)
    {
        m_runAs = unprivilegedUser();
        m_binDir = serverBinDir();
        if (m_binDir.isEmpty()) {
            m_error = QStringLiteral("no PostgreSQL server under /usr/lib/postgresql");
            return;
        }
        if (!m_scratch.isValid() || !handOver(m_scratch.path()) || !initdb() || !allowLoopbackOnly())
            return;
        // A port found free can be taken before the server binds it: another one is tried then.
        for (int attempt = 0; attempt < 3 && !m_running; ++attempt)
            m_running = startServer(freeLoopbackPort());
    }
    ~PrivateCluster()
    {
        if (QSqlDatabase::contains(adminConnection())) {
            QSqlDatabase::database(adminConnection(), false).close();
            QSqlDatabase::removeDatabase(adminConnection());
        }
        stopServer();
    }
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }
    int port() const { return m_port; }

    QString address(const QString& database) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
            .arg(QLatin1String(superuser))
            .arg(m_port)
            .arg(database);
    }
    // A new empty database of the cluster, by its address; empty (with error()) when it could not be made.
    QString createDatabase()
    {
        const QString name = QStringLiteral("store_%1").arg(++m_databases);
        QSqlQuery query(QSqlDatabase::database(adminConnection(), false));
        if (!query.exec(QStringLiteral("create database ") + name)) {
            m_error = query.lastError().text();
            return {};
        }
        return address(name);
    }

private:
    static QString adminConnection() { return QStringLiteral("private-cluster-admin"); }

    struct User {
        uid_t uid;
        gid_t gid;
    };

    // PostgreSQL's own user where the package made one, else nobody.
    static std::optional<User> unprivilegedUser()
    {
        if (::geteuid() != 0)
            return std::nullopt;
        for (const char* name : {"postgres", "nobody"}) {
            if (const passwd* entry = ::getpwnam(name))
                return User{entry->pw_uid, entry->pw_gid};
        }
        return std::nullopt;
    }

    // The newest server version installed.
    static QString serverBinDir()
    {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        QVersionNumber newest;
        for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QVersionNumber number = QVersionNumber::fromString(version);
            if (QFile::exists(versions.filePath(version + QStringLiteral("/bin/initdb"))) && number > newest)
                newest = number;
        }
        return newest.isNull() ? QString() : versions.filePath(newest.toString() + QStringLiteral("/bin"));
    }

    static int freeLoopbackPort()
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7f000001);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(socket);
        return port;
    }

    bool handOver(const QString& path)
    {
        if (m_runAs && ::chown(qPrintable(path), m_runAs->uid, m_runAs->gid) != 0) {
            m_error = QStringLiteral("cannot hand %1 to the server's user").arg(path);
            return false;
        }
        return true;
    }

    // The server's programs run as the unprivileged user, and end when the process that started them does.
    void setCommand(QProcess& process, const QString& program, const QStringList& arguments) const
    {
        QStringList setprivArguments{QStringLiteral("--pdeathsig=INT")};
        if (m_runAs)
            setprivArguments << QStringLiteral("--reuid=%1").arg(m_runAs->uid)
                             << QStringLiteral("--regid=%1").arg(m_runAs->gid) << QStringLiteral("--clear-groups");
        process.setProgram(QStringLiteral("setpriv"));
        process.setArguments(setprivArguments << QStringLiteral("--") << QDir(m_binDir).filePath(program) << arguments);
    }

    QString dataDir() const { return m_scratch.filePath(QStringLiteral("data")); }
    QString logFile() const { return m_scratch.filePath(QStringLiteral("server.log")); }

    bool initdb()
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        setCommand(process, QStringLiteral("initdb"),
                   {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QLatin1String(superuser),
                    QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                    QStringLiteral("--locale=C"), QStringLiteral("--no-sync")});
        process.start();
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            m_error = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }

    bool allowLoopbackOnly()
    {
        QFile hba(QDir(dataDir()).filePath(QStringLiteral("pg_hba.conf")));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            hba.write("host all all 127.0.0.1/32 trust\n") < 0) {
            m_error = QStringLiteral("cannot write pg_hba.conf");
            return false;
        }
        return true;
    }

    bool startServer(int port)
    {
        m_port = port;
        m_server.setStandardOutputFile(logFile(), QIODevice::Append);
        m_server.setStandardErrorFile(logFile(), QIODevice::Append);
        QStringList arguments{
            QStringLiteral("-D"), dataDir(),        QStringLiteral("-p"), QString::number(port),
            QStringLiteral("-k"), m_scratch.path(), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1")};
        for (const QString& setting : m_serverSettings)
            arguments << QStringLiteral("-c") << setting;
        setCommand(m_server, QStringLiteral("postgres"), arguments);
        m_server.start();
        if (!m_server.waitForStarted()) {
            m_error = QStringLiteral("the server did not start: ") + m_server.errorString();
            return false;
        }
        QSqlDatabase admin = QSqlDatabase::contains(adminConnection())
                                 ? QSqlDatabase::database(adminConnection(), false)
                                 : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), adminConnection());
        admin.setHostName(QStringLiteral("127.0.0.1"));
        admin.setPort(port);
        admin.setUserName(QLatin1String(superuser));
        admin.setDatabaseName(QStringLiteral("postgres"));
        // Ready once it takes a connection, which it refuses while it starts up.
        for (int wait = 0; wait < 600; ++wait) {
            if (admin.open())
                return true;
            if (m_server.state() == QProcess::NotRunning || m_server.waitForFinished(100))
                break;
        }
        m_error = QStringLiteral("the server did not take connections: ") + admin.lastError().text() +
                  QStringLiteral("\n") + serverLog();
        stopServer();
        return false;
    }

    QString serverLog() const
    {
        QFile log(logFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

    // A fast shutdown: open connections are ended, as the end of a test run wants.
    void stopServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_server.processId()), SIGINT);
        if (!m_server.waitForFinished(30000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    QStringList m_serverSettings;
    std::optional<User> m_runAs;
    QString m_binDir;
    QTemporaryDir m_scratch;
    QProcess m_server;
    int m_port = 0;
    int m_databases = 0;
    bool m_running = false;
    QString m_error;
};
