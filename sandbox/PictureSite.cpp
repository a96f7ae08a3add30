/*
 * Answers for the picture hosts in three steps: find the catalogue's picture for the address,
 * count the answer to see whether a fault is due, then send the bytes, a fault or an error page.
 * The count and the list of pictures already answered empty live in the shared market state, so a
 * reset there starts both again. The delay for pictures is added last, to whichever answer came
 * out.
 */
#include "PictureSite.h"

#include <algorithm>
#include <iterator>

#include "text/Encoding.h"

namespace tavelund::sandbox {
namespace {

const std::string kNotFound = "<html><body>404 Not Found</body></html>";
const std::string kServerError = "<html><body>500 Internal Server Error</body></html>";

Response faulted(PictureFault fault, std::string bytes) {
    using Delivery = Response::Delivery;
    switch (fault) {
        case PictureFault::Reset:
            return Response::delivered(Delivery::Reset);
        case PictureFault::NotFound:
            return Response::content("text/html", kNotFound, 404);
        case PictureFault::Endless:
            return Response::delivered(Delivery::Endless);
        case PictureFault::ServerError:
            return Response::content("text/html", kServerError, 500);
        // These three send the picture's bytes in a damaged or slow way, so they are built below;
        // the others need no bytes.
        case PictureFault::Cut:
        case PictureFault::Slow:
        case PictureFault::Stall:
            break;
    }
    const Delivery delivery = fault == PictureFault::Cut    ? Delivery::Cut
                              : fault == PictureFault::Slow ? Delivery::Trickle
                                                            : Delivery::Stall;
    Response response = Response::delivered(delivery);
    response.body = std::move(bytes);
    return response;
}

}  // namespace

bool PictureSite::handles(const Request& request) const {
    const std::string host = request.host();
    return host == kMarketPictureHost || host == kOutsidePictureHost ||
           std::ranges::find(kTodayPictureHosts, host) != std::end(kTodayPictureHosts);
}

Response PictureSite::handle(const Request& request) {
    Response response = pictureAnswer(request);
    response.delay += extraDelay_;
    return response;
}

Response PictureSite::pictureAnswer(const Request& request) {
    std::string target = request.path();
    // The query is part of a picture's address in the catalogue, so it is put back behind the
    // path.
    if (const std::size_t mark = request.target.find('?'); mark != std::string::npos) {
        target += request.target.substr(mark);
    }
    // Percent-decoding must come first: "%D6%D0" has to become two bytes before they can be read
    // together as one GBK character.
    const std::string decoded = gbkToUtf8(percentDecode(target));
    const CataloguePicture* picture = catalogue_.findPicture(request.host(), decoded);
    // Counted before the catalogue's answer is considered, so 404 pages and empty bodies take a
    // number as well; a fault that falls due on one of them is not sent.
    const std::optional<PictureFault> fault = dueFault();
    const PictureAnswer answer = picture == nullptr ? PictureAnswer::NotFound : picture->answer;
    if (answer == PictureAnswer::NotFound) {
        return Response::content("text/html", kNotFound, 404);
    }
    // insert() reports true only when the address is new, so EmptyOnce is empty the first time and
    // goes on to the bytes afterwards. A plain Empty stops before the insert and leaves no entry.
    if (answer == PictureAnswer::Empty ||
        (answer == PictureAnswer::EmptyOnce &&
         state_.picturesAnsweredEmpty.insert(request.host() + " " + decoded).second)) {
        return Response::content("image/jpeg", "");
    }
    std::string bytes = Catalogue::pictureBytes(*picture);
    if (fault) {
        return faulted(*fault, std::move(bytes));
    }
    // Whatever is neither PNG nor GIF is labelled JPEG, WebP included.
    const std::string_view type = bytes.starts_with("\x89PNG") ? "image/png"
                                  : bytes.starts_with("GIF")   ? "image/gif"
                                                               : "image/jpeg";
    return Response::content(std::string(type), std::move(bytes));
}

std::optional<PictureFault> PictureSite::dueFault() {
    const int every = state_.current.pictureFaultEvery;
    // Goes up even while faults are off. If N = 3 is set after four answers, the first fault falls
    // on answer 6.
    const int answer = ++state_.pictureAnswers;
    if (every <= 0 || answer % every != 0) {
        return std::nullopt;
    }
    if (state_.current.pictureFaultKind) {
        return state_.current.pictureFaultKind;
    }
    // With N = 3, answers 3, 6, 9 and 12 give turns 0 to 3 (Reset, NotFound, Endless, Cut), and
    // answer 15 is Reset again.
    return kPictureFaultTurns[(answer / every - 1) % std::size(kPictureFaultTurns)];
}

}  // namespace tavelund::sandbox
