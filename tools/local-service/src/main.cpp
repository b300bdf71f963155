// local-service: the training service, identity server, analytics sink and class media on loopback.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <vector>

#include <malloc.h>

#include "Service.h"

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto config = LocalService::parseArguments(arguments);
    if (!config) {
        std::cerr << "local-service: " << config.error() << "\n" << LocalService::usageText();
        return 2;
    }
    if (config->showHelp) {
        std::cout << LocalService::usageText();
        return 0;
    }

    // Request bodies of megabytes come and go. With its threshold left to adjust itself, the
    // allocator raises it after the first such body is freed and keeps the memory of every later
    // one in its heaps; fixed, large blocks are mapped and given back when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 4);

    // Termination signals are taken by one watcher thread; every other thread keeps them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto service = LocalService::Service::create(*config);
    if (!service) {
        std::cerr << "local-service: " << service.error() << "\n";
        return 1;
    }
    std::cout << "listening on " << (*service)->baseUrl() << std::endl;

    std::atomic<bool> finished{false};
    std::thread watcher([&signals, &service, &finished] {
        int received = 0;
        sigwait(&signals, &received);
        // A signal that arrives before the server listens must not be lost.
        while (!finished && !(*service)->isRunning())
            std::this_thread::yield();
        (*service)->stop();
    });
    (*service)->run();
    finished = true;
    // When the server stopped on its own, wake the watcher so it can be joined.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    std::cout << "stopped" << std::endl;
    return 0;
}
