/*
 * Fetches the legal index and publishes either a decoded model or an error. Each call to
 * download() hands its result to apply() by way of the main scheduler, whether the request ran or
 * no address was set. The callbacks hold the downloader weakly, so it must be owned by a
 * shared_ptr for results to reach it.
 */
#include "Settings/MarkdownDownlaoder.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Reactive/WhileAlive.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloSettings {

namespace {

using Result = std::expected<LegalModel, VexloHttpFetcher::Error>;

Result decoded(std::string_view body)
{
    auto index = VexloHttpFetcher::VexloDecoder().decode<LegalModel>(body);
    if (!index) {
        return std::unexpected(VexloHttpFetcher::Error(std::move(index.error())));
    }
    return std::move(*index);
}

} // namespace

MarkdownDownlaoder::MarkdownDownlaoder(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> client,
                                       std::optional<Foundation::Url> storageBaseURL, Dispatch::Scheduler& main)
    : m_client(std::move(client)), m_storageBaseURL(std::move(storageBaseURL)), m_main(main)
{}

void MarkdownDownlaoder::download()
{
    if (!m_storageBaseURL || !m_client) {
        m_main.schedule(Reactive::whileAlive(weak_from_this(), [](MarkdownDownlaoder& self) {
            self.apply(std::unexpected(VexloHttpFetcher::Error(VexloHttpFetcher::URLError{
                VexloHttpFetcher::URLError::Code::badURL, "no public storage address", {}})));
        }));
        return;
    }
    VexloHttpFetcher::URLRequest request(m_storageBaseURL->appendingPathComponent(indexPath));
    request.timeoutInterval = timeout;
    // The status is not looked at: an error page's body is decoded like any other.
    auto outcome = std::make_shared<std::optional<Result>>();
    // The body is only stored when it comes and is applied on completion, so a body followed by a
    // failure publishes the failure alone. Both callbacks share the outcome, which belongs to this
    // one request.
    m_downloads.insert(m_client->data(request).receiveOn(m_main).sink(
        Reactive::whileAlive(
            weak_from_this(),
            [outcome](MarkdownDownlaoder& self, const Reactive::Completion<VexloHttpFetcher::Error>& completion) {
                if (!completion.isFailure()) {
                    // A request that finishes without a body changes neither published value.
                    if (*outcome) {
                        self.apply(std::move(**outcome));
                    }
                    return;
                }
                const auto& failure = completion.error();
                if (const auto* status = failure.as<VexloHttpFetcher::HTTPError>()) {
                    // The error carries its body as JSON, so it is written back to text to pass
                    // through the same decoder; a valid index in it still becomes the model.
                    self.apply(decoded(status->jsonData().dump()));
                } else {
                    self.apply(std::unexpected(failure));
                }
            }),
        [outcome](const VexloHttpFetcher::Data& body) { *outcome = decoded(body); }));
}

void MarkdownDownlaoder::apply(Result result)
{
    // Only one of the two values changes, so after a failure and then a success both are set.
    if (result) {
        model = std::move(*result);
    } else {
        error = std::move(result.error());
    }
}

} // namespace VexloSettings
