#pragma once

#include <string_view>

#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Data.h"

namespace VexloDezedozApi {

/// The two uploads' multipart/form-data bodies: one file part each, framed with a fixed
/// boundary; the payload is copied unchanged (neither scanned nor encoded). Pure functions.
namespace MultipartBody {

inline constexpr std::string_view activityBoundary = "sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY";
inline constexpr std::string_view avatarBoundary = "7HUmlKuwZwJ1vr8tuKPB6Hy7eQ1QS5m17iMk_7";
/// The "Content-Type" header values of the two upload requests.
inline constexpr std::string_view activityContentType =
    "multipart/form-data; boundary=sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY;charset=UTF-8";
inline constexpr std::string_view avatarContentType =
    "multipart/form-data; boundary=7HUmlKuwZwJ1vr8tuKPB6Hy7eQ1QS5m17iMk_7;charset=UTF-8";

/// Part "activity", file "activity.json", "application/json": the payload plus 189 bytes.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT VexloHttpFetcher::Data activityMultipartBody(std::string_view activity);
/// Part "avatar", file "avatar.png", "image/png": the payload plus 185 bytes.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT VexloHttpFetcher::Data avatarMultipartBody(std::string_view avatar);

} // namespace MultipartBody

} // namespace VexloDezedozApi
