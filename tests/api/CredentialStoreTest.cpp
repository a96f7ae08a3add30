#include "api/CredentialStore.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;

// The permission bits of `path` as the system keeps them.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777u;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    const CredentialStore store{dir.path() / "config" / "tavelund" / "credentials.xml"};
};

// Written into a folder made for it, read back in order, texts GBK inside and XML-safe outside;
// the file reads as a credential document.
TEST_F(CredentialStoreTest, WhatIsWrittenReadsBackAsACredentialDocument) {
    EXPECT_EQ(store.read().value(), std::vector<AppCredential>{});  // no file yet: none
    const std::vector<AppCredential> pairs = {
        {"12345678", "s&<\"'>"}, {gbk("键"), gbk("密")}, {"k3", ""}};
    ASSERT_TRUE(store.write(pairs));
    EXPECT_EQ(store.read().value(), pairs);
    EXPECT_EQ(CredentialList::read(testing::fileText(store.file())).value(), pairs);

    ASSERT_TRUE(store.write({pairs[0]}));
    EXPECT_EQ(store.read().value(), std::vector<AppCredential>{pairs[0]});
}

// Readable by its owner alone from the first write on, and a replaced file gets no wider, even
// where the umask would let everyone read and a wider file stood there before.
TEST_F(CredentialStoreTest, OnlyItsOwnerMayReadOrWriteTheFile) {
    const mode_t umaskBefore = umask(0);
    ASSERT_TRUE(store.write({{"k", "s"}}));
    EXPECT_EQ(modeOf(store.file()), 0600u);
    std::filesystem::permissions(store.file(), std::filesystem::perms::all);
    ASSERT_TRUE(store.write({{"k2", "s2"}}));
    umask(umaskBefore);
    EXPECT_EQ(modeOf(store.file()), 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(store.file().parent_path())) {
        EXPECT_EQ(entry.path(), store.file()) << "a temporary file was left";
    }
}

// A file that is there but cannot be read is not a missing one: reading says why, and a write
// does not replace the pairs it may hold.
TEST_F(CredentialStoreTest, AFileThatCannotBeReadIsToldAndKept) {
    std::filesystem::create_directories(store.file());  // a folder in its place stops root too
    EXPECT_FALSE(store.read());
    const Status written = store.write({{"k", "s"}});
    EXPECT_FALSE(written);
    EXPECT_TRUE(written.reason().starts_with(store.file().string())) << written.reason();
    EXPECT_TRUE(std::filesystem::is_directory(store.file()));

    std::filesystem::remove(store.file());
    ASSERT_TRUE(writeFileAtomically(store.file(), "not xml <"));
    EXPECT_FALSE(store.read());
}

TEST(MaskedKeyTest, ShowsAtMostTheLastFourCharactersOfALongerKey) {
    const std::pair<std::string, std::string> cases[] = {
        {"12345678", "****5678"},    {"23456789012", "****9012"}, {"1234", "****"}, {"", "****"},
        {gbk("键键键键键"), "****"},
    };
    for (const auto& [key, masked] : cases) {
        EXPECT_EQ(maskedKey(key), masked) << key;
    }
}

}  // namespace
}  // namespace tavelund
