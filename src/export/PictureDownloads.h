#pragma once
// An item's pictures downloaded side by side. Each picture depends only on the gateway's answer,
// so up to K of an item's pictures are on their way at once, all begun and driven on the
// worker's own thread through one of the job's kept connection handles (FetchBurst): no thread
// hands a picture over, and the whole job has at most five workers' K on their way. The stage
// still takes them one by one in their order: its log lines, names and entries are those of one
// download after another, and no more than K downloads of an item are on their way, or held, at
// a time (one the stage makes itself at a picture's turn included).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/ItemStages.h"
#include "net/FetchBytes.h"
#include "text/Result.h"

namespace tavelund {

// One item's pictures, taken in order. Without a burst, or at one picture at a time, a picture
// is downloaded as it is taken, exactly as before.
class PicturesAhead {
public:
    // How often a picture is asked for: once more when the first download fails (not after a
    // stop, and after the pause point between the two), or once, when the stage's own failure
    // rule decides what follows.
    enum class Tries { Twice, Once };

    PicturesAhead(const WorkerContext& context, std::vector<std::string> addresses, Tries tries);

    // The bytes of picture `index` (in the order of the addresses), or why there are none; each
    // index is taken once, in order, and an index may be passed over. The download that takes
    // the place of a picture taken begins at the next take, so that one the stage makes in
    // between keeps within the bound. Downloads not taken end with the object, their
    // connections closed.
    Result<std::string> take(std::size_t index);

private:
    void begin(std::size_t index);
    bool tryAgain(const Result<std::string>& bytes) const;

    const WorkerContext& context_;
    const std::vector<std::string> addresses_;
    const Tries tries_;
    std::unique_ptr<FetchBurst> burst_;
    std::vector<std::optional<std::size_t>> begun_;  // each address's download in the burst
    std::size_t started_ = 0;
    std::size_t freed_ = 0;  // places of pictures taken, for downloads not yet begun
};

}  // namespace tavelund
