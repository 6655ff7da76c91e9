/*
 * Makes a throwaway certificate authority and server certificates with OpenSSL so tests can speak
 * https to a local FakeWeb. TestAuthority creates an EC P-256 key and a self-signed CA certificate
 * when it is built. serverIdentity mints a fresh key and a leaf certificate signed by that CA,
 * both returned as PEM. serverTlsContext parses that PEM back into an SSL_CTX. HttpsFakeWeb builds
 * the pieces in member order: temporary directory, authority, CA file written into that directory,
 * then a FakeWeb given a server identity. Each OpenSSL check goes through require, so a failing
 * step throws std::runtime_error instead of going on with a half-built object.
 */
#include "fakeweb/TlsFixture.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace {

using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using Certificate = std::unique_ptr<X509, void (*)(X509*)>;

// Turns a failed OpenSSL step into an exception whose message names the step, e.g. "TestAuthority:
// cannot make a key".
void require(bool done, const char* step)
{
    if (!done)
        throw std::runtime_error(std::string("TestAuthority: cannot ") + step);
}

Key newKey()
{
    // The null library context and null property query leave the choice to OpenSSL's defaults; the
    // unique_ptr owns the key and frees it with EVP_PKEY_free.
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
    require(key != nullptr, "make a key");
    return key;
}

void addExtension(X509* certificate, X509V3_CTX& context, int nid, const char* value)
{
    // The context supplies what values like "hash" and "keyid:always" need (subject and issuer).
    // X509_add_ext appends a copy at the end (-1), which is why the local extension is freed
    // afterwards.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "add an extension");
    X509_EXTENSION_free(extension);
}

// A certificate of the key, signed by the issuer (itself when none is given), valid from an hour ago for a month.
Certificate newCertificate(EVP_PKEY* key, const QByteArray& commonName, X509* issuer, EVP_PKEY* issuerKey)
{
    // Process-wide and atomic, so every certificate made in this run gets its own serial, starting
    // at 1, across all authorities and threads.
    static std::atomic<long> serial{1};
    Certificate certificate(X509_new(), X509_free);
    X509* made = certificate.get();
    // Version 2 is X.509 v3, which extensions need. Validity runs from an hour before now, so the
    // certificate is valid at once, for 30L * 24 * 3600 = 2,592,000 seconds, which is 30 days.
    require(made != nullptr && X509_set_version(made, 2) == 1 &&
                ASN1_INTEGER_set(X509_get_serialNumber(made), serial++) == 1 &&
                X509_gmtime_adj(X509_getm_notBefore(made), -3600) != nullptr &&
                X509_gmtime_adj(X509_getm_notAfter(made), 30L * 24 * 3600) != nullptr &&
                X509_set_pubkey(made, key) == 1,
            "fill a certificate");
    X509_NAME* subject = X509_get_subject_name(made);
    require(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(commonName.constData()), -1, -1, 0) == 1,
            "name a certificate");
    // A leaf names the CA's subject as its issuer; the root names its own subject, which is what
    // makes it self-issued.
    require(X509_set_issuer_name(made, issuer ? X509_get_subject_name(issuer) : subject) == 1, "name the issuer");

    X509V3_CTX context;
    // The issuer slot holds the CA for a leaf and the certificate itself for the root, so
    // "keyid:always" below finds the CA's subject key identifier.
    X509V3_set_ctx(&context, issuer ? issuer : made, made, nullptr, nullptr, 0);
    addExtension(made, context, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(made, context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(made, context, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(made, context, NID_ext_key_usage, "serverAuth");
        addExtension(made, context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(made, context, NID_authority_key_identifier, "keyid:always");
    } else {
        addExtension(made, context, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(made, context, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signed with the issuer's key when there is one, else with its own key (self-signed);
    // X509_sign returns the signature size, so success is > 0.
    require(X509_sign(made, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign a certificate");
    return certificate;
}

// Runs the given PEM writer into a memory BIO and copies out what it wrote. The writer must return
// 1 on success, as the PEM_write_bio_* calls do. BIO_CTRL_INFO on a memory BIO points data at its
// buffer and returns the length, so the copy is taken before the BIO is freed.
template <typename Write> QByteArray pem(Write write)
{
    const std::unique_ptr<BIO, void (*)(BIO*)> out(BIO_new(BIO_s_mem()), BIO_free_all);
    require(out != nullptr && write(out.get()) == 1, "write PEM");
    char* data = nullptr;
    const long size = BIO_ctrl(out.get(), BIO_CTRL_INFO, 0, &data);
    return QByteArray(data, size);
}

template <typename Value> using OpenSslPointer = std::unique_ptr<Value, void (*)(Value*)>;

// A read-only BIO over the array's own bytes, not a copy, so the array must outlive it; each
// caller passes the BIO within the same full expression as the PEM read.
OpenSslPointer<BIO> pemReader(const QByteArray& pem)
{
    return {BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), BIO_free_all};
}

} // namespace

// The certificate and key are parsed from PEM, then loaded into a new server context. Any step
// failing (bad PEM, or a key not matching the certificate) gives the same error. The context takes
// its own references, so the local certificate and key can be freed on return.
std::shared_ptr<SSL_CTX> serverTlsContext(const ServerIdentity& identity)
{
    const std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    const OpenSslPointer<X509> certificate(
        PEM_read_bio_X509(pemReader(identity.certificatePem).get(), nullptr, nullptr, nullptr), X509_free);
    const OpenSslPointer<EVP_PKEY> key(
        PEM_read_bio_PrivateKey(pemReader(identity.privateKeyPem).get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!context || !certificate || !key || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1)
        throw std::runtime_error("FakeWeb: cannot set up TLS with the certificate given");
    return context;
}

// m_key is declared before m_certificate, so the key exists when the self-signed certificate is
// made from it.
TestAuthority::TestAuthority(const QByteArray& name)
    : m_key(newKey())
    , m_certificate(newCertificate(m_key.get(), name, nullptr, nullptr))
{}

TestAuthority::~TestAuthority() = default;

QByteArray TestAuthority::certificatePem() const
{
    return pem([this](BIO* out) { return PEM_write_bio_X509(out, m_certificate.get()); });
}

ServerIdentity TestAuthority::serverIdentity() const
{
    const Key key = newKey();
    const Certificate certificate = newCertificate(key.get(), "127.0.0.1", m_certificate.get(), m_key.get());
    return {pem([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); }), pem([&](BIO* out) {
                return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
}

// Opening WriteOnly truncates, so an existing ca.pem in the directory is replaced.
QString TestAuthority::writeCaFile(const QString& directory) const
{
    const QString path = QDir(directory).filePath(QStringLiteral("ca.pem"));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(certificatePem()) >= 0, "write the CA file");
    return path;
}

// Members are built in their declared order: the temporary directory exists before the CA file is
// written into it, and the authority exists before both the file and the server identity.
HttpsFakeWeb::HttpsFakeWeb()
    : m_authority("Vestrel test authority")
    , m_caFile(m_authority.writeCaFile(m_directory.path()))
    , m_web(std::make_unique<FakeWeb>(m_authority.serverIdentity()))
{}
