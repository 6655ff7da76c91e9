#pragma once

#include "fakeweb/FakeWeb.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct evp_pkey_st;
struct ssl_ctx_st;
struct x509_st;

// A TLS server context speaking with this certificate and key. Throws std::runtime_error when they do not fit.
std::shared_ptr<ssl_ctx_st> serverTlsContext(const ServerIdentity& identity);

// A certificate authority made at test time with OpenSSL, in memory: a key of its own and a self-signed certificate.
class TestAuthority final {
public:
    explicit TestAuthority(const QByteArray& name);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    QByteArray certificatePem() const;
    // A server certificate for 127.0.0.1 and localhost signed by this authority, with its new key.
    ServerIdentity serverIdentity() const;
    // Writes the authority's certificate as a PEM file into the directory (for http/caFile); the file's path.
    QString writeCaFile(const QString& directory) const;

private:
    std::unique_ptr<evp_pkey_st, void (*)(evp_pkey_st*)> m_key;
    std::unique_ptr<x509_st, void (*)(x509_st*)> m_certificate;
};

// A FakeWeb that serves https with a certificate of an authority of its own, and that authority as a CA file in a
// directory of its own: `HttpsFakeWeb https; settings.caFile = https.caFile(); https.web().serve(...)`.
class HttpsFakeWeb final {
public:
    HttpsFakeWeb();

    FakeWeb& web() { return *m_web; }
    QString caFile() const { return m_caFile; }
    const TestAuthority& authority() const { return m_authority; }

private:
    QTemporaryDir m_directory;
    TestAuthority m_authority;
    QString m_caFile;
    std::unique_ptr<FakeWeb> m_web;
};
