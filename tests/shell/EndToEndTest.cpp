// A whole run through the window against the sandbox, as a seller makes it: pick "店铺采集", type a
// shop's address, "添加到列表", choose the package path with "更改", "生成数据包", and save the
// list. The command line then exports that list with the same settings under the "C" locale; both
// packages must be the same but for the picture names, which carry the clock. CTest runs it under
// the machine's locale and again under locales that write a decimal comma (LC_ALL), which the
// window takes as a seller's would.

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeView>

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>
#include <map>

#include "FakeDesktop.h"
#include "WindowFixture.h"
#include "export/PackageReader.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/CompletionWindow.h"
#include "shell/ItemListModel.h"
#include "shell/StartUp.h"
#include "support/FileText.h"
#include "support/SandboxProcess.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using testing::waitForGui;

// Picture names are MD5 texts of the clock, the title and the id.
std::string withoutPictureNames(const std::string& text) {
    static const QRegularExpression kName(QStringLiteral("[0-9a-f]{32}"));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
        .replace(kName, QStringLiteral("<md5>"))
        .toLatin1()
        .toStdString();
}

// The package file's header lines and its item lines, ordered by their text (workers finish
// items in any order), picture names left out.
std::vector<CsvRecord> packageRecords(const fs::path& file) {
    const std::string bytes = testing::fileText(file);
    Result<std::vector<CsvRecord>> records = csvRecords(withoutPictureNames(bytes));
    EXPECT_TRUE(records) << file << ": " << records.reason();
    if (!records) {
        return {};
    }
    std::sort(records->begin() + 1, records->end());
    return *records;
}

// Every file of the package folder: its path inside the folder and its bytes, picture names
// left out, ordered.
std::vector<std::pair<std::string, std::string>> folderFiles(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            const std::string bytes = testing::fileText(entry.path());
            files.emplace_back(withoutPictureNames(fs::relative(entry.path(), folder).string()),
                               bytes);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(EndToEndTest, CollectsAShopAndExportsTheSamePackageAsTheCommandLine) {
    // A locale the machine lacks would leave "C" and prove nothing.
    if (const QByteArray wanted = qgetenv("LC_ALL"); !wanted.isEmpty()) {
        ASSERT_EQ(std::setlocale(LC_NUMERIC, nullptr), wanted.toStdString())
            << "scripts/install-deps.sh generates the locale";
    }
    testing::SandboxProcess sandbox;
    testing::TempDir dir;
    const IniFile ini(settingsFilePath(dir.path()));
    fs::create_directories(ini.path().parent_path());
    for (const auto& [section, key, value] :
         std::vector<std::tuple<const char*, const char*, std::string>>{
             {"SERVICE", "gateway", sandbox.url("gw", "/router/rest")},
             {"SERVICE", "config", sandbox.url("config", "/zandle_api/")},
             {"SERVICE", "mall_host", "detail.tmall.localhost"},
             {"PR_INFO", "p_type", gbk("真")},
             {"PR_INFO", "price", "110"},
             {"PR_INFO", "price_num", "2"},
             {"PR_INFO", "n_type", gbk("真")},
             {"PR_INFO", "num", "50"},
             {"REPLACE", "1", gbk("新款")},
             {"REPLACE", "to1", gbk("旧款")},
             {"SAVE", "type", "4"}}) {
        ASSERT_TRUE(ini.write(section, key, value));
    }
    fs::create_directories(dir.path() / "gui");
    fs::create_directories(dir.path() / "cli");

    testing::FakeDesktop desktop;
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    MainWindow& window = *testing::topLevel<MainWindow>();
    const auto control = [&window](const char* name) { return testing::findControl(window, name); };

    // Collect the whole shop "normal".
    testing::clickNavigation(window, 4);
    auto* addressBox = qobject_cast<QLineEdit*>(control("编辑框1"));
    QTest::mouseClick(addressBox, Qt::LeftButton);  // the placeholder goes
    QTest::keyClicks(addressBox, QString::fromStdString(sandbox.url("normal", "/")));
    QTest::mouseClick(control("添加到列表"), Qt::LeftButton);
    ASSERT_TRUE(waitForGui([&] { return control("添加到列表")->isEnabled(); }));
    ASSERT_TRUE(waitForGui([&] {
        return testing::logText(window).contains(QStringLiteral("宝贝下载完成 【共提取了："));
    })) << testing::logText(window).toStdString();
    static_cast<ItemListModel*>(qobject_cast<QTreeView*>(control("超级列表框1"))->model())
        ->refresh();
    const int rows = qobject_cast<QLabel*>(control("透明标签4"))->text().toInt();
    ASSERT_GE(rows, 10);

    // The package path, then the export.
    desktop.fileAnswers = {QString::fromStdString((dir.path() / "gui" / "宝贝包").string())};
    QTest::mouseClick(control("添加到列表2"), Qt::LeftButton);
    QTest::mouseClick(control("开始"), Qt::LeftButton);
    ASSERT_TRUE(waitForGui([] { return testing::topLevel<CompletionWindow>() != nullptr; }));
    const QStringList totals = testing::labelTexts(*testing::topLevel<CompletionWindow>());
    EXPECT_EQ(totals.value(1), QStringLiteral("下载总数： %1").arg(rows));
    // Every row the crawl gave has an item behind it at the gateway.
    EXPECT_EQ(totals.value(2), QStringLiteral("成功下载： %1").arg(rows));

    // The same list through the command line.
    const fs::path list = dir.path() / "list.txt";
    desktop.fileAnswers = {QString::fromStdString(list.string())};
    QTest::mouseClick(control("按钮8"), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(list));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    cli.setProcessEnvironment(environment);
    cli.setStandardOutputFile(QString::fromStdString((dir.path() / "cli.log").string()));
    cli.start(QStringLiteral(TAVELUND_CLI_EXECUTABLE),
              {QStringLiteral("export"), QStringLiteral("--list"),
               QString::fromStdString(list.string()), QStringLiteral("--out"),
               QString::fromStdString((dir.path() / "cli" / "宝贝包.csv").string()),
               QStringLiteral("--options"), QString::fromStdString(ini.path().string())});
    ASSERT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitCode(), 0);

    const std::vector<CsvRecord> fromWindow = packageRecords(dir.path() / "gui" / "宝贝包.csv");
    ASSERT_EQ(fromWindow.size(), static_cast<std::size_t>(1 + rows));
    EXPECT_EQ(fromWindow, packageRecords(dir.path() / "cli" / "宝贝包.csv"));
    EXPECT_EQ(folderFiles(dir.path() / "gui" / "宝贝包"),
              folderFiles(dir.path() / "cli" / "宝贝包"));
    EXPECT_FALSE(folderFiles(dir.path() / "gui" / "宝贝包").empty());
}

}  // namespace
}  // namespace tavelund
