/*
 * Turns delegate callbacks and outgoing requests into lists that a test can check afterwards. The
 * two recording delegates translate each callback into a Call and pass it to the CallLog they
 * inherit, which takes calls from any thread and lets the test wait for a number of them. They use
 * the same names for matching callbacks, so an answer can be followed from the service side to the
 * app side. ScriptedSender covers the request side, recording each request and completing it
 * before send returns.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RouteShareLib/RequestSender.h"
#include "RouteShareLib/ThirdPartiesNetworkApiDelegate.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerDelegate.h"

namespace RouteShareLib::testing {

/// One delegate callback: its name, and the network, flag or error it carried.
struct Call {
    // Arguments a callback doesn't carry stay empty, so an error entry skips the network and the
    // flag with two {}.
    explicit Call(std::string callName, std::optional<ThirdPartiesAvalilableNetworks> callNetwork = {},
                  std::optional<bool> callConnected = {},
                  std::optional<ThridPartiesNetworksManagerError> callError = {})
        : name(std::move(callName)), network(callNetwork), connected(callConnected), error(std::move(callError))
    {}

    std::string name;
    std::optional<ThirdPartiesAvalilableNetworks> network;
    std::optional<bool> connected;
    std::optional<ThridPartiesNetworksManagerError> error;
    // Set when the Call is built, which the recorders do inside the callback, so it names the
    // thread that made the callback. Copies keep that id.
    std::thread::id thread = std::this_thread::get_id();
};

/// Records calls from any thread; `waitFor` blocks until `count` have arrived (bounded).
class CallLog {
public:
    void add(Call call)
    {
        // Notified under the lock: a waiter may destroy the log as soon as it wakes.
        const std::scoped_lock lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_changed.notify_all();
    }
    // After 30 seconds it returns whatever has arrived, which may be fewer than `count`, so
    // callers still have to check the size. The predicate covers calls that came before the wait
    // and spurious wake-ups.
    std::vector<Call> waitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_calls.size() >= count; });
        return m_calls;
    }
    // Returns a copy, so the caller can go through it while other threads keep adding.
    std::vector<Call> calls() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

class RecordingApiDelegate final : public ThirdPartiesNetworkApiDelegate, public CallLog {
public:
    void onConnectSuccess(ThirdPartiesAvalilableNetworks network) override { add(Call{"connected", network}); }
    void onConnectError(const ThridPartiesNetworksManagerError& error) override
    {
        add(Call{"connectError", {}, {}, error});
    }
    void onDisconnectSuccess(ThirdPartiesAvalilableNetworks network) override { add(Call{"disconnected", network}); }
    void onDisconnectError(const ThridPartiesNetworksManagerError& error) override
    {
        add(Call{"disconnectError", {}, {}, error});
    }
    void onGetStatus(bool connected) override { add(Call{"status", {}, connected}); }
    void onGetStatusError(const ThridPartiesNetworksManagerError& error) override
    {
        add(Call{"statusError", {}, {}, error});
    }
};

class RecordingManagerDelegate final : public ThirdPartiesNetworksManagerDelegate, public CallLog {
public:
    void onNetworkConnected(ThirdPartiesAvalilableNetworks network) override { add(Call{"connected", network}); }
    void onNetworkConnectError(const ThridPartiesNetworksManagerError& error) override
    {
        add(Call{"connectError", {}, {}, error});
    }
    void onNetworkDisconnected(ThirdPartiesAvalilableNetworks network) override { add(Call{"disconnected", network}); }
    void onNetworkDisconnectError(const ThridPartiesNetworksManagerError& error) override
    {
        add(Call{"disconnectError", {}, {}, error});
    }
    void onNetworkStatus(bool connected) override { add(Call{"status", {}, connected}); }
    void onNetworkStatusError(const ThridPartiesNetworksManagerError& error) override
    {
        add(Call{"statusError", {}, {}, error});
    }
};

/// A sender that answers every request with a set answer, inline, and keeps what it was asked.
class ScriptedSender final : public RequestSender {
public:
    // Handed to the completion exactly as set; a field left empty reaches it as nullopt.
    struct Answer {
        std::optional<VexloHttpFetcher::Data> body;
        std::optional<HTTPURLResponse> response;
        std::optional<VexloHttpFetcher::URLError> error;
    };
    struct Sent {
        std::string baseAddress;
        RequestMethod method;
        std::string userId;
        std::string token;
        std::optional<nlohmann::json> body;
        ThirdPartiesAvalilableNetworks network;
    };

    explicit ScriptedSender(Answer answer) : m_answer(std::move(answer)) {}

    void send(const std::string& baseAddress, RequestMethod method, const std::string& userId, const std::string& token,
              const std::optional<nlohmann::json>& body, ThirdPartiesAvalilableNetworks network,
              Completion completion) const override
    {
        // Recorded before the completion runs, so a completion that looks at sent() already finds
        // its own request.
        m_sent.push_back({baseAddress, method, userId, token, body, network});
        completion(m_answer.body, m_answer.response, m_answer.error);
    }

    // A reference to the live list: another send may move its elements, so don't keep pointers
    // into it.
    [[nodiscard]] const std::vector<Sent>& sent() const { return m_sent; }

private:
    Answer m_answer;
    // Mutable because send is const in the interface. No lock guards it, unlike CallLog, so
    // sending and reading belong on one thread.
    mutable std::vector<Sent> m_sent;
};

} // namespace RouteShareLib::testing
