#include "VexloHttpFetcher/URLSession.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <curl/curl.h>

#include "CurlErrors.h"
#include "Dispatch/DispatchQueue.h"
#include "Reactive/Cancellable.h"
#include "Reactive/Subscriber.h"
#include "RequestUrl.h"
#include "SystemLog.h"

namespace VexloHttpFetcher {

namespace {

using DataSubscriber = Reactive::Subscriber<Data, Error>;
using Outcome = std::variant<Data, Error>;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string hostOf(const Foundation::Url& url)
{
    const std::string scheme = url.scheme();
    const int port = url.port().value_or(scheme == "https" ? 443 : 80);
    return scheme + "://" + url.host() + ":" + std::to_string(port);
}

// One request from subscription to delivery. The subscriber is held until the result has been
// delivered or the subscription cancelled, whichever comes first.
class Task {
public:
    Task(URLRequest request, std::shared_ptr<DataSubscriber> subscriber)
        : request(std::move(request)), m_subscriber(std::move(subscriber))
    {}

    const URLRequest request;
    /// The connections this request shares its limit with: scheme, host and port.
    const std::string host = hostOf(request.url);

    void cancel() noexcept
    {
        std::shared_ptr<DataSubscriber> released;
        {
            const std::scoped_lock lock(m_mutex);
            cancelled = true;
            released = std::move(m_subscriber);
        }
    }

    [[nodiscard]] bool isCancelled() const noexcept { return cancelled.load(); }

    // Runs on the delivery scheduler.
    void deliver(const Outcome& outcome)
    {
        std::shared_ptr<DataSubscriber> subscriber;
        {
            const std::scoped_lock lock(m_mutex);
            subscriber = std::move(m_subscriber);
        }
        if (!subscriber) {
            return;
        }
        if (const auto* body = std::get_if<Data>(&outcome)) {
            detail::systemLogDebug("data(request:)");
            subscriber->receive(*body);
            subscriber->receiveCompletion(Reactive::Completion<Error>::finished());
        } else {
            detail::systemLogError("data(request:)");
            subscriber->receiveCompletion(Reactive::Completion<Error>::failure(std::get<Error>(outcome)));
        }
    }

    // Worker-thread state.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Data body;
    bool bodyTooLarge = false;
    std::size_t maximumBodySize = 0;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};

private:
    std::atomic<bool> cancelled{false};
    std::mutex m_mutex;
    std::shared_ptr<DataSubscriber> m_subscriber;
};

// The requests of one host: how many were handed to libcurl, and those waiting for one of
// them to end, by priority, oldest first.
struct HostTransfers {
    long sent = 0;
    std::deque<std::shared_ptr<Task>> normal;
    std::deque<std::shared_ptr<Task>> low;

    [[nodiscard]] bool idle() const { return sent == 0 && normal.empty() && low.empty(); }
};

} // namespace

class URLSession::Engine : public std::enable_shared_from_this<URLSession::Engine> {
public:
    explicit Engine(Configuration configuration)
        : m_configuration(std::move(configuration)),
          m_delivery(m_configuration.delivery != nullptr
                         ? *m_configuration.delivery
                         : static_cast<Dispatch::Scheduler&>(Dispatch::DispatchQueue::global()))
    {
        initialiseCurlOnce();
        // No limit of libcurl's own: a transfer that libcurl holds back for a free connection
        // spends its time limit while it waits (and fails "after 0 milliseconds" once it may
        // start). The session keeps the waiting requests itself and hands libcurl only those that
        // have a connection, so each one's time limit starts when it is sent.
        m_multi = curl_multi_init();
        m_worker = std::thread([this] { run(); });
    }

    ~Engine()
    {
        stop();
        curl_multi_cleanup(m_multi);
    }

    /// Cancels what is running, refuses what comes later and ends the worker thread once it has
    /// handed over what it had to deliver.
    void stop()
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        const std::scoped_lock join(m_joinMutex);
        if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) {
            m_worker.join();
        }
    }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void start(std::shared_ptr<Task> task)
    {
        {
            const std::scoped_lock lock(m_mutex);
            if (m_stopping) {
                auto error = cancelledError(task->request);
                deliverLater(std::move(task), std::move(error));
                return;
            }
            m_starts.push_back(std::move(task));
        }
        curl_multi_wakeup(m_multi);
    }

    void cancel(std::shared_ptr<Task> task)
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_cancels.push_back(std::move(task));
        }
        curl_multi_wakeup(m_multi);
    }

private:
    static Error cancelledError(const URLRequest& request)
    {
        return URLError{URLError::Code::cancelled, "cancelled", request.url.absoluteString()};
    }

    void deliverLater(std::shared_ptr<Task> task, Outcome outcome)
    {
        m_delivery.schedule([task = std::move(task), outcome = std::move(outcome)] { task->deliver(outcome); });
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context)
    {
        Task& task = *static_cast<Task*>(context);
        const std::size_t length = size * count;
        if (task.body.size() + length > task.maximumBodySize) {
            task.bodyTooLarge = true;
            return 0; // ends the transfer with a write error
        }
        task.body.append(data, length);
        return length;
    }

    // Why `request` may not be sent, if it may not: only https, or plain http to loopback.
    static std::optional<URLError> refusal(const URLRequest& request)
    {
        const std::string scheme = request.url.scheme();
        if (scheme == "https") {
            return std::nullopt;
        }
        if (scheme == "http" && detail::isLoopbackHost(request.url.host())) {
            return std::nullopt;
        }
        return URLError{URLError::Code::unsupportedURL, "only https is allowed (plain http only to loopback)",
                        request.url.absoluteString()};
    }

    // Worker thread: a request that may be sent starts now when its host has a connection to
    // spare, else it waits for one in its host's queue.
    void admit(const std::shared_ptr<Task>& task)
    {
        if (auto refused = refusal(task->request)) {
            deliverLater(task, Error(std::move(*refused)));
            return;
        }
        HostTransfers& host = m_hosts[task->host];
        const bool low = task->request.priority == URLRequest::Priority::low;
        // A request waits behind those of its own priority or higher that already wait.
        if (!host.normal.empty() || (low && !host.low.empty()) || !mayStart(host, low)) {
            (low ? host.low : host.normal).push_back(task);
            return;
        }
        if (add(task)) {
            ++host.sent;
        } else if (host.idle()) {
            m_hosts.erase(task->host);
        }
    }

    // Whether one more request of `host` may be sent now: within the host's limit, and for a
    // request of low priority with one connection still left over for the others.
    [[nodiscard]] bool mayStart(const HostTransfers& host, bool low) const
    {
        const long limit = m_configuration.maximumConnectionsPerHost;
        if (limit <= 0) {
            return true;
        }
        return host.sent < (low && limit > 1 ? limit - 1 : limit);
    }

    // Worker thread: the requests waiting for `hostKey` that its freed connections can take now.
    void startWaiting(const std::string& hostKey)
    {
        const auto found = m_hosts.find(hostKey);
        if (found == m_hosts.end()) {
            return;
        }
        HostTransfers& host = found->second;
        for (const bool low : {false, true}) {
            auto& waiting = low ? host.low : host.normal;
            while (!waiting.empty() && mayStart(host, low)) {
                const std::shared_ptr<Task> next = std::move(waiting.front());
                waiting.pop_front();
                if (!next->isCancelled() && add(next)) {
                    ++host.sent;
                }
            }
        }
        if (host.idle()) {
            m_hosts.erase(found);
        }
    }

    // Worker thread: sets up the transfer and adds it, its time limit starting now; false when
    // it could not be started.
    bool add(const std::shared_ptr<Task>& task)
    {
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            deliverLater(task, Error(URLError{URLError::Code::unknown, "cannot create a transfer",
                                              task->request.url.absoluteString()}));
            return false;
        }
        task->easy = easy;
        const URLRequest& request = task->request;
        task->maximumBodySize = m_configuration.maximumBodySize;

        curl_easy_setopt(easy, CURLOPT_URL, request.url.absoluteString().c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<std::int64_t>(1, request.timeoutInterval.count())));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_configuration.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, task->errorBuffer.data());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, task.get());

        const std::string& method = request.httpMethod;
        if (request.httpBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.httpBody->size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.httpBody->data());
            if (method != "POST") {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            }
        } else if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.allHTTPHeaderFields()) {
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            headers = curl_slist_append(headers, line.c_str());
        }
        // A body of unstated type goes as opaque bytes rather than as curl's form default.
        if (request.httpBody && !request.value("Content-Type")) {
            headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        }
        headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip
        task->headers = headers;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

        m_running.emplace(easy, task);
        curl_multi_add_handle(m_multi, easy);
        return true;
    }

    // Worker thread: ends the transfer of a request that was sent (its connection goes to the
    // next request waiting for its host), or takes a waiting one out of its queue.
    void release(const std::shared_ptr<Task>& task)
    {
        if (task->easy != nullptr) {
            curl_multi_remove_handle(m_multi, task->easy);
            m_running.erase(task->easy);
            curl_easy_cleanup(task->easy);
            task->easy = nullptr;
            curl_slist_free_all(task->headers);
            task->headers = nullptr;
            if (const auto host = m_hosts.find(task->host); host != m_hosts.end()) {
                --host->second.sent;
            }
            if (!m_stoppingWorker) {
                startWaiting(task->host);
            }
            return;
        }
        if (const auto host = m_hosts.find(task->host); host != m_hosts.end()) {
            std::erase(host->second.normal, task);
            std::erase(host->second.low, task);
            if (host->second.idle()) {
                m_hosts.erase(host);
            }
        }
    }

    void complete(CURL* easy, CURLcode result)
    {
        const auto it = m_running.find(easy);
        if (it == m_running.end()) {
            return;
        }
        const std::shared_ptr<Task> task = it->second;
        const std::string url = task->request.url.absoluteString();
        Outcome outcome{Data{}};
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (status < 200 || status > 399) {
                outcome = Error(HTTPError::fromResponse(static_cast<int>(status), task->body));
            } else {
                outcome = std::move(task->body);
            }
        } else if (result == CURLE_WRITE_ERROR && task->bodyTooLarge) {
            outcome =
                Error(URLError{URLError::Code::dataLengthExceedsMaximum, "the answer is larger than allowed", url});
        } else {
            std::string reason = task->errorBuffer[0] != '\0' ? std::string(task->errorBuffer.data())
                                                              : std::string(curl_easy_strerror(result));
            outcome = Error(URLError{detail::urlErrorCode(result), std::move(reason), url});
        }
        release(task);
        deliverLater(task, std::move(outcome));
    }

    void run()
    {
        for (;;) {
            std::vector<std::shared_ptr<Task>> starts;
            std::vector<std::shared_ptr<Task>> cancels;
            bool stopping = false;
            {
                const std::scoped_lock lock(m_mutex);
                starts.swap(m_starts);
                cancels.swap(m_cancels);
                stopping = m_stopping;
            }
            for (const auto& task : cancels) {
                release(task);
            }
            for (const auto& task : starts) {
                if (stopping) {
                    deliverLater(task, cancelledError(task->request));
                } else if (!task->isCancelled()) {
                    admit(task);
                }
            }
            if (stopping) {
                m_stoppingWorker = true;
                auto running = m_running;
                for (const auto& [easy, task] : running) {
                    release(task);
                    deliverLater(task, cancelledError(task->request));
                }
                for (auto& [key, host] : m_hosts) {
                    for (const auto* waiting : {&host.normal, &host.low}) {
                        for (const auto& task : *waiting) {
                            deliverLater(task, cancelledError(task->request));
                        }
                    }
                }
                m_hosts.clear();
                return;
            }
            int active = 0;
            curl_multi_perform(m_multi, &active);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    complete(message->easy_handle, message->data.result);
                }
            }
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    Configuration m_configuration;
    Dispatch::Scheduler& m_delivery;
    CURLM* m_multi = nullptr;

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Task>> m_starts;
    std::vector<std::shared_ptr<Task>> m_cancels;
    bool m_stopping = false;
    std::mutex m_joinMutex;

    // Worker thread only.
    std::unordered_map<CURL*, std::shared_ptr<Task>> m_running;
    std::unordered_map<std::string, HostTransfers> m_hosts;
    bool m_stoppingWorker = false;

    std::thread m_worker; // last: starts after everything above exists
};

namespace {

class TaskSubscription final : public Reactive::Cancellable {
public:
    TaskSubscription(std::shared_ptr<Task> task, std::weak_ptr<URLSession::Engine> engine)
        : m_task(std::move(task)), m_engine(std::move(engine))
    {}

    void cancel() noexcept override
    {
        if (m_task->isCancelled()) {
            return;
        }
        m_task->cancel();
        if (auto engine = m_engine.lock()) {
            engine->cancel(m_task);
        }
    }

private:
    std::shared_ptr<Task> m_task;
    std::weak_ptr<URLSession::Engine> m_engine;
};

class DataTaskPublisher final : public Reactive::Publisher<Data, Error> {
public:
    DataTaskPublisher(URLRequest request, std::weak_ptr<URLSession::Engine> engine)
        : m_request(std::move(request)), m_engine(std::move(engine))
    {}

    void subscribe(std::shared_ptr<DataSubscriber> subscriber) const override
    {
        auto task = std::make_shared<Task>(m_request, subscriber);
        subscriber->receiveSubscription(std::make_shared<TaskSubscription>(task, m_engine));
        if (task->isCancelled()) {
            return;
        }
        if (auto engine = m_engine.lock()) {
            engine->start(std::move(task));
        } else {
            subscriber->receiveCompletion(Reactive::Completion<Error>::failure(
                URLError{URLError::Code::cancelled, "the session is gone", m_request.url.absoluteString()}));
        }
    }

private:
    URLRequest m_request;
    std::weak_ptr<URLSession::Engine> m_engine;
};

} // namespace

URLSession::URLSession() : URLSession(Configuration{}) {}

URLSession::URLSession(Configuration configuration) : m_engine(std::make_shared<Engine>(std::move(configuration))) {}

URLSession::~URLSession() = default;

void URLSession::invalidateAndCancel()
{
    m_engine->stop();
}

Reactive::AnyPublisher<Data, Error> URLSession::data(const URLRequest& request) const
{
    return Reactive::AnyPublisher<Data, Error>(
        std::make_shared<const DataTaskPublisher>(request, std::weak_ptr<Engine>(m_engine)));
}

} // namespace VexloHttpFetcher
