#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "Foundation/Url.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Settings/LegalModel.h"
#include "VexloHttpFetcher/Error.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloSettings {

/// Downloads the index of the legal documents ("legal/legal.json" under the public storage base
/// URL) and publishes the last index decoded or the last failure; neither is ever cleared.
/// Whatever body arrives is decoded, so an error page (its status is not looked at) ends as a
/// decoding error. Making one sends nothing.
/// Thread contract: main thread; results are applied on `main`, in the order they arrive. A
/// download still in flight when the downloader goes is dropped.
class MarkdownDownlaoder : public std::enable_shared_from_this<MarkdownDownlaoder> {
public:
    static constexpr const char* indexPath = "legal/legal.json";
    /// How long one download may take in all.
    static constexpr auto timeout = std::chrono::seconds(60);

    /// `storageBaseURL` none: a download fails at once as an unsupported address. `main` must
    /// outlive the downloader.
    MarkdownDownlaoder(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> client,
                       std::optional<Foundation::Url> storageBaseURL, Dispatch::Scheduler& main);
    MarkdownDownlaoder(const MarkdownDownlaoder&) = delete;
    MarkdownDownlaoder& operator=(const MarkdownDownlaoder&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::optional<VexloHttpFetcher::Error>> error{objectWillChange, std::nullopt};
    Reactive::Published<std::optional<LegalModel>> model{objectWillChange, std::nullopt};

    /// Starts one request and returns; every call is a request of its own.
    void download();

private:
    void apply(std::expected<LegalModel, VexloHttpFetcher::Error> result);

    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_client;
    std::optional<Foundation::Url> m_storageBaseURL;
    Dispatch::Scheduler& m_main;
    Reactive::CancellableSet m_downloads;
};

} // namespace VexloSettings
