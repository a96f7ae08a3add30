#pragma once
// The three collection modes of the page "采集", their texts, and the address box's placeholder
// rules. The desktop shows the texts; the crawler reads the current mode on every page.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace tavelund {

// None until the user first picks a mode.
enum class CollectionMode { None, SingleItem, List, Shop };

// What the desktop shows for a mode (GBK); all empty for None.
struct CollectionModeTexts {
    std::string mode;            // "单品", "列表", "店铺"
    std::string navigationItem;  // the navigation bar's item that selects it
    std::string caption;         // of "透明标签1"
    std::string placeholder;     // of "编辑框1"
    std::string description;     // of "透明标签14"
};

const CollectionModeTexts& collectionModeTexts(CollectionMode mode);

// Left mouse button pressed in the address box: a box holding exactly one of the three
// placeholders, whatever the current mode, is emptied; any other text stays.
std::string boxTextOnPress(std::string_view boxText);
// The box lost the focus: an empty box takes the current mode's placeholder (none without a mode).
std::string boxTextOnFocusLoss(std::string_view boxText, CollectionMode current);

// The current mode, shared with the crawler threads.
class CollectionModeState {
public:
    CollectionMode current() const { return mode_.load(); }

    // Sets the mode. When it differs from the current one, the box's text is to be replaced by
    // the new mode's placeholder, which is returned; choosing the current mode again gives
    // nothing and leaves the box alone.
    std::optional<std::string> selectCollectionMode(CollectionMode mode);

private:
    std::atomic<CollectionMode> mode_{CollectionMode::None};
};

}  // namespace tavelund
