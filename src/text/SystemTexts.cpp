/*
 * Keeps the program's Chinese messages, written in UTF-8 and given out in GBK, and fills their
 * "{}" slots with the caller's texts. A request names a message by its id, which serves directly
 * as the index into a list of converted texts; that list is made from the constant table on first
 * use and only read afterwards. The table must therefore follow the order of the ids, and a check
 * at compile time holds it to that.
 */
#include "text/SystemTexts.h"

#include <utility>
#include <vector>

#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

// A slot has no name or number: the first argument goes into the first "{}", the second into the
// next. WorkerJobDone, for example, takes five, with the counts of successes and failures last.
// Moving, adding or removing a slot therefore means changing the calls that use that id as well. A
// line end is part of the text where one is wanted, so "\r\n" belongs to the message and is not
// added when it is filled. New words should stay within what GBK can hold, since the whole table
// is converted to it.
constexpr std::pair<Text, std::string_view> kTexts[] = {
    {Text::Notice, "提示"},
    {Text::Information, "信息："},
    {Text::Kindly, "温馨提示："},

    {Text::CheckSavePath, "请检查保存的文件名是否正确！"},
    {Text::SavePathNotCsv, "保存路径“{}”不是 .csv 文件名，未开始下载。"},
    {Text::WorkerStartDownload, "线程：{}  开始下载 第：{}/{} 个宝贝:{}\r\n"},
    {Text::WorkerStartReading, "线程：{}  开始获取 第：{}/{} 个宝贝   基本信息！\r\n"},
    {Text::WorkerReadDone, "线程：{}  获取成功 第：{}/{} 个宝贝   基本信息！\r\n"},
    {Text::WorkerItemDone, " 线程：{} 第：{}/{} 个宝贝 下载完成！\r\n"},
    {Text::WorkerJobDone,
     " 线程：{} 第：{}/{} 个宝贝 下载完成！成功： {} 失败：{} 正在写文件...\r\n"},
    {Text::GatewayRefused,
     "线程：{}  通过当前App参数调用'淘宝官方接口'失败！正在尝试下一组App\r\n"},
    {Text::GatewayBusy,
     "线程：{} ####################淘宝接口忙,请点'暂停'按钮，停五分钟后点'继续'按钮接着处理\r\n"},
    {Text::GatewayBanWait, "线程：{}  淘宝接口限流：等待 {} 秒后继续\r\n"},
    {Text::GatewayRetrying, "线程：{}  淘宝接口暂时故障（{}），{} 秒后重试\r\n"},
    {Text::GatewayIncurable,
     "淘宝接口拒绝了本程序的App，下载已停止（{}）：请检查App的Key和Secret是否正确，"
     "以及App是否有调用 taobao.item.get 的权限\r\n"},
    {Text::ItemCharactersLeftOut, " 线程：{} 第：{}/{} 个宝贝 GBK无法表示的字符已略去：{}\r\n"},
    {Text::DescriptionStart, "线程：{}  开始获取 第：{}/{}  个宝贝   描述信息！\r\n"},
    {Text::DescriptionDone, "线程：{}  成功获取 第：{}/{}  个宝贝   描述信息！\r\n"},
    {Text::DescriptionPicture, " 线程：{}  正在下载第:{}/{} 个宝贝 描述图片 {}/{}\r\n"},
    {Text::DescriptionPictureSkipped,
     " 线程：{}  正在下载第:{}/{} 个宝贝 描述图片 {}/{}  非淘宝空间图片 已跳过\r\n"},
    {Text::DescriptionPictureDeleted,
     " 线程：{}  第:{}/{} 个宝贝 描述图片 字节集为0 已经删除 {}/{}\r\n"},
    {Text::DescriptionPictureRetrying,
     " 线程：{}  第:{}/{} 个宝贝 描述图片 字节集为0 正在重新下载 {}/{}\r\n"},
    {Text::DescriptionPictureRetryFailed,
     " 线程：{}  第:{}/{} 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 {}/{}\r\n"},
    {Text::MainPictures, "宝贝主图数据"},
    {Text::PropertyPictures, "销售属性图片数据"},
    {Text::PicturesStart, "  开始下载 第：{}/{}  个宝贝   {}！\r\n"},
    {Text::PictureDownloading, "  正在下载 第：{}/{}  张 {}... \r\n"},
    {Text::PicturesDone, "  下载完毕 第：{}/{}  个宝贝   {}！\r\n"},
    {Text::PackageWritten, " 文件写成功！\r\n"},
    {Text::PackageNotWritten, " 文件写失败：{}\r\n"},
    {Text::PackageFolderUnusable, "数据包文件夹无法写入，未开始下载："},
    {Text::WorkerItemFailed, " 线程：{} 第：{}/{} 个宝贝 下载失败：{}\r\n"},
    {Text::PictureFailed, "  下载失败 第：{}/{}  张 {} {}：{}\r\n"},
    {Text::DescriptionPictureFailed,
     " 线程：{}  第:{}/{} 个宝贝 描述图片 {}/{} 下载失败 {}：{}\r\n"},
    {Text::JobTotals, " 数据包共 {} 个宝贝，失败 {} 个宝贝，{} 张图片未能下载\r\n"},

    // One sentence wherever it shows: at the start, before an export, from tavelund-cli.
    {Text::CredentialsMissing,
     "还没有应用凭据（AppKey 和 AppSecret），无法生成数据包：请在“下载配置”页点“应用凭据”输入。"},
    {Text::EnterCredentialsNow, "现在输入吗？"},
    {Text::CredentialFileUnreadable, "读不出应用凭据文件 {}（{}）。"},
    {Text::CredentialsNotSaved, "应用凭据没有保存：{}"},

    {Text::NoItemRecognised, "  地址输入不正确，未识别到宝贝！\r\n"},
    {Text::BadShopAddress, "  店铺地址输入不正确，未识别到宝贝！\r\n"},
    {Text::BadCategoryAddress, "  分类地址输入不正确，未识别到宝贝！\r\n"},
    {Text::EmptyCategoryPage, "  店铺地址输入不正确，未识别到宝贝！1\r\n"},
    {Text::NoPageCount, "  该分类未识别到宝贝！\r\n"},
    {Text::ItemCount, "  共搜索到：{} 个商品\r\n"},
    {Text::PageRange, "  宝贝页码从第 1 页到第  {}  页下载，总页码数是 {} 页！\r\n"},
    {Text::CrawlReading, "  线程：{}  正在读取宝贝列表 第：  {} /{} 页\r\n"},
    {Text::CrawlRead, "  线程：{}  读取成功，成功提取了：  {}  个宝贝\r\n"},
    {Text::CrawlDone, "  宝贝下载完成 【共提取了：  {}  个宝贝】\r\n"},
    {Text::CrawlPageFailed, "  线程：{}  读取失败 第：  {} /{} 页 {}：{}\r\n"},
    {Text::CrawlPagesFailed, "  有 {} 页读取失败，可能缺少 {} 个宝贝\r\n"},
    {Text::ItemsAlreadyListed, "  {} 个宝贝已经在列表里，没有重复添加\r\n"},
    {Text::AddressNotWeb,
     "  “{}”不是网页地址：应以 http:// 或 https:// 开头，后面是网站的域名\r\n"},
    {Text::PageNotRead, "  {} 读取失败：{}\r\n"},
    {Text::ItemIdMissing,
     "  {} 的页面里没有宝贝编号（itemId）：请输入 {} 或 {} 上的宝贝页面地址\r\n"},
    {Text::ItemTitleMissing, "  {} 的页面里没有宝贝标题（<title>）\r\n"},
    {Text::ShopHostMissing,
     "  “{}”里没有店铺域名：店铺地址应是 http://店铺域名/ 的形式，域名后要有“/”\r\n"},
    {Text::ShopHostIsItemHost, "  {} 是宝贝页面的域名：请输入店铺首页的地址\r\n"},
    {Text::CategoryMarkerMissing,
     "  “{}”里没有分类编号：分类地址应含有 &scid=编号&、&catId=编号&、category-编号. 或 "
     "searcy_type\r\n"},
    {Text::PagerMissing, "  {} 的页面里没有页码（page-info 或 ui-page-s-len）\r\n"},
    {Text::PagesNotPositive, "  {} 的页码“{}”不是大于 0 的数字\r\n"},
    {Text::PagesRoundedUp, "  页码数 {} 不是整数，按 {} 页下载\r\n"},
    {Text::PagesBoundByItems, "  页码数 {} 多于商品数 {}，按 {} 页下载\r\n"},
    {Text::PagesCapped, "  页码数 {} 超过上限，按 {} 页下载\r\n"},

    {Text::ListSaved, "宝贝列表已经成功导出！"},
    {Text::ListLoaded, "已经成功导入宝贝列表！"},
    {Text::ListSaveFailed, "宝贝列表导出失败：{}"},
    {Text::ListLoadFailed, "宝贝列表导入失败，原列表保持不变：{}"},
    {Text::SpreadsheetFailed, "无法生成表格文件 temp.xls：{}"},
    {Text::ClearUnsavedQuestion,
     "列表里的 {} 个宝贝还没有生成数据包，也没有导出为列表文件。确定要清空吗？\n"
     "清空后可以用列表右键菜单里的“恢复清空前的列表”找回。"},
    {Text::NoBrowser, "这台电脑上没有找到可以打开网页的浏览器，请把地址复制到浏览器里打开：{}"},
    {Text::NoSpreadsheetProgram,
     "这台电脑上没有找到可以打开表格文件的程序。宝贝列表已经保存为 {}，"
     "可以用 WPS 表格、LibreOffice Calc 或 Excel 打开。"},
    {Text::NoFolderProgram, "这台电脑上没有找到可以打开文件夹的程序，数据包在 {}"},

    {Text::Yes, "真"},
    {Text::No, "假"},
    {Text::SettingsSaved, "已经保存！"},
    {Text::ChooseFailureMode, "请设置图片下载失败处理方式"},
    {Text::SettingsSaveFailed, "配置保存失败：{}"},
    {Text::UnsavedSettingsQuestion,
     "配置页上的修改还没有保存。\n选“是”保存后退出；选“否”不保存，直接退出；选“取消”回到配置页。"},
    {Text::SettingsLineBreak, "配置项 {} 的值里有换行，不能保存"},
    {Text::PricePercentUnusable,
     "已勾选“价格调整”，但百分比“{}”不是大于 0 的数字。请填写百分比（100 表示价格不变）。"},
    {Text::StockValueUnusable,
     "已勾选“库存统一为”，但库存“{}”不是 0 或更大的整数。请填写库存数量。"},
    {Text::ImportFolderNotWindows,
     "导入电脑上的数据包位置“{}”不是 Windows 电脑上文件夹的完整路径：应以盘符（如 D:\\）或"
     "网络路径（如 \\\\电脑名\\共享名\\）开头，后面至少有一层文件夹，例如 "
     "D:\\宝贝包\\csv1797342972。在本机导入时请留空。"},
    {Text::ImportFolderBadCharacter,
     "导入电脑上的数据包位置“{}”里有不能用的字符“{}”：Windows 的路径用 \\ 分隔，"
     "不能含有 / : * ? \" < > | 和换行。"},
    {Text::ControlCharacter, "换行或制表符"},

    {Text::CredentialsLookedFor, "没有读到预定信息文件：{}"},
    {Text::SettingsFileMissing, "没有设置文件 {}，服务地址用的是默认值。"},
    {Text::SettingsFileUnreadable,
     "读不出设置文件 {}（{}），现在用的是默认设置；保存配置不会改写这个文件。"},

    {Text::CheckFieldCount, "有 {} 个字段，应为 {} 个"},
    {Text::CheckHeader, "表头不是淘宝助理 {}.x 的表头"},
    {Text::CheckNotGbk, "从第 {} 个字节起不是 GBK 文字"},
    {Text::CheckPictureMissing, "图片 {} 不存在"},
    {Text::CheckPictureEmpty, "图片 {} 是空文件"},
    {Text::CheckNotAPicture, "图片 {} 不是图片"},
    {Text::CheckDescriptionPictureMissing, "描述图片 {} 不存在"},
    {Text::CheckPriceOutsideSkus, "宝贝价格 {} 不在 SKU 价格 {} 至 {} 之间"},
    {Text::CheckDuplicateSku, "SKU 属性组合 {} 重复"},
    {Text::CheckDuplicateItem, "宝贝 ID {} 与第 {} 行的宝贝重复"},
    {Text::CheckNotANumber, "{}“{}”不是数字"},
    {Text::CheckNegative, "{} {} 是负数"},
    {Text::CheckPriceName, "宝贝价格"},
    {Text::CheckNumName, "宝贝数量"},
    {Text::CheckSkuPriceName, "SKU 价格"},
    {Text::CheckSkuQuantityName, "SKU 库存"},
    {Text::PackageCheckClean, " 数据包检查：没有发现问题\r\n"},
    {Text::PackageCheckFindings, " 数据包检查：发现 {} 处问题，第一处在第 {} 行：{}\r\n"},
    {Text::PackageCheckUnreadable, " 数据包检查：数据包无法读取：{}\r\n"},
    {Text::CheckTitleTooLong, "标题有 {} 字节，超过 60 字节"},
    {Text::CheckDescriptionLength, "描述有 {} 字，应多于 5 字、少于 25000 字"},
    {Text::CheckPictureTooLarge, "图片 {} 有 {} KB，超过 500 KB"},
    {Text::CheckPictureFormat, "图片 {} 的格式淘宝助理不接受（只接受 JPEG、PNG、GIF）"},
    {Text::CheckPropertyPictureCount, "销售属性图片有 {} 张，超过 24 张"},
    {Text::CheckPropertyPictureNotColour, "销售属性图片 {} 不属于颜色属性"},
    {Text::CheckTextTooLong, "{}有 {} {}，超过 {} {}"},
    {Text::CheckPropsPairs, "宝贝属性有 {} 对，超过 35 对"},
    {Text::CheckQuantityRange, "宝贝数量 {} 不在 0 至 900000000 之间"},
    {Text::CheckQuantityNotSkuSum, "宝贝数量 {} 不等于 SKU 库存之和 {}"},
    {Text::CheckFreight, "运费由买家承担，却没有快递费用，也没有运费模板"},
    {Text::CheckOuterIdName, "商家编码"},
    {Text::CheckSkuOuterIdName, "SKU 商家编码"},
    {Text::CheckSkuPropertiesName, "SKU 属性"},
    {Text::CheckPropsName, "宝贝属性"},
    {Text::CheckAliasName, "销售属性别名"},
    {Text::CheckInputStrName, "用户输入名-值对"},
    {Text::CheckBytes, "字节"},
    {Text::CheckCharacters, "字"},
    {Text::PackageCheckSummary, " 数据包检查：{}\r\n"},
    {Text::CheckFindingLine, "第 {} 行：{}"},
    {Text::CheckFindingLineOfItem, "第 {} 行（宝贝 {}）：{}"},
    {Text::SummaryFormat, "{} 行不合淘宝助理的数据包格式"},
    {Text::SummaryPictures, "{} 个宝贝的图片缺失或不是图片"},
    {Text::SummaryPictureTooLarge, "{} 个宝贝的图片超过 500 KB"},
    {Text::SummaryPictureFormat, "{} 个宝贝的图片格式淘宝助理不接受"},
    {Text::SummaryPropertyPictures, "{} 个宝贝的销售属性图片超过 24 张或不属于颜色"},
    {Text::SummaryTitle, "{} 个宝贝的标题超过 60 字节"},
    {Text::SummaryDescription, "{} 个宝贝的描述不在 5 至 25000 字之间"},
    {Text::SummaryOuterId, "{} 个宝贝的商家编码超过 64 字节"},
    {Text::SummaryQuantity, "{} 个宝贝的数量不合要求"},
    {Text::SummaryTexts, "{} 个宝贝的属性文字超过长度限制"},
    {Text::SummaryPrice, "{} 个宝贝的价格不合要求"},
    {Text::SummaryDuplicateSku, "{} 个宝贝有重复的 SKU 属性组合"},
    {Text::SummaryDuplicateItem, "{} 个宝贝与前面的宝贝重复"},
    {Text::SummaryFreight, "{} 个宝贝由买家承担运费却没有快递费用"},
    {Text::TitleCut, " 线程：{} 第：{}/{} 个宝贝（ID {}）标题超过 60 字节，已截去：{}\r\n"},
    {Text::PictureFitted, " 图片 {} 已重新编码为 JPEG：{} KB {}x{} -> {} KB {}x{}\r\n"},

    {Text::ExportResumed, " 继续上次没有完成的导出：已完成 {} 个宝贝，还要下载 {} 个\r\n"},
    {Text::ExportStopped,
     " 导出已停止：已完成 {} 个宝贝，数据包没有写入；再点“生成数据包”可以继续\r\n"},
    {Text::RetryListWritten,
     " 失败的宝贝已列入 {}，导入这个列表再生成数据包（继续上次的导出）即可补上\r\n"},
    {Text::RetryListNotWritten, " 失败宝贝列表无法写入 {}：{}\r\n"},
    {Text::JournalNotSynced, " 导出记录无法存到磁盘，最后完成的 {} 个宝贝算作失败：{}\r\n"},
    {Text::JournalUnreadable, "上次导出的记录 {} 无法读取：{}"},
    {Text::JournalOtherVersion,
     "上次没有完成的导出生成的是淘宝助理 {}.x 的数据包，与现在设置的版本不同。"
     "请把版本改回去再继续，或者重新开始。"},
    {Text::JournalOtherImportFolder,
     "上次没有完成的导出按导入电脑上的数据包位置“{}”写了描述图片的地址，现在设置的是“{}”。"
     "请把设置改回去再继续，或者重新开始。"},
    {Text::ThisMachine, "空（本机的位置）"},
    {Text::InterruptedExportQuestion,
     "这个数据包上次的导出没有完成。\n选“是”继续上次的导出，只下载还没有完成的宝贝；"
     "选“否”重新开始。"},
    {Text::KeptExportQuestion,
     "上次运行时列表里的 {} 个宝贝导出到 {} 还没有完成。\n选“是”现在继续导出，"
     "只下载还没有完成的宝贝；选“否”或“取消”以后再说。"},
    {Text::OverwritePackageQuestion,
     "数据包 {} 已经存在。\n选“是”覆盖它；选“否”另选保存路径；选“取消”不生成数据包。"},
    {Text::PackageBusy,
     "另一个导出正在写入数据包 {}{}。一个数据包同时只能由一个导出写入：请等它结束，或先停止它。"},
    {Text::PackageBusyHolder, "（{}，进程 {}，{}开始）"},

    {Text::CopyForImport,
     " 数据包是为另一台电脑做的：请把数据包文件 {} 复制到那台电脑的 {}，把文件夹 {} 复制到 {}，"
     "再用淘宝助理导入 {}\r\n"},
    {Text::HistoryNotRecorded, " 店铺历史没有记录：{}\r\n"},
    {Text::SyncFailed, " 同步店铺失败：{}\r\n"},
};

// The table holds every id once, in the order of the ids, so an id is its own index.
constexpr bool inIdOrder() {
    // Runs in the compiler, over the constant table. An entry that is swapped, doubled or left out
    // in the middle puts a later entry at an index other than its id, and the comparison fails
    // there.
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        if (static_cast<std::size_t>(kTexts[i].first) != i) {
            return false;
        }
    }
    // The loop alone would miss ids without a text at the end of the enumeration, since the
    // entries before them still match. Comparing the size with Text::Count catches that; it needs
    // Count to stay the last enumerator, with the others numbered from 0 without gaps.
    return std::size(kTexts) == static_cast<std::size_t>(Text::Count);
}
// Without this guarantee a misplaced entry would still build, and systemTextOf would show the
// wrong message or, for an id past the end, throw.
static_assert(inIdOrder(), "one text per id, in the order of the ids");

// The GBK forms of the table, with the same indices as the ids. They are handed out by reference
// and live until the program's statics are destroyed, so a caller can read a text in place without
// copying it.
const std::vector<std::string>& gbkTexts() {
    // A static inside a function is initialised once, on the first call, even when several threads
    // arrive together; the others wait until the list is complete. As it is const from then on,
    // threads can read it at the same time without a lock.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> converted;
        // Appending in table order is what carries the checked order over to the list: the entry
        // at index 3 of the table becomes element 3 here. Skipping or sorting entries would break
        // the lookup by id.
        for (const auto& entry : kTexts) {
            converted.push_back(utf8ToGbk(entry.second));
        }
        return converted;
    }();
    return texts;
}

}  // namespace

// Arguments are inserted byte for byte, without conversion, so they must already be GBK for the
// result to be GBK throughout. They are only viewed during the call; the returned string holds its
// own copy.
std::string systemTextOf(Text id, std::initializer_list<std::string_view> arguments) {
    static constexpr std::string_view kSlot = "{}";
    // The id is the index. Text::Count, or a value beyond it, names no text, and at() throws
    // std::out_of_range for it.
    const std::string& format = gbkTexts().at(static_cast<std::size_t>(id));
    std::string text;
    // The end of the part of the format already dealt with, and the place where the next search
    // starts. It is 0 or just past a "}", so it lies on a character boundary, as findText needs.
    std::size_t copied = 0;
    // The loop ends when the arguments or the slots run out, whichever comes first. The arguments
    // are checked before the search, so a text asked for without any is not searched at all.
    const std::string_view* argument = arguments.begin();
    // Slots are found on character boundaries: "{" or "}" can be the second byte of a GBK
    // character.
    for (std::size_t at;
         argument != arguments.end() && (at = findText(format, kSlot, copied)) != kNotFound;
         copied = at + kSlot.size(), ++argument) {
        // Copies the stretch before the slot, then the argument. With ItemCount and "12", the two
        // spaces and five double-byte characters before the slot put it at byte 12: bytes 0 to 11
        // are copied, "12" follows, and copying goes on from byte 14. The search reads the format
        // and not the result, so a "{}" inside an argument, a title for instance, stays as it is
        // and takes no later argument.
        text.append(format, copied, at - copied).append(*argument);
    }
    // The rest after the last filled slot, or the whole format when nothing was filled. With too
    // few arguments the slots left over appear as "{}"; arguments beyond the last slot are
    // dropped. When the format ends in a slot, copied equals its length and an empty piece is
    // appended, which std::string allows.
    return text.append(format, copied);
}

}  // namespace tavelund
