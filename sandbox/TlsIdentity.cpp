/*
 * Builds a small certificate authority in memory and issues server certificates from it as clients
 * ask for names. The constructor makes the keys, the self-signed authority and a default
 * certificate, then hooks chooseCertificate into the TLS context. During a handshake that callback
 * gets the certificate for the requested name from certificateFor, which makes it on first use and
 * keeps it. All server certificates share one key, so only the certificate differs between names.
 * A new object has new keys, so clients need its authorityPem again.
 */
#include "TlsIdentity.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <random>
#include <stdexcept>

namespace tavelund::sandbox {
namespace {

// 30 days, or 2592000 seconds, counted from the moment a certificate is made.
constexpr long kValidSeconds = 30L * 24 * 3600;

// Turns OpenSSL's null and status results into exceptions; `what` names the step that failed.
void require(bool done, const char* what) {
    if (!done) {
        throw std::runtime_error(std::string("TLS identity: ") + what);
    }
}

// The caller owns the key and must free it; the constructor hands it to a Key at once.
EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    require(key != nullptr, "no key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // OpenSSL works out "hash" from the subject's public key and "keyid" from the issuer's key
    // identifier, so both certificates must hold these before the extension is made.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate of `commonName` for `key`, issued by `issuer` (itself when null) and signed with
// `signingKey`. A random serial keeps certificates of two sandboxes apart.
X509* newCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer,
                     EVP_PKEY* signingKey) {
    // Frees the half-made certificate if a step throws; release() at the end passes ownership to
    // the caller.
    std::unique_ptr<X509, decltype(&X509_free)> made(X509_new(), &X509_free);
    X509* certificate = made.get();
    require(certificate != nullptr, "no certificate");
    // Versions count from 0, so 2 means X.509 v3, which extensions need.
    X509_set_version(certificate, 2);
    // Setting the lowest bit keeps the serial from being 0.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), std::random_device()() | 1u);
    // Starts an hour in the past, so a client whose clock is a little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValidSeconds);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // A self-signed certificate names itself as issuer, so the subject must be filled in before
    // this line.
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer != nullptr ? issuer : certificate;
    // Comes first because the authority's identifier made here is what "keyid" copies into each
    // certificate it issues.
    addExtension(certificate, signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, signer, NID_authority_key_identifier, "keyid");
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host against this list rather than the common name. Only "localhost"
        // also covers the address 127.0.0.1.
        addExtension(
            certificate, signer, NID_subject_alt_name,
            commonName == "localhost" ? "DNS:localhost,IP:127.0.0.1" : "DNS:" + commonName);
    }
    // Must stay last: the signature covers all fields and extensions, and a later change would
    // break it. Success returns the signature's length, hence > 0.
    require(X509_sign(certificate, signingKey, EVP_sha256()) > 0, "signing");
    return made.release();
}

}  // namespace

// Members are built in the order the class declares them: the authority's key has to exist before
// the authority is signed with it, and certificateFor in the body needs both.
TlsIdentity::TlsIdentity()
    : authorityKey_(newKey(), &EVP_PKEY_free),
      serverKey_(newKey(), &EVP_PKEY_free),
      authority_(newCertificate("Tavelund sandbox authority", authorityKey_.get(), nullptr,
                                authorityKey_.get()),
                 &X509_free),
      context_(boost::asio::ssl::context::tls_server) {
    SSL_CTX* context = context_.native_handle();
    // The certificate for clients that name no server; the callback picks one by name.
    require(SSL_CTX_use_certificate(context, certificateFor("")) == 1 &&
                SSL_CTX_use_PrivateKey(context, serverKey_.get()) == 1,
            "server certificate");
    // The context keeps a bare pointer to this object, which must therefore stay at its address
    // and outlive every handshake made with the context.
    SSL_CTX_set_cert_cb(context, &TlsIdentity::chooseCertificate, this);
}

std::string TlsIdentity::authorityPem() const {
    const std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
    require(memory && PEM_write_bio_X509(memory.get(), authority_.get()) == 1, "PEM");
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    const long size = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// OpenSSL calls this during a handshake; 1 lets it go on and 0 ends it. A client that sends no
// server name is treated as the empty name.
int TlsIdentity::chooseCertificate(SSL* ssl, void* self) {
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    auto& identity = *static_cast<TlsIdentity*>(self);
    // An exception must not travel through OpenSSL's C code, so a failure to make the certificate
    // becomes a 0.
    try {
        X509* certificate = identity.certificateFor(name != nullptr ? name : "");
        return SSL_use_certificate(ssl, certificate) == 1 &&
                       SSL_use_PrivateKey(ssl, identity.serverKey_.get()) == 1
                   ? 1
                   : 0;
    } catch (const std::runtime_error&) {
        return 0;  // the handshake fails
    }
}

// The map keeps ownership and never drops an entry, so the returned pointer lasts as long as this
// object. The names "" and "localhost" get separate entries, both issued for "localhost". If
// making one throws, nothing is stored and the next request tries again.
X509* TlsIdentity::certificateFor(const std::string& name) {
    auto found = certificates_.find(name);
    if (found == certificates_.end()) {
        found = certificates_
                    .emplace(name, Certificate(newCertificate(name.empty() ? "localhost" : name,
                                                              serverKey_.get(), authority_.get(),
                                                              authorityKey_.get()),
                                               &X509_free))
                    .first;
    }
    return found->second.get();
}

}  // namespace tavelund::sandbox
