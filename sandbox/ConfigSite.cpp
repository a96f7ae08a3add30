/*
 * Answers one host with an XML list of app keys and secrets, or with an error page. What it sends
 * depends on the shared market state, read anew on each request, so a change of `configAnswer`
 * shows in the next answer.
 */
#include "ConfigSite.h"

namespace tavelund::sandbox {

bool ConfigSite::handles(const Request& request) const {
    return request.host() == "config.localhost";
}

Response ConfigSite::handle(const Request& request) {
    const std::string path = request.path();
    // The path is compared as it stands, so a doubled slash counts and both spellings must be
    // named.
    if (path != "/zandle_api//app3.xml" && path != "/zandle_api/app3.xml") {
        return Response::content("text/html", "<html><body>no such page</body></html>", 404);
    }
    // The root opened here is closed at the return below, so `Empty` still gives well-formed XML;
    // `Error` returns early and drops this text.
    std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<apps>\n";
    switch (state_.current.configAnswer) {
        case ConfigAnswer::Credentials:
            for (const SandboxCredential& credential : sandboxCredentials()) {
                document += "  <app appkey=\"" + credential.appKey + "\" appsecret=\"" +
                            credential.appSecret + "\"/>\n";
            }
            break;
        case ConfigAnswer::Empty:
            break;
        case ConfigAnswer::Error:
            return Response::content(
                "text/html", "<html><body><h1>500 Internal Server Error<br></body></html>", 500);
    }
    return Response::content("text/xml", document + "</apps>\n");
}

}  // namespace tavelund::sandbox
