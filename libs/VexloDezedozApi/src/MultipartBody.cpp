/*
 * Builds complete multipart/form-data bodies that hold a single file part, one kind for activity
 * JSON and one for avatar images. Both public functions share one helper and differ in boundary,
 * part name, file name and content type.
 */
#include "VexloDezedozApi/MultipartBody.h"

namespace VexloDezedozApi::MultipartBody {

namespace {

VexloHttpFetcher::Data body(std::string_view boundary, std::string_view name, std::string_view filename,
                            std::string_view contentType, std::string_view payload)
{
    VexloHttpFetcher::Data out;
    // The boundary is written twice, once to open the part and once to close the body.
    out.reserve(payload.size() + 2 * boundary.size() + 128);
    out.append("--").append(boundary).append("\r\n");
    out.append("Content-Disposition: form-data; name=\"").append(name);
    out.append("\"; filename=\"").append(filename).append("\"\r\n");
    out.append("Content-Type: ").append(contentType).append("\r\n");
    // This empty line ends the part's headers; without it the payload would be read as header
    // text.
    out.append("\r\n");
    out.append(payload);
    out.append("\r\n");
    out.append("--").append(boundary).append("--\r\n");
    return out;
}

} // namespace

VexloHttpFetcher::Data activityMultipartBody(std::string_view activity)
{
    return body(activityBoundary, "activity", "activity.json", "application/json", activity);
}

VexloHttpFetcher::Data avatarMultipartBody(std::string_view avatar)
{
    return body(avatarBoundary, "avatar", "avatar.png", "image/png", avatar);
}

} // namespace VexloDezedozApi::MultipartBody
