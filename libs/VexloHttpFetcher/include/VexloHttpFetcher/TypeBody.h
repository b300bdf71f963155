#pragma once

namespace VexloHttpFetcher {

/// How a resource's parameters travel: a pretty-printed JSON object body (`JSON`), a form body
/// of its text parameters (`SERIAL`, and `MultiPart`, which only changes the headers), or the
/// URL's query (`URL`).
enum class TypeBody { JSON, SERIAL, URL, MultiPart };

} // namespace VexloHttpFetcher
