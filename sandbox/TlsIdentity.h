#pragma once
// The sandbox's https identity, made at start: a certificate authority of its own, and for each
// host name a client asks for (the TLS server name) a certificate of that name signed by it, so
// every "*.localhost" site verifies against the authority and nothing else. A client without a
// server name gets the certificate of "localhost" and 127.0.0.1.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <boost/asio/ssl/context.hpp>
#include <map>
#include <memory>
#include <string>

namespace tavelund::sandbox {

class TlsIdentity {
public:
    // Throws std::runtime_error when OpenSSL cannot make the keys or certificates.
    TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    // The authority's certificate (PEM): the one file a client needs to trust the sandbox.
    std::string authorityPem() const;
    // The server side of TLS: the certificate is chosen by the name the client asks for.
    boost::asio::ssl::context& context() { return context_; }

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

    static int chooseCertificate(SSL* ssl, void* self);
    X509* certificateFor(const std::string& name);

    Key authorityKey_;
    Key serverKey_;
    Certificate authority_;
    std::map<std::string, Certificate> certificates_;  // by server name; "" without one
    boost::asio::ssl::context context_;
};

}  // namespace tavelund::sandbox
