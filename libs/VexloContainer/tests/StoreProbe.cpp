// Opens a store file from a second process and prints how many activities a rider has there.
// Usage: VexloContainerStoreProbe <folder> <stack name> <rider uuid>
#include <cstdio>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ManagerContainer.h"

// Exit codes tell the calling process what happened: 0 after printing the count, 1 for a store
// error (text on stderr), 2 for a wrong argument count or an unreadable uuid, 3 when the main
// queue cannot be bound.
int main(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    // Declared before the binding so that it outlives it.
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    if (!binding) {
        return 3;
    }
    const auto rider = VexloContainer::Uuid::parse(argv[3]);
    if (!rider) {
        return 2;
    }
    VexloContainer::ManagerContainer container(argv[2]);
    std::optional<VexloContainer::Error> failure;
    // Passing false asks for the store on file instead of in memory. The failure is read right
    // after subscribing and nothing runs the scheduler in between, so this relies on prepare
    // completing inside sink.
    auto subscription = container.prepare(std::filesystem::path(argv[1]), false)
                            .sink(
                                [&failure](const auto& completion) {
                                    if (completion.isFailure()) {
                                        failure = completion.error();
                                    }
                                },
                                [](const auto&) {});
    if (failure) {
        std::fprintf(stderr, "%s\n", failure->message.c_str());
        return 1;
    }
    auto count = container.mainObjectContext()->count(VexloContainer::Activity::defaultFetchRequest(*rider));
    if (!count) {
        std::fprintf(stderr, "%s\n", count.error().message.c_str());
        return 1;
    }
    std::printf("activities=%zu\n", *count);
    return 0;
}
