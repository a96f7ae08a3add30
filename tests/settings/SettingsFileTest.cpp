/*
 * Checks which values come out of the SERVICE section and which folders hold settings, packages
 * and credentials. Each test builds its own tree in a temporary folder, so nothing carries over
 * between tests on disk. Whether the program's folder can be written is an argument of
 * programFolders, so the tests reach both outcomes without changing permissions. The user's
 * folders are found through environment variables, which ScopedVariable sets and puts back.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

// The program folder is never created, so there is no file to read. Loading still succeeds,
// because a missing file counts as one without keys.
TEST(ServiceSettingsTest, MissingKeysTakeTheirDefaults) {
    testing::TempDir dir;
    const std::filesystem::path program = dir.path() / "my program";
    IniFile ini(settingsFilePath(program));
    EXPECT_EQ(ini.path(), program / "options" / "options.ini");

    const ServiceSettings settings = loadServiceSettings(ini, program).value();
    EXPECT_EQ(settings.gatewayEndpoint, "https://eco.taobao.com/router/rest");
    // The default is the options folder as a file address: the space in "my program" becomes %20,
    // and the address ends in a slash so that names can be appended.
    EXPECT_EQ(settings.configBaseUrl,
              "file://" + dir.path().generic_string() + "/my%20program/options/");
    EXPECT_EQ(settings.marketplaceItemHost, "item.taobao.com");
    EXPECT_EQ(settings.mallItemHost, "detail.tmall.com");
    EXPECT_EQ(settings.siteHost, "");
    EXPECT_EQ(settings.caFile, "");
    EXPECT_TRUE(settings.connectTo.empty());
    EXPECT_EQ(settings.picturesAtOnce, 4);
}

// The five workers' pictures at once are the whole export's: a number past the most is the most.
TEST(ServiceSettingsTest, PicturesAtOnceStayBetweenOneAndTheMost) {
    testing::TempDir dir;
    std::filesystem::create_directories(optionsFolder(dir.path()));
    IniFile ini(settingsFilePath(dir.path()));
    // 0 is raised to 1 and 1000 is lowered to the most, while 1 and 6 lie inside the range and
    // come back unchanged.
    const std::pair<const char*, int> cases[] = {
        {"0", 1}, {"1", 1}, {"6", 6}, {"1000", kMostPicturesAtOnce}};
    for (const auto& [written, read] : cases) {
        ASSERT_TRUE(ini.write("SERVICE", "pictures_at_once", written));
        EXPECT_EQ(loadServiceSettings(ini, dir.path()).value().picturesAtOnce, read) << written;
    }
}

TEST(ServiceSettingsTest, KeysOfTheServiceSectionReplaceTheDefaults) {
    testing::TempDir dir;
    std::filesystem::create_directories(optionsFolder(dir.path()));
    IniFile ini(settingsFilePath(dir.path()));
    ASSERT_TRUE(ini.write("SERVICE", "gateway", "http://gw.localhost:8080/router/rest"));
    ASSERT_TRUE(ini.write("SERVICE", "config", "http://cfg.localhost:8080/zandle_api/"));
    ASSERT_TRUE(ini.write("SERVICE", "item_host", "shop.localhost:8080"));
    ASSERT_TRUE(ini.write("SERVICE", "mall_host", "mall.localhost:8080"));
    ASSERT_TRUE(ini.write("SERVICE", "site", "site.localhost:8080"));
    // Written as GBK bytes but expected below as a UTF-8 path: the load has to convert, or the
    // folder name would not match the one on disk.
    ASSERT_TRUE(ini.write("SERVICE", "ca_file", testing::gbk("/etc/证书/ca.pem")));
    // The list is split at commas, blanks around an entry are dropped, and the nothing after the
    // last comma is no entry, so two remain. The empty port in "::" is kept as written.
    ASSERT_TRUE(ini.write("SERVICE", "connect_to",
                          " img.alicdn.com::127.0.0.1:8080,gd1.alicdn.com:443:127.0.0.1:8443 ,"));

    const ServiceSettings settings = loadServiceSettings(ini, dir.path()).value();
    EXPECT_EQ(settings.gatewayEndpoint, "http://gw.localhost:8080/router/rest");
    EXPECT_EQ(settings.configBaseUrl, "http://cfg.localhost:8080/zandle_api/");
    EXPECT_EQ(settings.marketplaceItemHost, "shop.localhost:8080");
    EXPECT_EQ(settings.mallItemHost, "mall.localhost:8080");
    EXPECT_EQ(settings.siteHost, "site.localhost:8080");
    EXPECT_EQ(settings.caFile, std::filesystem::path("/etc/证书/ca.pem"));
    EXPECT_EQ(settings.connectTo, (std::vector<std::string>{"img.alicdn.com::127.0.0.1:8080",
                                                            "gd1.alicdn.com:443:127.0.0.1:8443"}));
}

TEST(ServiceSettingsTest, FolderAddressesEncodeWhatAnAddressCannotCarry) {
    // The "." step is resolved away first. 淘 is encoded byte by byte from its UTF-8 form (E6 B7
    // 98), and "#" and "%" must be encoded too, since a bare one would start a fragment or an
    // escape.
    EXPECT_EQ(folderUrl("/opt/淘 #%/./x"), "file:///opt/%E6%B7%98%20%23%25/x/");
    // A slash already at the end is not doubled.
    EXPECT_EQ(folderUrl("/opt/app/"), "file:///opt/app/");
}

TEST(ProgramFoldersTest, BesideAProgramWhoseFolderCanBeWritten) {
    testing::TempDir dir;
    EXPECT_TRUE(keepsFilesBesideProgram(dir.path()));
    // The second argument names the user's configuration and documents folders, which are not used
    // when files stay beside the program.
    const ProgramFolders folders = programFolders(dir.path(), {dir.path() / "c", dir.path() / "d"},
                                                  keepsFilesBesideProgram(dir.path()));
    EXPECT_EQ(folders.programDir, dir.path());
    EXPECT_EQ(folders.settingsFile, dir.path() / "options" / "options.ini");
    EXPECT_EQ(folders.packageFolder, dir.path());
    EXPECT_EQ(folders.credentialFile, dir.path() / "options" / "credentials.xml");
    // Offering the user's folders must not create them when they are not chosen.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "c"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "d"));

    // A program folder under a file stands for one that cannot be written, even for root.
    ASSERT_TRUE(writeFileAtomically(dir.path() / "file", "x"));
    EXPECT_FALSE(keepsFilesBesideProgram(dir.path() / "file" / "bin"));
}

// Installed where the user may not write: the settings live in the user's configuration folder,
// starting from the file beside the program, and packages go to the documents folder.
TEST(ProgramFoldersTest, InTheUsersFoldersWhenTheProgramsFolderCannotBeWritten) {
    testing::TempDir dir;
    const std::filesystem::path program = dir.path() / "usr" / "lib" / "tavelund";
    const UserFolders user{dir.path() / "home" / ".config", dir.path() / "home" / "文档"};
    std::filesystem::create_directories(optionsFolder(program));
    ASSERT_TRUE(
        writeFileAtomically(settingsFilePath(program), "[SERVICE]\r\nsite=s.localhost\r\n"));

    // The temporary folder can in fact be written; passing false alone selects the user's folders.
    const ProgramFolders folders = programFolders(program, user, false);
    EXPECT_EQ(folders.programDir, program);
    EXPECT_EQ(folders.settingsFile, user.configuration / "tavelund" / "options.ini");
    EXPECT_EQ(folders.packageFolder, user.documents / "Tavelund");
    EXPECT_EQ(folders.credentialFile, user.configuration / "tavelund" / "credentials.xml");
    // The package folder is made by the call itself, so an export can write there at once.
    EXPECT_TRUE(std::filesystem::is_directory(folders.packageFolder));
    // The value can only have come from the file beside the program, which was copied to the new
    // place.
    EXPECT_EQ(IniFile(folders.settingsFile).read("SERVICE", "site").value(), "s.localhost");

    // The user's own file, once there, stays as the user left it.
    ASSERT_TRUE(IniFile(folders.settingsFile).write("SERVICE", "site", "mine.localhost"));
    // A second start runs the same choice again, and copying again would undo the user's edit.
    EXPECT_EQ(
        IniFile(programFolders(program, user, false).settingsFile).read("SERVICE", "site").value(),
        "mine.localhost");
    // The edit went to the user's copy; the file beside the program still holds the starting
    // value.
    EXPECT_EQ(IniFile(settingsFilePath(program)).read("SERVICE", "site").value(), "s.localhost");
}

TEST(ProgramFoldersTest, TheStartingValuesAreReadInPlaceWhenTheyCannotBeCopied) {
    testing::TempDir dir;
    const std::filesystem::path program = dir.path() / "program";
    std::filesystem::create_directories(optionsFolder(program));
    ASSERT_TRUE(writeFileAtomically(settingsFilePath(program), "[SAVE]\r\ntype=4\r\n"));
    ASSERT_TRUE(writeFileAtomically(dir.path() / "file", "x"));
    // Both folders lie under a regular file, so no folder can be created there and the copy must
    // fail.
    const UserFolders nowhere{dir.path() / "file" / "config", dir.path() / "file" / "documents"};
    EXPECT_EQ(programFolders(program, nowhere, false).settingsFile, settingsFilePath(program));
    // The credentials stay the user's: never beside a program they may not write.
    EXPECT_EQ(programFolders(program, nowhere, false).credentialFile,
              nowhere.configuration / "tavelund" / "credentials.xml");
}

// A variable of the environment set for one test.
class ScopedVariable {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may stop being
    // valid once the variable changes. The name is kept as a pointer only, so it must outlive the
    // object, as the literals used here do.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left as an empty string, which
    // programs can tell apart.
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty when the variable was not set at all; an old value of "" is still a value.
    std::optional<std::string> old_;
};

TEST(UserFoldersTest, FollowTheXdgVariablesAndTheUsersDocumentsFolder) {
    testing::TempDir dir;
    const std::filesystem::path home = dir.path() / "home";
    ScopedVariable homeVariable("HOME", home.string());
    {
        // Relative paths in the XDG variables are ignored, so the folders fall back to those under
        // HOME. No user-dirs.dirs exists there, hence the plain "Documents".
        ScopedVariable config("XDG_CONFIG_HOME", "relative/is/ignored");
        ScopedVariable data("XDG_DATA_HOME", "relative/too");
        EXPECT_EQ(userFolders().configuration, home / ".config");
        EXPECT_EQ(userFolders().documents, home / "Documents");
        EXPECT_EQ(userDataFolder(), home / ".local" / "share");
    }
    {
        // An absolute path is taken as it stands, even though this folder does not exist.
        ScopedVariable data("XDG_DATA_HOME", (dir.path() / "data").string());
        EXPECT_EQ(userDataFolder(), dir.path() / "data");
    }
    ScopedVariable config("XDG_CONFIG_HOME", (dir.path() / "cfg").string());
    std::filesystem::create_directories(dir.path() / "cfg");
    // The file is looked for in the configuration folder just set. The comment and the desktop
    // line are passed over, and $HOME is replaced by the value set above.
    ASSERT_TRUE(writeFileAtomically(dir.path() / "cfg" / "user-dirs.dirs",
                                    "# written by xdg-user-dirs-update\n"
                                    "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                                    "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"));
    EXPECT_EQ(userFolders().configuration, dir.path() / "cfg");
    EXPECT_EQ(userFolders().documents, home / "文档");

    // The file is read anew by each call, so the rewritten line counts at once. A path without
    // $HOME is taken unchanged.
    ASSERT_TRUE(writeFileAtomically(dir.path() / "cfg" / "user-dirs.dirs",
                                    "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"));
    EXPECT_EQ(userFolders().documents, std::filesystem::path("/srv/docs"));
}

}  // namespace
}  // namespace tavelund
