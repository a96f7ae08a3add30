#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tavelund {
namespace {

TEST(ServiceSettingsTest, MissingKeysTakeTheirDefaults) {
    testing::TempDir dir;
    const std::filesystem::path program = dir.path() / "my program";
    IniFile ini(settingsFilePath(program));
    EXPECT_EQ(ini.path(), program / "options" / "options.ini");

    const ServiceSettings settings = loadServiceSettings(ini, program);
    EXPECT_EQ(settings.gatewayEndpoint, "https://eco.taobao.com/router/rest");
    EXPECT_EQ(settings.configBaseUrl,
              "file://" + dir.path().generic_string() + "/my%20program/options/");
    EXPECT_EQ(settings.marketplaceItemHost, "item.taobao.com");
    EXPECT_EQ(settings.mallItemHost, "detail.tmall.com");
    EXPECT_EQ(settings.siteHost, "");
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

    const ServiceSettings settings = loadServiceSettings(ini, dir.path());
    EXPECT_EQ(settings.gatewayEndpoint, "http://gw.localhost:8080/router/rest");
    EXPECT_EQ(settings.configBaseUrl, "http://cfg.localhost:8080/zandle_api/");
    EXPECT_EQ(settings.marketplaceItemHost, "shop.localhost:8080");
    EXPECT_EQ(settings.mallItemHost, "mall.localhost:8080");
    EXPECT_EQ(settings.siteHost, "site.localhost:8080");
}

TEST(ServiceSettingsTest, FolderAddressesEncodeWhatAnAddressCannotCarry) {
    EXPECT_EQ(folderUrl("/opt/淘 #%/./x"), "file:///opt/%E6%B7%98%20%23%25/x/");
    EXPECT_EQ(folderUrl("/opt/app/"), "file:///opt/app/");
}

}  // namespace
}  // namespace tavelund
