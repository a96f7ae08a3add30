#include "cli/CommandLine.h"

namespace tavelund::cli {

std::optional<Switches> parseSwitches(const std::vector<std::string>& arguments,
                                      const std::set<std::string>& required,
                                      const std::set<std::string>& optional, std::string& error) {
    Switches switches;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& argument = arguments[i];
        const std::string name = argument.starts_with("--") ? argument.substr(2) : std::string();
        if (!required.contains(name) && !optional.contains(name)) {
            error = "unknown argument: " + argument;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = "no value for " + argument;
            return std::nullopt;
        }
        if (!switches.emplace(name, arguments[i + 1]).second) {
            error = argument + " given twice";
            return std::nullopt;
        }
    }
    for (const std::string& name : required) {
        if (!switches.contains(name)) {
            error = "missing --" + name;
            return std::nullopt;
        }
    }
    return switches;
}

}  // namespace tavelund::cli
