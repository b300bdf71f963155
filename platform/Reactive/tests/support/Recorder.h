/*
 * Turns what a publisher delivers into lines of text, so a test can compare a whole run with a
 * list of strings. The recorder subscribes, passes each value or failure to the matching
 * describe() overload, adds the time when it has a clock, and appends the result to its events.
 */
#pragma once

#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "Reactive/Reactive.h"

namespace ReactiveTest {

/// The failure type of the test streams.
struct TestError {
    int code = 0;
    friend bool operator==(const TestError&, const TestError&) = default;
};

inline std::string describe(int value)
{
    return std::to_string(value);
}
inline std::string describe(const std::string& value)
{
    return value;
}
inline std::string describe(const TestError& error)
{
    return "error" + std::to_string(error.code);
}
inline std::string describe(const Reactive::Void&)
{
    return "void";
}
// A stream that cannot fail still needs this overload, because the recorder's completion handler
// compiles a describe() call for its failure type.
inline std::string describe(const Reactive::Never&)
{
    return "never";
}
inline std::string describe(const Dispatch::TimePoint& time)
{
    return "t" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}
// Overloads for element types from outside this namespace, such as int, must be declared above
// this template to be found. The values 1 and 2 give "[1,2]".
template <class T>
std::string describe(const std::vector<T>& values)
{
    std::string text = "[";
    for (const auto& value : values) {
        text += (text.size() > 1 ? "," : "") + describe(value);
    }
    return text + "]";
}
template <class... Ts>
std::string describe(const std::tuple<Ts...>& values)
{
    std::string text;
    // The fold runs left to right, and empty text marks the first element: 1 and "a" give "(1,a)".
    std::apply([&text](const auto&... each) { ((text += (text.empty() ? "(" : ",") + describe(each)), ...); }, values);
    return text + ")";
}

/// Records what a publisher delivers as text: values, "finished" or the failure, optionally with
/// the virtual time each arrived ("3@250").
template <class O, class F>
class Recorder {
public:
    // The clock is borrowed and read at each event, so it must outlive the deliveries.
    explicit Recorder(const Dispatch::Scheduler* clock = nullptr) : m_clock(clock) {}

    // The handlers keep a pointer to this recorder, so it must neither move nor die while the
    // subscription can still deliver.
    [[nodiscard]] Reactive::AnyCancellable record(const Reactive::AnyPublisher<O, F>& publisher)
    {
        return publisher.sink(
            [this](const Reactive::Completion<F>& completion) {
                add(completion.isFinished() ? std::string("finished") : describe(completion.error()));
            },
            [this](const O& value) { add(describe(value)); });
    }

    std::vector<std::string> events;

private:
    void add(std::string event)
    {
        if (m_clock != nullptr) {
            event +=
                "@" +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now().time_since_epoch()).count());
        }
        events.push_back(std::move(event));
    }

    const Dispatch::Scheduler* m_clock;
};

using Events = std::vector<std::string>;

} // namespace ReactiveTest
