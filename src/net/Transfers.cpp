/*
 * Creates and destroys the connection pool here, where ConnectionPool is a complete type.
 */
#include "net/Transfers.h"

#include "net/ConnectionPool.h"

namespace tavelund {

Transfers::Transfers(TransferLimits limits)
    : limits_(std::move(limits)), connections_(std::make_unique<ConnectionPool>()) {}

Transfers::~Transfers() = default;

}  // namespace tavelund
