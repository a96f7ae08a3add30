#pragma once
// The time bounds of the downloads whose callers give none: HttpEngine::fetch with no time-out of
// its own (the gateway answers, shop pages) and fetchBytes (pictures). Process-wide; a transfer
// reads them when it starts. The program keeps the defaults; tests shorten them to meet a server
// that never answers without waiting a minute and a half for it.

#include <chrono>

namespace tavelund {

inline constexpr std::chrono::milliseconds kDefaultHttpEngineTimeout = std::chrono::seconds(90);
inline constexpr std::chrono::milliseconds kDefaultFetchBytesTimeout = std::chrono::seconds(30);

std::chrono::milliseconds httpEngineTimeout();
void setHttpEngineTimeout(std::chrono::milliseconds timeout);

std::chrono::milliseconds fetchBytesTimeout();
void setFetchBytesTimeout(std::chrono::milliseconds timeout);

}  // namespace tavelund
