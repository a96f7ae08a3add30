#include "PictureSite.h"

#include "text/Encoding.h"

namespace tavelund::sandbox {

bool PictureSite::handles(const Request& request) const {
    const std::string host = request.host();
    return host == kMarketPictureHost || host == kOutsidePictureHost;
}

Response PictureSite::handle(const Request& request) {
    std::string target = request.path();
    if (const std::size_t mark = request.target.find('?'); mark != std::string::npos) {
        target += request.target.substr(mark);
    }
    const std::string decoded = gbkToUtf8(percentDecode(target));
    const CataloguePicture* picture = catalogue_.findPicture(request.host(), decoded);
    const PictureAnswer answer = picture == nullptr ? PictureAnswer::NotFound : picture->answer;
    if (answer == PictureAnswer::NotFound) {
        return Response::content("text/html", "<html><body>404 Not Found</body></html>", 404);
    }
    if (answer == PictureAnswer::Empty ||
        (answer == PictureAnswer::EmptyOnce &&
         state_.picturesAnsweredEmpty.insert(request.host() + " " + decoded).second)) {
        return Response::content("image/jpeg", "");
    }
    const std::string bytes = Catalogue::pictureBytes(*picture);
    const std::string_view type = bytes.starts_with("\x89PNG") ? "image/png"
                                  : bytes.starts_with("GIF")   ? "image/gif"
                                                               : "image/jpeg";
    return Response::content(std::string(type), bytes);
}

}  // namespace tavelund::sandbox
