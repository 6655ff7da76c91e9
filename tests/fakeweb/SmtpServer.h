#pragma once

#include "fakeweb/FakeWeb.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

class LoopbackServer;
struct ssl_ctx_st;

// One mail as the SMTP fixture received it.
struct ReceivedMail {
    QByteArray user;     // of AUTH PLAIN
    QByteArray password; // of AUTH PLAIN
    QByteArray from;     // the address of MAIL FROM, without its angle brackets
    QByteArrayList recipients;
    QByteArray data; // what came after DATA, dots unstuffed, up to the line with the single dot
    bool overTls = false;
};

// An SMTP server on 127.0.0.1 for the mail tests: it takes every mail it is given, over TLS as the security asks.
class SmtpServer final {
public:
    enum class Security {
        StartTls,   // offers STARTTLS, then speaks TLS with the certificate given
        NoStartTls, // plain text only: a client that requires TLS must give up before it logs in
        ImplicitTls // TLS from the first byte (smtps)
    };

    // Throws std::runtime_error when no port can be had or the identity does not fit.
    SmtpServer(Security security, const ServerIdentity& identity);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    // "smtp://127.0.0.1:<port>", or "smtps://..." for implicit TLS.
    QString url() const;
    QList<ReceivedMail> mails() const;
    // The command lines received, in order (an AUTH's answer lines among them as "AUTH-DATA").
    QByteArrayList commands() const;

private:
    void converse(int socket);

    Security m_security;
    std::shared_ptr<ssl_ctx_st> m_tls;
    mutable std::mutex m_mutex;
    QList<ReceivedMail> m_mails;
    QByteArrayList m_commands;
    std::unique_ptr<LoopbackServer> m_server; // last: it stops first, before what its sessions write to
};
