#include "export/DataPackage.h"

#include <filesystem>
#include <initializer_list>
#include <unordered_set>

#include "export/PackageCheck.h"
#include "lists/ItemListFile.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/GbkText.h"
#include "text/SystemErrors.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The header lines of the two layouts, as the listing tool expects them.
struct Headers {
    std::string header4 = utf8ToGbk(
        "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
        "运费承担,平邮,EMS,快递,付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,"
        "心情故事,宝贝描述,宝贝图片,宝贝属性,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,"
        "上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,"
        "销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接 ");
    std::string header5Names =
        "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,"
        "auction_increment,num,valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,"
        "has_warranty,approve_status,has_showcase,list_time,description,cateProps,postage_id,"
        "has_discount,modified,upload_fail_msg,picture_status,auction_point,picture,video,skuProps,"
        "inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,navigation_type,"
        "user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame,features,item_size,"
        "item_weight";
    std::string header5Captions = utf8ToGbk(
        "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
        "运费承担,平邮,EMS,快递,发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,"
        "会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
        "用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,账户名称,宝贝状态,"
        "闪电发货,新品,食品专项,尺码库,物流体积,物流重量");
};

const Headers& headers() {
    static const Headers instance;
    return instance;
}

// Every field is written as whole GBK characters (a character cut short becomes "?"), so no
// reader can take a quote or a comma for the second byte of one.

// A value between quotes, its own quotes doubled.
std::string quotedField(std::string_view value) {
    return '"' + replaceAll(markBrokenCharacters(value), "\"", "\"\"") + '"';
}

// The description arrives with its quotes doubled by its own stage.
std::string quotedFieldAsIs(std::string_view value) {
    return '"' + markBrokenCharacters(value) + '"';
}

// A value the layout writes without quotes (numbers and codes as the gateway sends them). One
// that holds a comma, a quote or a line break is quoted after all, as CSV does, so that it stays
// one field.
std::string plainField(std::string_view value) {
    std::string text = markBrokenCharacters(value);
    return text.find_first_of(",\"\r\n") == std::string::npos ? text : quotedField(text);
}

std::string joinedLine(std::initializer_list<std::string> fields) {
    std::size_t size = fields.size() + kLineEnd.size();
    for (const std::string& field : fields) {
        size += field.size();
    }
    std::string line;
    line.reserve(size);  // one allocation, whatever the size of the description
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) {
            line += ',';
        }
        line += field;
        first = false;
    }
    return line + std::string(kLineEnd);
}

}  // namespace

std::filesystem::path packageFolderOf(const std::filesystem::path& savePath) {
    const std::filesystem::path::string_type name = savePath.filename().native();
    const auto dot = name.find(static_cast<std::filesystem::path::value_type>('.'));
    return savePath.parent_path() / (dot == std::filesystem::path::string_type::npos
                                         ? decltype(name)()
                                         : name.substr(0, dot));
}

void DataPackage::deriveFolder(const std::filesystem::path& savePath) {
    std::lock_guard lock(mutex_);
    savePath_ = savePath;
}

std::filesystem::path DataPackage::saveDirectory() const {
    std::lock_guard lock(mutex_);
    return savePath_.parent_path();
}

std::filesystem::path::string_type DataPackage::packageBaseName() const {
    std::lock_guard lock(mutex_);
    return packageFolderOf(savePath_).filename().native();
}

std::filesystem::path DataPackage::packageFolder() const {
    std::lock_guard lock(mutex_);
    return packageFolderOf(savePath_);
}

Result<PackageStart> DataPackage::prepare(StartMode mode, const PackageForm& form) {
    pictureNames_.reset();
    if (Status usable = prepareFolders(); !usable) {
        return Failure{gbkToUtf8(systemText(Text::PackageFolderUnusable)) + usable.reason()};
    }
    std::lock_guard lock(mutex_);
    const std::filesystem::path journalPath = journalPathOf(savePath_);
    std::error_code error;
    const bool earlierExport = std::filesystem::exists(journalPath, error);
    PackageStart started;
    if (earlierExport && mode == StartMode::Fresh) {
        started.interrupted = true;
        return started;
    }
    Result<JournalContents> carried = earlierExport && mode == StartMode::Resume
                                          ? resumedJournal(journalPath, form)
                                          : freshJournal(journalPath, form);
    if (!carried) {
        return Failure{carried.reason()};
    }
    if (Status begun = journal_.begin(journalPath, *carried); !begun) {
        return Failure{gbkToUtf8(systemText(Text::PackageFolderUnusable)) + pathUtf8(journalPath) +
                       ": " + begun.reason()};
    }
    started.doneItems = std::move(carried->items);
    return started;
}

Status DataPackage::prepareFolders() const {
    const std::filesystem::path folder = packageFolder();
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    Status usable = error ? Status(Failure{systemErrorText(error)}) : checkWritableFolder(folder);
    if (!usable) {
        return Failure{pathUtf8(folder) + ": " + usable.reason()};
    }
    const std::filesystem::path directory = saveDirectory().empty() ? "." : saveDirectory();
    if (Status writable = checkWritableFolder(directory); !writable) {
        return Failure{pathUtf8(directory) + ": " + writable.reason()};
    }
    return {};
}

Result<JournalContents> DataPackage::resumedJournal(const std::filesystem::path& journalPath,
                                                    const PackageForm& form) const {
    Result<JournalContents> earlier = ExportJournal::read(journalPath);
    if (!earlier) {
        return Failure{
            gbkToUtf8(systemText(Text::JournalUnreadable, utf8ToGbk(pathUtf8(journalPath)),
                                 utf8ToGbk(earlier.reason())))};
    }
    if (earlier->form.version != form.version) {
        return Failure{gbkToUtf8(systemText(Text::JournalOtherVersion, earlier->form.version))};
    }
    if (earlier->form.importFolder != form.importFolder) {
        const auto named = [](const std::string& folder) {
            return folder.empty() ? systemText(Text::ThisMachine) : folder;
        };
        return Failure{
            gbkToUtf8(systemText(Text::JournalOtherImportFolder, named(earlier->form.importFolder),
                                 named(form.importFolder)))};
    }
    return earlier;
}

JournalContents DataPackage::freshJournal(const std::filesystem::path& journalPath,
                                          const PackageForm& form) const {
    JournalContents fresh;
    fresh.form = form;
    // The pictures an earlier export wrote, and those the package file about to be replaced
    // names, are the job's to remove at its end when its own package does not name them.
    if (Result<JournalContents> earlier = ExportJournal::read(journalPath)) {
        fresh.pictures = std::move(earlier->pictures);
    }
    const std::filesystem::path folder = packageFolderOf(savePath_);
    if (Result<PackageCheck> replaced = checkPackage(savePath_)) {
        for (const std::string& picture : replaced->pictures) {
            const std::filesystem::path relative =
                std::filesystem::absolute(picture).lexically_normal().lexically_relative(
                    std::filesystem::absolute(folder).lexically_normal());
            if (!relative.empty() && *relative.begin() != "..") {
                fresh.pictures.push_back(relative);
            }
        }
    }
    return fresh;
}

Status DataPackage::recordLine(const std::string& itemId, const std::string& line) {
    return journal_.recordItem({itemId, line});
}

std::future<Status> DataPackage::storePicture(const std::filesystem::path& file,
                                              std::string bytes) {
    return pictureWriter_.post([this, file, bytes = std::move(bytes)] {
        if (Status recorded = journal_.recordPicture(file.lexically_relative(packageFolder()));
            !recorded) {
            return recorded;
        }
        return writePictureFile(file, bytes);
    });
}

std::filesystem::path DataPackage::retryListPath() const {
    std::lock_guard lock(mutex_);
    std::filesystem::path path = savePath_;
    path += ".retry.txt";
    return path;
}

PackageSettlement DataPackage::settle(const std::vector<ItemListRow>& failedRows) {
    // A stopped item's pictures may still be on their way: the sweep must see them.
    pictureWriter_.drain();
    PackageSettlement settled;
    const std::filesystem::path savePath = [this] {
        std::lock_guard lock(mutex_);
        return savePath_;
    }();
    const Result<PackageCheck> check = checkPackage(savePath);
    if (check) {
        removeUnnamedPictures(check->pictures);
        settled.findings = check->findings.size();
        log_.write(verdictLine(*check));
    } else {
        settled.findings = 1;
        log_.write(systemText(Text::PackageCheckUnreadable, utf8ToGbk(check.reason())));
    }
    writeRetryList(failedRows, settled);
    if (failedRows.empty()) {
        journal_.discard();
    } else {
        journal_.close();
    }
    return settled;
}

void DataPackage::removeUnnamedPictures(const std::vector<std::string>& named) {
    const std::filesystem::path folder = packageFolder();
    // By their texts: comparing paths part by part took most of the time for large packages.
    std::unordered_set<std::string> kept;
    for (const std::string& file : named) {
        kept.insert(std::filesystem::absolute(file).lexically_normal().native());
    }
    for (const std::filesystem::path& relative : journal_.pictures()) {
        // The journal is a file like any other: it may only ever remove files of the folder.
        if (relative.is_absolute() || *relative.lexically_normal().begin() == "..") {
            continue;
        }
        const std::filesystem::path file =
            std::filesystem::absolute(folder / relative).lexically_normal();
        if (kept.contains(file.native())) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        // A description picture's folder that held only such pictures goes with them.
        if (file.parent_path() != std::filesystem::absolute(folder).lexically_normal()) {
            std::filesystem::remove(file.parent_path(), ignored);
        }
    }
}

void DataPackage::writeRetryList(const std::vector<ItemListRow>& failedRows,
                                 PackageSettlement& settled) {
    const std::filesystem::path path = retryListPath();
    std::error_code ignored;
    if (failedRows.empty()) {
        // Nothing is left to retry: a list from an earlier run would say otherwise.
        std::filesystem::remove(path, ignored);
        return;
    }
    if (Status saved = ItemListFile::save(path, failedRows); !saved) {
        log_.write(systemText(Text::RetryListNotWritten, utf8ToGbk(pathUtf8(path)),
                              utf8ToGbk(saved.reason())));
        return;
    }
    settled.retryList = path;
    log_.write(systemText(Text::RetryListWritten, utf8ToGbk(pathUtf8(path))));
}

std::string DataPackage::buildLine(const ItemRecord& r, const std::string& itemId,
                                   int packageVersion) const {
    if (packageVersion == 4) {
        const std::string link = "http://" + mallItemHost_ + "/item.htm?id=" + itemId + "&";
        return joinedLine({
            quotedField(r.title),
            plainField(r.cid),
            quotedField(r.seller_cids),
            "0",
            quotedField(r.state),
            quotedField(r.city),
            quotedField("1"),
            plainField(r.price),
            "0",
            plainField(r.num),
            plainField(r.valid_thru),
            plainField(r.freight_payer),
            plainField(r.post_fee),
            plainField(r.ems_fee),
            plainField(r.express_fee),
            "",
            "",
            "0",
            plainField(r.has_warranty),
            "1",
            "0",
            "1",
            quotedField(r.list_time),
            "",
            quotedFieldAsIs(r.desc),
            "",
            quotedField(r.props),
            "",
            "",
            "0",
            "0",
            quotedField(r.modified),
            plainField(r.approve_status),
            "",
            "0",
            quotedField(r.picture),
            quotedField(""),
            quotedField(r.skuProps),
            quotedField(r.input_pids),
            quotedField(r.input_str),
            quotedField(r.outer_id),
            quotedField(r.property_alias + ";"),
            "0",
            quotedField(itemId),
            plainField(itemId),
            quotedField(link),
        });
    }
    return joinedLine({
        quotedField(r.title),
        plainField(r.cid),
        quotedField(r.seller_cids),
        "1",
        quotedField(r.state),
        quotedField(r.city),
        "1",
        plainField(r.price),
        "0",
        plainField(r.num),
        plainField(r.valid_thru),
        plainField(r.freight_payer),
        plainField(r.post_fee),
        plainField(r.ems_fee),
        plainField(r.express_fee),
        "0",
        plainField(r.has_warranty),
        "1",
        "0",
        quotedField(r.list_time),
        quotedFieldAsIs(r.desc),
        quotedField(r.props),
        "0",
        "0",
        quotedField(r.modified),
        plainField(r.approve_status),
        "",
        "0",
        quotedField(r.picture),
        quotedField(""),
        quotedField(r.skuProps),
        quotedField(r.input_pids),
        quotedField(r.input_str),
        quotedField(r.outer_id),
        quotedField(r.property_alias),
        "0",
        plainField(itemId),
        "0",
        "2",
        "",
        "1",
        "0",
        "0",
        "",
        quotedField(r.features),
        plainField(r.item_size),
        plainField(r.item_weight),
    });
}

std::string DataPackage::header(int packageVersion) {
    const Headers& t = headers();
    if (packageVersion == 4) {
        return t.header4 + std::string(kLineEnd);
    }
    return "version 1.00" + std::string(46, ',') + std::string(kLineEnd) + t.header5Names +
           std::string(kLineEnd) + t.header5Captions + std::string(kLineEnd);
}

DataPackage::Columns DataPackage::columns(int packageVersion) {
    if (packageVersion == 4) {
        return {.fields = 46,
                .price = 7,
                .num = 9,
                .desc = 24,
                .picture = 35,
                .skuProps = 37,
                .itemId = 44};
    }
    return {.fields = 47,
            .price = 7,
            .num = 9,
            .desc = 20,
            .picture = 28,
            .skuProps = 30,
            .itemId = 36};
}

Status DataPackage::writeFile(const std::string& body, int packageVersion,
                              const std::filesystem::path& savePath) {
    // Streamed: the body of a large job is not copied into a second text of its size on the way
    // to the file.
    const auto write = [&body, packageVersion](std::ostream& out) {
        out << header(packageVersion);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
    };
    Status written = writeFileAtomically(savePath, write);
    log_.write(written ? systemText(Text::PackageWritten)
                       : systemText(Text::PackageNotWritten, utf8ToGbk(written.reason())));
    return written;
}

}  // namespace tavelund
