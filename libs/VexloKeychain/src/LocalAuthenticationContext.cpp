/*
 * Tells whether the device's owner can be authenticated and runs the authentication, by
 * fingerprint where one is enrolled and otherwise through polkit. Public calls read the last
 * published answers or post work to the bus thread. There begin() looks for a reader and hands
 * over to verifyFinger() or checkOwner(), and the outcome comes back through finish(), which
 * resets the state and calls the reply. One evaluation runs at a time, and a generation number
 * tells late answers from current ones. The mutex guards what both sides use; the evaluation's own
 * fields are left to the bus thread.
 */
#include "VexloKeychain/LocalAuthenticationContext.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include <sdbus-c++/sdbus-c++.h>

#include "Dispatch/DispatchQueue.h"
#include "Fprint.h"
#include "Polkit.h"
#include "Reactive/CurrentValueSubject.h"
#include "SystemBus.h"
#include "VexloKeychain/BioMetricIDAuth.h"

namespace VexloKeychain {

namespace {

using Code = LocalAuthenticationError::Code;

/// One call's answer: the bus's own calls are quick.
constexpr Dispatch::Duration callLimit = std::chrono::seconds(5);
/// The rider's answer: a finger on the reader, or the password in the agent's dialog.
constexpr Dispatch::Duration riderLimit = std::chrono::seconds(60);
/// Answers older than this are asked for again at the next question (a reader plugged in).
constexpr Dispatch::Duration answersKept = std::chrono::seconds(10);

} // namespace

// Shared with the bus thread's work; the bus is opened at the first question and shut down with
// the context, which clears every call and task that holds the state.
struct LocalAuthenticationContext::State : std::enable_shared_from_this<State> {
    explicit State(double reuse) : reuseDuration(reuse) {}

    Dispatch::Scheduler& clock = Dispatch::DispatchQueue::main();
    // Atomic because the setter writes it without taking the mutex.
    std::atomic<double> reuseDuration;
    Reactive::CurrentValueSubject<std::optional<DeviceOwnerAnswers>> answers{std::nullopt};
    Reactive::CurrentValueSubject<std::optional<AwaitedFinger>> awaited{std::nullopt};

    std::mutex mutex; // guards the bus, the probe's state and the last success
    std::shared_ptr<detail::SystemBus> bus;
    bool closed = false;
    bool probing = false;
    std::optional<Dispatch::TimePoint> probedAt;
    std::optional<Dispatch::TimePoint> lastSuccess;

    // Bus thread only: the evaluation under way.
    std::uint64_t generation = 0;
    bool evaluating = false;
    Reply reply;
    std::shared_ptr<detail::fprint::FingerVerification> verification;
    std::shared_ptr<detail::polkit::OwnerCheck> check;
    Dispatch::CancellationToken fingerLimit;
    bool following = false;

    /// The bus, opened at the first question; none once closed.
    std::shared_ptr<detail::SystemBus> openBus()
    {
        std::lock_guard guard(mutex);
        // A null from open() is not remembered as final: the next call tries again unless the
        // context was closed.
        if (!bus && !closed) {
            bus = detail::SystemBus::open(clock);
        }
        return bus;
    }

    /// A question: the bus is asked again unless its answers are recent or on their way.
    void ask()
    {
        // openBus() locks the mutex itself, so it must come before the guard below; a std::mutex
        // can't be locked twice by one thread.
        auto running = openBus();
        {
            std::lock_guard guard(mutex);
            // Answers 4 seconds old are kept, while those 10 seconds old are asked for again. The
            // probing flag covers the time when a probe is out and probedAt is still empty or old.
            if (!running || probing || (probedAt && clock.now() - *probedAt < answersKept)) {
                return;
            }
            probing = true;
        }
        running->post([self = shared_from_this()] { self->probe(); });
    }

    void close()
    {
        std::shared_ptr<detail::SystemBus> ending;
        {
            std::lock_guard guard(mutex);
            closed = true;
            ending = bus;
        }
        // Shut down after the guard is released, because work on the bus thread, such as finish(),
        // takes the same mutex.
        if (ending) {
            ending->shutdown();
        }
    }

    // ---- Bus thread --------------------------------------------------------------------------

    /// The readers' results, followed from the first verification on.
    void followVerifyStatus()
    {
        // One subscription serves all later verifications, and signals that arrive while none is
        // running are dropped. If onSignal() gives false, the next verification tries again. The
        // weak pointer keeps the subscription from holding the State alive.
        if (following) {
            return;
        }
        following = bus->onSignal(detail::fprint::verifyStatusRule, [weak = weak_from_this()](sdbus::Message& signal) {
            if (auto self = weak.lock(); self && self->verification) {
                self->verification->onVerifyStatus(signal);
            }
        });
    }

    /// Both services asked at once; the answers are published together.
    void probe()
    {
        // Held by a shared_ptr because the callbacks outlive probe(). The count goes from 2 to 1
        // to 0 as the policy and the biometry answers come in, in either order, and the one that
        // reaches 0 publishes. Each path must call answered() exactly once: a path that missed it
        // would leave probing set, and ask() would send no further probe.
        struct Probe {
            bool policy = false;
            BiometricType biometry = BiometricType::none;
            int waiting = 2;
        };
        auto probe = std::make_shared<Probe>();
        auto answered = [self = shared_from_this(), probe] {
            if (--probe->waiting == 0) {
                {
                    std::lock_guard guard(self->mutex);
                    self->probing = false;
                    self->probedAt = self->clock.now();
                }
                // Sent with the mutex released, so that a subscriber may call back into ask(),
                // which locks it.
                self->answers.send(DeviceOwnerAnswers{probe->policy, probe->biometry});
            }
        };
        detail::polkit::knowsAction(*bus, std::string(BioMetricIDAuth::policyAction), callLimit,
                                    [probe, answered](bool known) {
                                        probe->policy = known;
                                        answered();
                                    });
        detail::fprint::defaultReader(
            *bus, callLimit,
            [self = shared_from_this(), probe, answered](std::optional<detail::fprint::Reader> reader,
                                                         std::optional<sdbus::Error>) {
                // A failed lookup is treated like a missing reader here: biometry stays none and
                // the policy answer is still published.
                if (!reader) {
                    answered();
                    return;
                }
                detail::fprint::hasEnrolledFingers(*self->bus, *reader, callLimit, [probe, answered](bool enrolled) {
                    probe->biometry = enrolled ? BiometricType::touchID : BiometricType::none;
                    answered();
                });
            });
    }

    void begin(Reply newReply)
    {
        // A second request is refused through its own reply; the running evaluation and its reply
        // are left alone.
        if (evaluating) {
            newReply(LocalAuthenticationError{Code::other, "another evaluation is under way"});
            return;
        }
        evaluating = true;
        reply = std::move(newReply);
        // The first attempt is 1, which leaves 0 free for postEnd(). finish() raises the number
        // too, so after attempt 1 ends it stands at 2 and the next attempt is 3; an answer that
        // still carries 1 matches neither.
        const auto attempt = ++generation;
        detail::fprint::defaultReader(
            *bus, callLimit,
            [self = shared_from_this(), attempt](std::optional<detail::fprint::Reader> reader,
                                                 std::optional<sdbus::Error> error) {
                if (!self->evaluating || attempt != self->generation) {
                    return; // ended by the rider meanwhile
                }
                if (reader) {
                    // A finger where the account has one on the reader, else its password.
                    detail::fprint::hasEnrolledFingers(*self->bus, *reader, callLimit,
                                                       [self, attempt, found = *reader](bool enrolled) {
                                                           // Tested again because this answer comes later than
                                                           // the reader's, and the evaluation may have ended in
                                                           // between.
                                                           if (!self->evaluating || attempt != self->generation) {
                                                               return;
                                                           }
                                                           if (enrolled) {
                                                               self->verifyFinger(found);
                                                           } else {
                                                               self->checkOwner();
                                                           }
                                                       });
                } else if (error && detail::fprint::meansNoReader(*error)) {
                    // Having no reader is an ordinary case and leads to the password. Any other
                    // error ends the evaluation and is reported with its name and message.
                    self->checkOwner();
                } else {
                    self->finish(LocalAuthenticationError{
                        Code::other, error ? error->getName() + ": " + error->getMessage() : "no reader"});
                }
            });
    }

    void verifyFinger(const detail::fprint::Reader& reader)
    {
        // Subscribed before the start, so that a result sent soon after it isn't missed.
        followVerifyStatus();
        verification = std::make_shared<detail::fprint::FingerVerification>(bus, reader, callLimit);
        const auto attempt = generation;
        verification->start(
            [self = shared_from_this(), name = reader.name, attempt] {
                // The 60 seconds count from this callback, so the time spent finding the reader
                // isn't taken from the rider. The timer belongs to the main queue, so it goes
                // through postEnd() to reach the bus thread. It carries its attempt, and firing
                // after that evaluation has ended does nothing.
                self->fingerLimit = self->clock.schedule(riderLimit, [weak = self->weak_from_this(), attempt] {
                    if (auto owner = weak.lock()) {
                        owner->postEnd(attempt, {Code::other, "no finger within the time limit"});
                    }
                });
                self->awaited.send(AwaitedFinger{name});
            },
            [self = shared_from_this(), attempt](std::optional<LocalAuthenticationError> outcome) {
                // finish() tests only whether something is being evaluated, so without this
                // comparison a late outcome could end the next evaluation.
                if (attempt == self->generation) {
                    self->finish(std::move(outcome));
                }
            });
    }

    void checkOwner()
    {
        // The rider's limit is passed to the check itself, so fingerLimit isn't needed on this
        // path.
        check =
            std::make_shared<detail::polkit::OwnerCheck>(bus, std::string(BioMetricIDAuth::policyAction), callLimit);
        const auto attempt = generation;
        check->start(riderLimit, [self = shared_from_this(), attempt](std::optional<LocalAuthenticationError> outcome) {
            if (attempt == self->generation) {
                self->finish(std::move(outcome));
            }
        });
    }

    void postEnd(std::uint64_t attempt, LocalAuthenticationError outcome)
    {
        if (auto running = openBus()) {
            running->post([self = shared_from_this(), attempt, outcome = std::move(outcome)]() mutable {
                // Resolved here and not in the caller, because generation belongs to the bus
                // thread. What counts is the evaluation running when this work gets its turn.
                if (attempt == 0) {
                    attempt = self->generation; // the rider's answer ends whatever runs now
                }
                self->end(attempt, std::move(outcome));
            });
        }
    }

    void end(std::uint64_t attempt, LocalAuthenticationError outcome)
    {
        if (!evaluating || attempt != generation) {
            return;
        }
        // At most one of the two is set, since begin() leads to one or the other and finish()
        // resets both.
        if (verification) {
            verification->end(std::move(outcome)); // its release ends the evaluation
        } else if (check) {
            check->end(std::move(outcome));
        } else {
            finish(std::move(outcome)); // still looking for the reader
        }
    }

    void finish(std::optional<LocalAuthenticationError> outcome)
    {
        // Another outcome for an evaluation that has already ended stops here, so its reply isn't
        // called twice.
        if (!evaluating) {
            return;
        }
        evaluating = false;
        ++generation; // late answers of this evaluation find nothing to end
        verification.reset();
        check.reset();
        fingerLimit.cancel();
        awaited.send(std::nullopt);
        if (!outcome) {
            // An empty outcome means success. The lock is needed because evaluatePolicy() reads
            // lastSuccess from its caller's thread.
            std::lock_guard guard(mutex);
            lastSuccess = clock.now();
        }
        // The reply is taken out before it is called, and everything above is already reset, so a
        // new evaluation begun from the reply finds none under way.
        if (auto done = std::exchange(reply, nullptr)) {
            done(std::move(outcome));
        }
    }
};

LocalAuthenticationContext::LocalAuthenticationContext(double reuseDurationSeconds)
    : m_state(std::make_shared<State>(reuseDurationSeconds))
{}

LocalAuthenticationContext::~LocalAuthenticationContext()
{
    m_state->close();
}

void LocalAuthenticationContext::setTouchIDAuthenticationAllowableReuseDuration(double seconds)
{
    m_state->reuseDuration.store(seconds);
}

double LocalAuthenticationContext::touchIDAuthenticationAllowableReuseDuration() const
{
    return m_state->reuseDuration.load();
}

bool LocalAuthenticationContext::canEvaluateDeviceOwnerPolicy() const
{
    // Starts a probe if one is due but doesn't wait for it. The result is the last known answer,
    // and false until the first probe has ended.
    m_state->ask();
    const auto known = m_state->answers.value();
    return known && known->canEvaluatePolicy;
}

BiometricType LocalAuthenticationContext::biometryType() const
{
    // As above, this returns what is known now, and none before the first answers.
    m_state->ask();
    const auto known = m_state->answers.value();
    return known ? known->biometryType : BiometricType::none;
}

Reactive::AnyPublisher<DeviceOwnerAnswers, Reactive::Never> LocalAuthenticationContext::answers() const
{
    m_state->ask();
    // The subject starts out empty; compactMap drops that value, so subscribers see only real
    // answers.
    return m_state->answers.compactMap([](const std::optional<DeviceOwnerAnswers>& known) { return known; });
}

void LocalAuthenticationContext::evaluatePolicy(std::string localizedReason, Reply reply)
{
    // The reason names the action for the rider; the agent shows the action file's own message.
    (void)localizedReason;
    auto bus = m_state->openBus();
    if (!bus) {
        return;
    }
    bool trusted = false;
    {
        std::lock_guard guard(m_state->mutex);
        // The allowed time is a number of seconds with fractions, so it is converted to the
        // clock's own duration before the comparison.
        const auto reuse = std::chrono::duration_cast<Dispatch::Duration>(
            std::chrono::duration<double>(m_state->reuseDuration.load()));
        trusted = m_state->lastSuccess && m_state->clock.now() - *m_state->lastSuccess <= reuse;
    }
    if (trusted) {
        // Posted, so the reply comes from the bus thread here too. lastSuccess isn't renewed, so
        // the time runs from the last real authentication: with 30 seconds allowed, a success 12
        // seconds ago is reused and one 31 seconds ago is not.
        bus->post([reply = std::move(reply)] { reply(std::nullopt); });
        return;
    }
    bus->post([state = m_state, reply = std::move(reply)]() mutable { state->begin(std::move(reply)); });
}

Reactive::AnyPublisher<std::optional<AwaitedFinger>, Reactive::Never> LocalAuthenticationContext::awaitedFinger() const
{
    // Carries the reader's name while a finger is awaited and an empty value otherwise; finish()
    // clears it whatever the outcome.
    return m_state->awaited;
}

void LocalAuthenticationContext::cancel()
{
    // 0 stands for whichever evaluation is running. If there is none, end() drops the request.
    m_state->postEnd(0, {Code::userCancel, "the rider pressed Cancel"});
}

void LocalAuthenticationContext::fallBack()
{
    // This only ends the evaluation with userFallback. No password check starts here, so the next
    // step is up to whoever gets the reply.
    m_state->postEnd(0, {Code::userFallback, "the rider chose the password"});
}

} // namespace VexloKeychain
