#pragma once
// The system's own texts in one table: every log line, message and title the engine writes, as
// the seller sees them. Each is converted to GBK once; a "{}" in a text takes the next argument
// (a GBK text or a number written in decimal).
//
//     log.write(systemText(Text::WorkerItemDone, workerNumber, itemNumber, rowCount));

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavelund {

enum class Text {
    // Titles of message boxes.
    Notice,       // "提示"
    Information,  // "信息："
    Kindly,       // "温馨提示："

    // The export job and its workers.
    CheckSavePath,
    SavePathNotCsv,
    WorkerStartDownload,
    WorkerStartReading,
    WorkerReadDone,
    WorkerItemDone,
    WorkerJobDone,
    GatewayRefused,
    GatewayBusy,
    GatewayBanWait,
    GatewayRetrying,
    GatewayIncurable,
    ItemCharactersLeftOut,
    DescriptionStart,
    DescriptionDone,
    DescriptionPicture,
    DescriptionPictureSkipped,
    DescriptionPictureDeleted,
    DescriptionPictureRetrying,
    DescriptionPictureRetryFailed,
    MainPictures,
    PropertyPictures,
    PicturesStart,
    PictureDownloading,
    PicturesDone,
    PackageWritten,
    PackageNotWritten,
    PackageFolderUnusable,
    WorkerItemFailed,
    PictureFailed,
    DescriptionPictureFailed,
    JobTotals,

    // The application credentials.
    CredentialsMissing,
    EnterCredentialsNow,
    CredentialFileUnreadable,
    CredentialsNotSaved,

    // Collecting.
    NoItemRecognised,
    BadShopAddress,
    BadCategoryAddress,
    EmptyCategoryPage,
    NoPageCount,
    ItemCount,
    PageRange,
    CrawlReading,
    CrawlRead,
    CrawlDone,
    CrawlPageFailed,
    CrawlPagesFailed,
    ItemsAlreadyListed,
    // Why an address was not recognised, beside the line that says it was not.
    AddressNotWeb,
    PageNotRead,
    ItemIdMissing,
    ItemTitleMissing,
    ShopHostMissing,
    ShopHostIsItemHost,
    CategoryMarkerMissing,
    PagerMissing,
    PagesNotPositive,
    // Why a crawl reads another number of pages than its pager says.
    PagesRoundedUp,
    PagesBoundByItems,
    PagesCapped,

    // The list file and the spreadsheet.
    ListSaved,
    ListLoaded,
    ListSaveFailed,
    ListLoadFailed,
    SpreadsheetFailed,
    ClearUnsavedQuestion,
    NoBrowser,
    NoSpreadsheetProgram,
    NoFolderProgram,

    // The settings page.
    Yes,
    No,
    SettingsSaved,
    ChooseFailureMode,
    SettingsSaveFailed,
    UnsavedSettingsQuestion,
    SettingsLineBreak,
    PricePercentUnusable,
    StockValueUnusable,
    ImportFolderNotWindows,
    ImportFolderBadCharacter,
    ControlCharacter,

    // What a first run lacks.
    CredentialsLookedFor,
    SettingsFileMissing,
    SettingsFileUnreadable,

    // The package check.
    CheckFieldCount,
    CheckHeader,
    CheckNotGbk,
    CheckPictureMissing,
    CheckPictureEmpty,
    CheckNotAPicture,
    CheckDescriptionPictureMissing,
    CheckPriceOutsideSkus,
    CheckDuplicateSku,
    CheckDuplicateItem,
    CheckNotANumber,
    CheckNegative,
    CheckPriceName,
    CheckNumName,
    CheckSkuPriceName,
    CheckSkuQuantityName,
    PackageCheckClean,
    PackageCheckFindings,
    PackageCheckUnreadable,
    // The listing tool's limits.
    CheckTitleTooLong,
    CheckDescriptionLength,
    CheckPictureTooLarge,
    CheckPictureFormat,
    CheckPropertyPictureCount,
    CheckPropertyPictureNotColour,
    CheckTextTooLong,
    CheckPropsPairs,
    CheckQuantityRange,
    CheckQuantityNotSkuSum,
    CheckFreight,
    CheckOuterIdName,
    CheckSkuOuterIdName,
    CheckSkuPropertiesName,
    CheckPropsName,
    CheckAliasName,
    CheckInputStrName,
    CheckBytes,
    CheckCharacters,
    PackageCheckSummary,
    CheckFindingLine,
    CheckFindingLineOfItem,
    SummaryFormat,
    SummaryPictures,
    SummaryPictureTooLarge,
    SummaryPictureFormat,
    SummaryPropertyPictures,
    SummaryTitle,
    SummaryDescription,
    SummaryOuterId,
    SummaryQuantity,
    SummaryTexts,
    SummaryPrice,
    SummaryDuplicateSku,
    SummaryDuplicateItem,
    SummaryFreight,
    // What the export makes fit.
    TitleCut,
    PictureFitted,

    // Resume and retry.
    ExportResumed,
    ExportStopped,
    RetryListWritten,
    RetryListNotWritten,
    JournalNotSynced,
    JournalUnreadable,
    JournalOtherVersion,
    JournalOtherImportFolder,
    ThisMachine,
    InterruptedExportQuestion,
    KeptExportQuestion,
    OverwritePackageQuestion,
    PackageBusy,
    PackageBusyHolder,

    // A package made for another machine.
    CopyForImport,
    // The shop history could not be opened or written: why (UTF-8 reason converted).
    HistoryNotRecorded,
    // "同步店铺" found nothing to show: why (UTF-8 reason converted).
    SyncFailed,

    Count  // not a text: the number of texts
};

// What a front end shows in a message box: GBK text and title.
struct UserMessage {
    std::string text;
    std::string title;

    friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

// The text `id` in GBK with its "{}" replaced by `arguments` in order (GBK texts).
std::string systemTextOf(Text id, std::initializer_list<std::string_view> arguments);

namespace detail {
inline std::string argumentText(std::string_view text) {
    return std::string(text);
}
template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
std::string argumentText(Number number) {
    return std::to_string(number);
}
}  // namespace detail

// The same with numbers among the arguments.
template <typename... Arguments>
std::string systemText(Text id, const Arguments&... arguments) {
    return systemTextOf(id, {std::string_view(detail::argumentText(arguments))...});
}

// A message box of the text `id` (with its arguments) under the title `title`.
template <typename... Arguments>
UserMessage systemMessage(Text id, Text title, const Arguments&... arguments) {
    return {systemText(id, arguments...), systemText(title)};
}

}  // namespace tavelund
