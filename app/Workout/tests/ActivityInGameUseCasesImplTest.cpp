#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/Empty.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloContainer/Activity.h"
#include "Workout/ActivityInGameUseCasesImpl.h"
#include "support/StoreFixture.h"

namespace VexloWorkout {
namespace {

using VexloContainer::Activity;
using VexloContainer::testing::StoreFixture;
using VexloUseCases::RegisterReferences;

/// Records on which thread and for which screen each upload or deletion starts.
struct Calls {
    std::vector<std::thread::id> threads;
    std::vector<RegisterReferences> references;
};

Reactive::AnyCancellable record(Calls& calls, RegisterReferences reference)
{
    calls.threads.push_back(std::this_thread::get_id());
    calls.references.push_back(reference);
    return Reactive::AnyCancellable([] {});
}

class RecordingUpload final : public VexloUseCases::UploadActivityUseCase {
public:
    explicit RecordingUpload(Calls& calls) : m_calls(calls) {}
    Reactive::AnyCancellable execute(const std::shared_ptr<Activity>&, RegisterReferences reference) override
    {
        return record(m_calls, reference);
    }
    Reactive::AnyPublisher<std::shared_ptr<Activity>, VexloUseCases::UseCaseError>
    execute(const std::shared_ptr<Activity>&) override
    {
        return Reactive::Empty<std::shared_ptr<Activity>, VexloUseCases::UseCaseError>();
    }

private:
    Calls& m_calls;
};

class RecordingDelete final : public VexloUseCases::DeleteLocalActivityUseCase {
public:
    explicit RecordingDelete(Calls& calls) : m_calls(calls) {}
    Reactive::AnyCancellable execute(const std::shared_ptr<Activity>&, RegisterReferences reference) override
    {
        return record(m_calls, reference);
    }
    Reactive::AnyPublisher<Reactive::Void, VexloUseCases::UseCaseError> publisher(const std::shared_ptr<Activity>&,
                                                                                  RegisterReferences) override
    {
        return Reactive::Empty<Reactive::Void, VexloUseCases::UseCaseError>();
    }

private:
    Calls& m_calls;
};

TEST(ActivityInGameUseCasesImplTest, UploadAndDeletionCalledOnTheActivitysQueueStartOnMainForTheWorkoutScreen)
{
    StoreFixture store;
    auto context = store.container->newBackgroundContext();
    Calls calls;
    int kept = 0;
    ActivityInGameUseCasesImpl::Factories factories;
    factories.makeUploadActivity = [&] { return std::make_shared<RecordingUpload>(calls); };
    factories.makeDeleteLocalActivity = [&] { return std::make_shared<RecordingDelete>(calls); };
    factories.keep = [&](Reactive::AnyCancellable) { ++kept; };
    auto useCases = ActivityInGameUseCasesImpl::make(store.scheduler, std::move(factories));

    context->performAndWait([&] {
        auto activity = Activity::create(context);
        useCases->uploadActivity(activity);
        useCases->deleteLocalActivity(activity);
    });
    EXPECT_TRUE(calls.threads.empty()) << "nothing starts on the activity's queue";
    store.runMainLoop();
    const std::vector<std::thread::id> mainThread(2, std::this_thread::get_id());
    EXPECT_EQ(calls.threads, mainThread);
    EXPECT_EQ(calls.references, std::vector<RegisterReferences>(2, RegisterReferences::inGame));
    EXPECT_EQ(kept, 2) << "both outlive the workout in the application's set";
}

TEST(ActivityInGameUseCasesImplTest, WithoutASignedInUploadTheRideStaysLocalAndNothingFails)
{
    StoreFixture store;
    auto context = store.container->newBackgroundContext();
    ActivityInGameUseCasesImpl::Factories factories;
    factories.makeUploadActivity = [] { return nullptr; };
    auto useCases = ActivityInGameUseCasesImpl::make(store.scheduler, std::move(factories));
    context->performAndWait([&] { useCases->uploadActivity(Activity::create(context)); });
    store.runMainLoop();
    useCases->clearTimedEvents(); // no analytics: nothing to clear
    SUCCEED();
}

} // namespace
} // namespace VexloWorkout
