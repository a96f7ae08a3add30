#include "net/FetchBytes.h"

#include <gtest/gtest.h>

#include "sandbox/Pictures.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

class FetchBytesTest : public testing::SandboxSuite {
protected:
    const Transfers transfers;
};

TEST_F(FetchBytesTest, PicturesComeBackUnchangedFromAPlainRequest) {
    const std::pair<const char*, std::string_view> pictures[] = {
        {"/picture.jpg", sandbox::jpegPicture()},
        {"/picture.png", sandbox::pngPicture()},
        {"/picture.gif", sandbox::gifPicture()},
    };
    for (const auto& [path, bytes] : pictures) {
        SCOPED_TRACE(path);
        sandbox().clearLog();
        EXPECT_EQ(fetchBytes(transfers, url("static", path)).valueOr({}), bytes);
        const testing::LoggedRequest request = onlyRequest();
        EXPECT_EQ(request.method + " " + request.target, std::string("GET ") + path);
        EXPECT_EQ(request.headerNames(), std::vector<std::string>{"Host"});
    }
}

TEST_F(FetchBytesTest, TheAddressIsEncodedAndRedirectsAreFollowed) {
    EXPECT_EQ(
        fetchBytes(transfers, url("static", "/redirect?to=/picture.png&n=a b%41")).valueOr({}),
        sandbox::pngPicture());
    const std::vector<testing::LoggedRequest> requests = sandbox().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/redirect?to=/picture.png&n=a%20b%41");
    EXPECT_EQ(requests[1].target, "/picture.png");
}

}  // namespace
}  // namespace tavelund
