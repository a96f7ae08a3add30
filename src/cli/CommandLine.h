#pragma once
// The switches of a tavelund-cli command: "--name value" pairs, each name at most once.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavelund::cli {

using Switches = std::map<std::string, std::string>;

// The values by name (without "--"). Nothing, with the reason in `error`, when an argument is
// not a known switch, a switch has no value or comes twice, or a required one is missing.
std::optional<Switches> parseSwitches(const std::vector<std::string>& arguments,
                                      const std::set<std::string>& required,
                                      const std::set<std::string>& optional, std::string& error);

}  // namespace tavelund::cli
