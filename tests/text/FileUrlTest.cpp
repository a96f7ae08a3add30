/*
 * Compares file addresses made from absolute and relative paths with the expected text.
 */
#include "text/FileUrl.h"

#include <gtest/gtest.h>

namespace tavelund {
namespace {

TEST(FileUrlTest, AbsolutePathsBecomeAsciiFileAddresses) {
    // "/./" disappears, "a,b/.." cancels out, and the space, "#" and "%" are escaped as %20, %23
    // and %25.
    EXPECT_EQ(fileUrl("/opt/淘 宝/./a,b/../x#1%.jpg"),
              "file:///opt/%E6%B7%98%20%E5%AE%9D/x%231%25.jpg");
    EXPECT_EQ(fileUrl("/opt/app/"), "file:///opt/app/");
}

TEST(FileUrlTest, RelativePathsStartFromTheCurrentFolder) {
    const std::string current = fileUrl(std::filesystem::current_path());
    EXPECT_EQ(fileUrl("pictures/a.jpg"), current + "/pictures/a.jpg");
}

}  // namespace
}  // namespace tavelund
