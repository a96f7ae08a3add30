// Replays a corpus through a fuzz target's entry without libFuzzer, so the ordinary test run
// feeds every seed and every input that once showed a fault to the code under test.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "FuzzCheck.h"
#include "text/FileWriting.h"

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given = argv[i];
        if (std::filesystem::is_directory(given)) {
            for (const auto& entry : std::filesystem::directory_iterator(given)) {
                inputs.push_back(entry.path());
            }
        } else {
            inputs.push_back(given);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::cerr << "no input to replay\n";
        return 1;
    }
    for (const auto& input : inputs) {
        const tavelund::Result<std::string> read = tavelund::readWholeFile(input);
        if (!read) {
            std::cerr << "cannot read " << input << ": " << read.reason() << "\n";
            return 1;
        }
        const std::string& bytes = *read;
        std::cout << "replaying " << input.filename().string() << std::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << inputs.size() << " inputs replayed\n";
    return 0;
}
