/*
 * Checks how a SettingsStore carries settings between the options file, the page of controls and
 * the options of an export. The store also holds values of its own, such as the image failure mode
 * and the package version; these change on a load or a completed save, not when the page is
 * edited. exportOptions joins the page it is given with those held values. Texts in the file and
 * on the page are GBK, so the UTF-8 literals here pass through gbk() first. The last two tests
 * check the import folder and the rule values directly on ExportOptions, without a file.
 */
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. The options
// folder is missing too until writeFile or a save creates it.
class SettingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir.path() / "options" / "options.ini"; }

    // A settings file holding these lines of one section, as a user's older file would.
    void writeFile(const std::string& utf8Text) {
        std::filesystem::create_directories(file().parent_path());
        ASSERT_TRUE(writeFileAtomically(file(), gbk(utf8Text)));
    }

    // The raw bytes, so expected texts must be GBK and, where a save wrote the lines, end them in
    // \r\n.
    std::string contents() const {
        const std::string bytes = testing::fileText(file());
        return bytes;
    }

    testing::TempDir dir;
};

// A page on which every control differs from what a load without a file gives.
SettingsPage editedPage() {
    SettingsPage page;
    page.downloadDescriptionImages = true;
    page.taobaoImagesOnly = true;
    page.adjustPrice = true;
    page.unifyStock = true;
    page.imageFailureChoice = ImageFailureChoice::Delete;
    page.pricePercent = "120";
    page.priceDecimals = "2";
    // Full-width digits, which count as a usable number and must come back from the file as typed,
    // not turned into "50".
    page.stockValue = gbk("５０");
    // The "=" in "c=1" must survive as part of a value, since a line of the file is split at an
    // "=" as well. The empty second half stands for deleting the text.
    page.replacements = {{{gbk("甲"), gbk("子")}, {gbk("乙"), gbk("丑")}, {"c=1", ""}}};
    page.version4Selected = true;
    page.importFolder = gbk("D:\\宝贝包\\csv1797342972");
    return page;
}

TEST_F(SettingsStoreTest, LoadWithoutAFileGivesTheDefaults) {
    SettingsStore store(file());
    // Before the first load or save the store holds no mode and version 0, which tells "nothing
    // read yet" from the default 5 below.
    EXPECT_EQ(store.exportOptions({}).imageFailureMode, ImageFailureMode::None);
    EXPECT_EQ(store.exportOptions({}).packageVersion, 0);

    // Starting from an edited page shows that the load resets each control instead of leaving what
    // it found.
    SettingsPage page = editedPage();
    ASSERT_TRUE(store.load(page));

    // The defaults of a load are not those of a new SettingsPage: the three number boxes become
    // empty, the failure choice is set, and the Taobao box is disabled because the download box is
    // not ticked.
    SettingsPage expected;
    expected.taobaoImagesOnlyEnabled = false;
    expected.imageFailureChoice = ImageFailureChoice::RetryThenDelete;
    expected.pricePercent = "";
    expected.priceDecimals = "";
    expected.stockValue = "";
    EXPECT_EQ(page, expected);
    EXPECT_EQ(store.exportOptions({}).imageFailureMode, ImageFailureMode::RetryThenDelete);
    EXPECT_EQ(store.exportOptions({}).packageVersion, 5);
    // Loading only reads; the file first appears with a save.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsStoreTest, OnlyTrueTicksACheckBoxAndTheDownloadBoxEnablesTheTaobaoBox) {
    // Only the exact word 真 ticks a box, so "1" and "true" leave theirs clear. The Taobao box
    // keeps its own tick while disabled, so the tick is not lost when downloading is off.
    writeFile("[DL_PIC]\ndownload=1\ntaobao_only=真\n[PR_INFO]\np_type=真\nn_type=true\n");
    SettingsStore store(file());
    SettingsPage page;
    ASSERT_TRUE(store.load(page));
    EXPECT_FALSE(page.downloadDescriptionImages);
    EXPECT_TRUE(page.taobaoImagesOnly);
    EXPECT_FALSE(page.taobaoImagesOnlyEnabled);
    EXPECT_TRUE(page.adjustPrice);
    EXPECT_FALSE(page.unifyStock);

    // Same store and page again: ticking the download box enables the Taobao box.
    writeFile("[DL_PIC]\ndownload=真\n");
    ASSERT_TRUE(store.load(page));
    EXPECT_TRUE(page.downloadDescriptionImages);
    EXPECT_TRUE(page.taobaoImagesOnlyEnabled);
}

TEST_F(SettingsStoreTest, FallValueSetsTheComboBoxAndTheHeldMode) {
    struct Case {
        const char* fall;
        ImageFailureChoice choice;
        ImageFailureMode mode;
    };
    // A missing value acts like 3. The unknown 7 gives None only because page and store are new
    // here and have nothing else to keep.
    for (const Case& c :
         {Case{"", ImageFailureChoice::RetryThenDelete, ImageFailureMode::RetryThenDelete},
          Case{"1", ImageFailureChoice::Keep, ImageFailureMode::Keep},
          Case{"2", ImageFailureChoice::Delete, ImageFailureMode::Delete},
          Case{"3", ImageFailureChoice::RetryThenDelete, ImageFailureMode::RetryThenDelete},
          Case{"7", ImageFailureChoice::None, ImageFailureMode::None}}) {
        // Names the value in each failure message, as the checks in the loop look alike.
        SCOPED_TRACE(c.fall);
        writeFile(std::string("[DL_PIC]\nfall=") + c.fall + "\n");
        SettingsStore store(file());
        SettingsPage page;
        ASSERT_TRUE(store.load(page));
        EXPECT_EQ(page.imageFailureChoice, c.choice);
        EXPECT_EQ(store.exportOptions({}).imageFailureMode, c.mode);
    }
}

TEST_F(SettingsStoreTest, AnUnknownFallValueKeepsWhatTheComboBoxAndModeHeld) {
    SettingsStore store(file());
    SettingsPage page;
    // The first load puts Delete in both places. Without it the test could not tell keeping the
    // old choice from resetting it to None.
    writeFile("[DL_PIC]\nfall=2\n");
    ASSERT_TRUE(store.load(page));
    writeFile("[DL_PIC]\nfall=7\n");
    ASSERT_TRUE(store.load(page));
    EXPECT_EQ(page.imageFailureChoice, ImageFailureChoice::Delete);
    EXPECT_EQ(store.exportOptions({}).imageFailureMode, ImageFailureMode::Delete);
}

TEST_F(SettingsStoreTest, OnlyTypeFourSelectsTheFourLayout) {
    // Blanks around the number are ignored.
    for (const char* type : {"4", " 4 "}) {
        writeFile(std::string("[SAVE]\ntype=") + type + "\n");
        SettingsStore store(file());
        SettingsPage page;
        ASSERT_TRUE(store.load(page));
        EXPECT_TRUE(page.version4Selected) << type;
        EXPECT_EQ(store.exportOptions({}).packageVersion, 4);
    }
    // The whole value has to be 4: "44" and "4.X" begin with it and still give version 5, as does
    // an empty value.
    for (const char* type : {"5", "", "44", "4.X"}) {
        writeFile(std::string("[SAVE]\ntype=") + type + "\n");
        SettingsStore store(file());
        SettingsPage page;
        // Set beforehand so that the load has to clear it.
        page.version4Selected = true;
        ASSERT_TRUE(store.load(page));
        EXPECT_FALSE(page.version4Selected) << type;
        EXPECT_EQ(store.exportOptions({}).packageVersion, 5);
    }
}

// The title cut and the picture fit have no control: on unless "SAVE" says "假", and a save
// leaves their keys as the file holds them.
TEST_F(SettingsStoreTest, OnlyFalseTurnsTheTitleCutAndThePictureFitOff) {
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"真", true}, {"x", true}, {"假", false}};
    // Anything but 假 counts as on, even an empty value or "x", so a file without these keys cuts
    // titles and fits pictures.
    for (const auto& [value, on] : cases) {
        writeFile(std::string("[SAVE]\ncut_title=") + value + "\nfit_pictures=" + value + "\n");
        SettingsStore store(file());
        SettingsPage page;
        ASSERT_TRUE(store.load(page));
        EXPECT_EQ(store.exportOptions(page).cutLongTitles, on) << value;
        EXPECT_EQ(store.exportOptions(page).fitPictures, on) << value;
    }
    // The file still holds the last case of the loop, 假 for both keys. The save below rewrites the
    // keys of the page, and these two must come through it unchanged.
    SettingsStore store(file());
    SettingsPage page;
    ASSERT_TRUE(store.load(page));
    store.save(editedPage());
    EXPECT_NE(contents().find(gbk("cut_title=假\r\nfit_pictures=假\r\n")), std::string::npos);
    // Holds without a load too: a new store already has the picture fit on.
    EXPECT_TRUE(SettingsStore(dir.path() / "none.ini").exportOptions({}).fitPictures);
}

TEST_F(SettingsStoreTest, TheSecondAndThirdReplacementsAreStoredCrossed) {
    // The key "to2" belongs to the third replacement and "to3" to the second. So 2=b pairs with
    // to3=B and 3=c with to2=C. Load and save must cross them alike, or existing files would
    // replace with the wrong text.
    writeFile("[REPLACE]\n1=a\nto1=A\n2=b\nto2=C\n3=c\nto3=B\n");
    SettingsStore store(file());
    SettingsPage page;
    ASSERT_TRUE(store.load(page));
    EXPECT_EQ(page.replacements[1], (TextReplacement{"b", "B"}));
    EXPECT_EQ(page.replacements[2], (TextReplacement{"c", "C"}));

    page.imageFailureChoice = ImageFailureChoice::Keep;
    // Index 1 is the second replacement, so its new text goes to "to3", and "to2" keeps the third
    // one's "C".
    page.replacements[1].replaceWith = gbk("价格二");
    store.save(page);
    IniFile ini(file());
    EXPECT_EQ(ini.read("REPLACE", "to3").value(), gbk("价格二"));
    EXPECT_EQ(ini.read("REPLACE", "to2").value(), "C");
}

TEST_F(SettingsStoreTest, SavedPageLoadsBackWholeAndSetsTheHeldValues) {
    SettingsStore store(file());
    const SettingsPage saved = editedPage();
    const UserMessage message = store.save(saved);
    EXPECT_EQ(message.text, gbk("已经保存！"));
    EXPECT_EQ(message.title, gbk("提示"));
    // A completed save takes the mode and version from the page; no load is needed before an
    // export.
    EXPECT_EQ(store.exportOptions({}).imageFailureMode, ImageFailureMode::Delete);
    EXPECT_EQ(store.exportOptions({}).packageVersion, 4);

    // A second store shares nothing with the first, so whatever it gives was read from the file.
    SettingsStore next(file());
    SettingsPage loaded;
    ASSERT_TRUE(next.load(loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(next.exportOptions({}).imageFailureMode, ImageFailureMode::Delete);
    EXPECT_EQ(next.exportOptions({}).packageVersion, 4);
}

TEST_F(SettingsStoreTest, AFileWrittenFromScratchHoldsTheKeysInSaveOrder) {
    SettingsStore store(file());
    SettingsPage page;
    page.imageFailureChoice = ImageFailureChoice::Keep;
    store.save(page);
    // The whole file is compared, so a key moved, added or left out fails here. "to3" stands
    // before "to2" because the replacement texts are written in page order under their crossed
    // keys. The values 100, 0 and 100 are those of a new SettingsPage. The title cut, the picture
    // fit and the empty import folder add no keys.
    EXPECT_EQ(contents(), gbk("[DL_PIC]\r\ndownload=假\r\ntaobao_only=假\r\nfall=1\r\n"
                              "[PR_INFO]\r\np_type=假\r\nn_type=假\r\nprice=100\r\n"
                              "price_num=0\r\nnum=100\r\n"
                              "[REPLACE]\r\n1=\r\n2=\r\n3=\r\nto1=\r\nto3=\r\nto2=\r\n"
                              "[SAVE]\r\ntype=5\r\n"));
}

TEST_F(SettingsStoreTest, SavingWithoutAFailureModeWritesOnlyTheCheckBoxes) {
    SettingsStore store(file());
    SettingsPage page = editedPage();
    page.imageFailureChoice = ImageFailureChoice::None;
    // The check boxes are written before the failure choice is looked at, so they reach the file
    // even though the save then stops with a request to choose.
    const UserMessage message = store.save(page);
    EXPECT_EQ(message.text, gbk("请设置图片下载失败处理方式"));
    EXPECT_EQ(message.title, gbk("信息："));
    EXPECT_EQ(contents(), gbk("[DL_PIC]\r\ndownload=真\r\ntaobao_only=真\r\n"
                              "[PR_INFO]\r\np_type=真\r\nn_type=真\r\n"));
    // A save that stops halfway leaves the held values alone; version 4 from the edited page is
    // not taken over.
    EXPECT_EQ(store.exportOptions({}).imageFailureMode, ImageFailureMode::None);
    EXPECT_EQ(store.exportOptions({}).packageVersion, 0);
}

TEST_F(SettingsStoreTest, SavingCreatesAMissingOptionsFolder) {
    // Two levels are missing here, "program" and "options", and the save makes both.
    SettingsStore store(dir.path() / "program" / "options" / "options.ini");
    SettingsPage page = editedPage();
    EXPECT_EQ(store.save(page).text, gbk("已经保存！"));
    EXPECT_EQ(
        IniFile(dir.path() / "program" / "options" / "options.ini").read("SAVE", "type").value(),
        "4");
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndChangesNoHeldValue) {
    // A folder standing where the file should be defeats the write even for root.
    std::filesystem::create_directories(file());
    SettingsStore store(file());
    const UserMessage message = store.save(editedPage());
    // Where and why, in Chinese.
    EXPECT_EQ(testing::utf8(message.text),
              "配置保存失败：" + file().string() + "（这个名字已经是一个文件夹）");
    EXPECT_EQ(message.title, gbk("提示"));
    // The held values follow the file: they are taken over only after the write succeeds, so an
    // export does not run with settings the user was told were not saved.
    EXPECT_EQ(store.exportOptions({}).imageFailureMode, ImageFailureMode::None);
    EXPECT_EQ(store.exportOptions({}).packageVersion, 0);
}

// A file that cannot be read is not a missing one: the page takes the defaults meanwhile, and a
// save, which would leave a file of the page's keys alone, does not replace it.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsReportedAndNeverWrittenOver) {
    std::filesystem::create_directories(file().parent_path());
    std::filesystem::create_symlink(file(), file());  // ELOOP on every open
    SettingsStore store(file());
    // An edited page again, so that equality with the defaults shows the failed load still filled
    // in each control.
    SettingsPage page = editedPage();
    const Status loaded = store.load(page);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(loaded.reason().empty());
    SettingsPage defaults;
    // A missing file loads without error and so supplies the defaults to compare with.
    ASSERT_TRUE(SettingsStore(dir.path() / "none.ini").load(defaults));
    EXPECT_EQ(page, defaults);
    EXPECT_EQ(store.exportOptions(page).packageVersion, 5);

    const UserMessage message = store.save(editedPage());
    // The save gives the same reason as the load, so the user sees one cause for both.
    EXPECT_EQ(testing::utf8(message.text),
              "配置保存失败：" + file().string() + "（" + loaded.reason() + "）");
    // Renaming a new file into place would replace the link itself, so the link still standing
    // shows that no write took place.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    // Still the 5 set by the load, not the 4 of the page that could not be saved.
    EXPECT_EQ(store.exportOptions({}).packageVersion, 5);
}

TEST_F(SettingsStoreTest, ExportOptionsTakeThePageAsItStandsAndTheHeldValuesAsSaved) {
    SettingsStore store(file());
    SettingsPage page;
    ASSERT_TRUE(store.load(page));
    page = editedPage();  // edited, not saved

    ExportOptions options = store.exportOptions(page);
    EXPECT_TRUE(options.downloadDescriptionImages);
    EXPECT_TRUE(options.taobaoImagesOnly);
    EXPECT_TRUE(options.adjustPrice);
    EXPECT_EQ(options.pricePercent, "120");
    EXPECT_EQ(options.priceDecimals, "2");
    EXPECT_TRUE(options.unifyStock);
    EXPECT_EQ(options.stockValue, gbk("５０"));
    EXPECT_EQ(options.replacements, page.replacements);
    // The page already says Delete and version 4, yet these two stay as the load left them until
    // the save below. The other options above come straight from the page.
    EXPECT_EQ(options.imageFailureMode, ImageFailureMode::RetryThenDelete);
    EXPECT_EQ(options.packageVersion, 5);

    store.save(page);
    options = store.exportOptions(page);
    EXPECT_EQ(options.imageFailureMode, ImageFailureMode::Delete);
    EXPECT_EQ(options.packageVersion, 4);
}

// An empty or wrong percentage would make every price 0; the save says so and writes nothing.
TEST_F(SettingsStoreTest, ATickedRuleWithoutAUsableValueWritesNothing) {
    SettingsStore store(file());
    SettingsPage page = editedPage();
    page.pricePercent = "";
    // The rules are checked before the first write, so unlike a missing failure choice this leaves
    // no file at all.
    UserMessage message = store.save(page);
    EXPECT_EQ(testing::utf8(message.text),
              "已勾选“价格调整”，但百分比“”不是大于 0 的数字。请填写百分比（100 表示价格不变）。");
    EXPECT_EQ(message.title, gbk("提示"));
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(store.exportOptions({}).packageVersion, 0);

    // A new page makes the percentage usable again, so the message can only be about the stock.
    page = editedPage();
    page.stockValue = gbk("五十");
    message = store.save(page);
    EXPECT_EQ(testing::utf8(message.text),
              "已勾选“库存统一为”，但库存“五十”不是 0 或更大的整数。请填写库存数量。");
    EXPECT_FALSE(std::filesystem::exists(file()));

    // Unticked rules keep whatever their boxes hold, as before.
    page.adjustPrice = false;
    // With both rules off, the empty percentage and the 五十 still in the stock box no longer stand
    // in the way of the save.
    page.unifyStock = false;
    page.pricePercent = "";
    EXPECT_EQ(store.save(page).text, gbk("已经保存！"));
}

// The key of our own is written only when it says something, so the file of a seller who never
// set it keeps the keys it had; once set, clearing it is written too. A folder that is no
// Windows folder is refused with the reason, and nothing is written.
TEST_F(SettingsStoreTest, TheImportFolderIsSavedWhenSetOrClearedAndCheckedFirst) {
    SettingsStore store(file());
    SettingsPage page = editedPage();
    page.importFolder = "";
    ASSERT_EQ(store.save(page).text, gbk("已经保存！"));
    EXPECT_EQ(contents().find("import_folder"), std::string::npos);

    // A bare name is no full Windows path. The file from the save before stays as it was, still
    // without the key.
    page.importFolder = gbk("宝贝包");
    UserMessage message = store.save(page);
    EXPECT_TRUE(
        testing::utf8(message.text)
            .starts_with("导入电脑上的数据包位置“宝贝包”不是 Windows 电脑上文件夹的完整路径"))
        << testing::utf8(message.text);
    EXPECT_EQ(message.title, gbk("提示"));
    EXPECT_EQ(contents().find("import_folder"), std::string::npos);

    page.importFolder = gbk("D:\\宝贝包\\pkg");
    ASSERT_EQ(store.save(page).text, gbk("已经保存！"));
    // The key comes last in its section, after "type".
    EXPECT_TRUE(contents().ends_with(gbk("[SAVE]\r\ntype=4\r\nimport_folder=D:\\宝贝包\\pkg\r\n")));
    EXPECT_EQ(store.exportOptions(page).importFolder, page.importFolder);

    // The key is now in the file, so an empty value has to be written over it; leaving it out
    // would bring the old folder back on the next load.
    page.importFolder = "";
    ASSERT_EQ(store.save(page).text, gbk("已经保存！"));
    // Starts with a folder set, so the empty result must come from the file.
    SettingsPage loaded = editedPage();
    ASSERT_TRUE(store.load(loaded));
    EXPECT_EQ(loaded.importFolder, "");
}

TEST(ImportFolderTest, AFullWindowsPathOfAFolderOrNothing) {
    struct Case {
        const char* typed;
        const char* folder;       // as addresses name it; none when refused
        const char* reason = "";  // the start of the reason
    };
    const char* notWindows = "不是 Windows 电脑上文件夹的完整路径";
    // Outer blanks and closing backslashes are taken off. A path needs a folder below the drive or
    // the share, so "D:\" and "\\NAS\共享" are refused. An empty or blank text is accepted and means
    // no import folder. Trimming must go by GBK characters, since the second byte of one can equal
    // a backslash.
    const Case cases[] = {
        {"D:\\宝贝包\\csv1797342972", "D:\\宝贝包\\csv1797342972"},
        {" d:\\宝贝包\\pkg\\\\ ", "d:\\宝贝包\\pkg"},
        {"\\\\NAS\\共享\\宝贝包", "\\\\NAS\\共享\\宝贝包"},
        {"D:\\My Packages\\pkg", "D:\\My Packages\\pkg"},
        // "淺" ends in the byte of "\": no folder ends here, and nothing is taken off.
        {"D:\\宝贝\\淺", "D:\\宝贝\\淺"},
        {"", ""},
        {"   ", ""},
        {"宝贝包\\pkg", nullptr, notWindows},
        {"/home/u/pkg", nullptr, notWindows},
        {"D:/宝贝包", nullptr, notWindows},
        {"D:\\", nullptr, notWindows},
        {"D:", nullptr, notWindows},
        {"\\\\NAS\\共享", nullptr, notWindows},
        {"D:\\a\\\\b", nullptr, notWindows},
        {"D:\\a|b", nullptr, "里有不能用的字符“|”"},
        {"D:\\a\"b", nullptr, "里有不能用的字符“\"”"},
        {"D:\\Bob's\\pkg", nullptr, "里有不能用的字符“'”"},  // ends a description's src='…'
        {"D:\\a<b>", nullptr, "里有不能用的字符“<”"},
        {"D:\\a:b", nullptr, "里有不能用的字符“:”"},
        {"D:\\a/b", nullptr, "里有不能用的字符“/”"},
        {"D:\\Jörg", nullptr, "里有不能用的字符“?”"},  // what GBK cannot hold
        {"D:\\a\nb", nullptr, "里有不能用的字符“换行或制表符”"},
    };
    for (const Case& c : cases) {
        ExportOptions options;
        options.importFolder = gbk(c.typed);
        const Result<std::string> folder = importFolderOf(options);
        // A null folder marks a path that must be refused. In the other cases "refused" stands in
        // for a missing result, so the comparison fails with the reason printed instead of
        // breaking off the loop.
        if (c.folder != nullptr) {
            EXPECT_EQ(folder.valueOr("refused"), gbk(c.folder)) << c.typed << folder.reason();
        } else {
            EXPECT_NE(folder.reason().find(c.reason), std::string::npos)
                << c.typed << ": " << folder.reason();
        }
    }
}

TEST(RuleValuesTest, ATickedRuleNeedsAUsableValue) {
    struct Case {
        bool adjustPrice;
        const char* percent;
        bool unifyStock;
        const char* stock;
        bool usable;
    };
    // Only a ticked rule is checked, so "x" passes while its box is off. A percentage must be
    // above 0 and may have a fraction, as in 112.5. Stock must be a whole number, and there 0 is
    // allowed. Blanks around a number and full-width digits are accepted in both.
    const Case cases[] = {
        {true, "100", true, "50", true},      {true, " 112.5 ", false, "", true},
        {true, "１２０", true, "５０", true}, {false, "", false, "x", true},
        {true, "", false, "", false},         {true, "abc", false, "", false},
        {true, "0", false, "", false},        {true, "-10", false, "", false},
        {true, "120%", false, "", false},     {false, "", true, "", false},
        {false, "", true, "5.5", false},      {false, "", true, "-1", false},
        {false, "", true, "0", true},
    };
    for (const Case& c : cases) {
        ExportOptions options;
        options.adjustPrice = c.adjustPrice;
        options.pricePercent = gbk(c.percent);
        options.unifyStock = c.unifyStock;
        options.stockValue = gbk(c.stock);
        EXPECT_EQ(checkRuleValues(options).ok(), c.usable) << c.percent << " " << c.stock;
    }
}

}  // namespace
}  // namespace tavelund
