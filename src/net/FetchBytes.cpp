/*
 * Downloads pictures over the web, singly or several together, and accepts a body only when it is
 * non-empty and came with a success status. Both ways share the same setup and the same judgement
 * of the outcome; they differ in whether a transfer runs alone or in a burst's group.
 */
#include "net/FetchBytes.h"

#include "net/Address.h"
#include "net/CurlTransfer.h"
#include "net/HttpAnswer.h"

namespace tavelund {
namespace {

std::unique_ptr<CurlTransfer> pictureTransfer(const Transfers& transfers,
                                              std::string_view address) {
    // A kept connection is allowed because this is a GET without a body, which may be sent twice.
    auto transfer =
        std::make_unique<CurlTransfer>(transfers, encodeAddress(address),
                                       CurlTransfer::Schemes::Web, CurlTransfer::Connection::Kept);
    transfer->setStallLimit(transfers.limits().pictureStall);
    return transfer;
}

Result<std::string> pictureOf(const CurlTransfer& transfer, Result<std::string> body) {
    // Checked before the status, since a transfer can fail after a 200 has arrived.
    if (!body) {
        return body;
    }
    // An error page is no picture, and neither is nothing.
    if (const long status = transfer.responseCode(); !isSuccessStatus(status)) {
        return Failure{"HTTP " + std::to_string(status)};
    }
    if (body->empty()) {
        return Failure{"the answer is empty"};
    }
    return body;
}

}  // namespace

Result<std::string> fetchBytes(const Transfers& transfers, std::string_view address,
                               const CancelToken* cancel) {
    const std::unique_ptr<CurlTransfer> transfer = pictureTransfer(transfers, address);
    return pictureOf(*transfer, transfer->perform(cancel));
}

FetchBurst::FetchBurst(const Transfers& transfers, const CancelToken* cancel)
    : transfers_(transfers), group_(transfers.connections(), cancel) {}

FetchBurst::~FetchBurst() = default;

std::size_t FetchBurst::begin(std::string_view address) {
    // Held by pointer because libcurl was given the transfer's address for its callbacks: it must
    // not move when the list grows.
    downloads_.push_back(pictureTransfer(transfers_, address));
    group_.begin(*downloads_.back());
    return downloads_.size() - 1;
}

Result<std::string> FetchBurst::end(std::size_t number) {
    // A number that begin never returned makes at() throw.
    CurlTransfer& transfer = *downloads_.at(number);
    return pictureOf(transfer, group_.end(transfer));
}

}  // namespace tavelund
