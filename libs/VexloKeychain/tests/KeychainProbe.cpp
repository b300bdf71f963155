// Reaches the keychain from a second process.
// Usage: VexloKeychainProbe write <server> <email> <password> <access token> <refresh token>
//        VexloKeychainProbe read <server> <email>     prints "password|access|refresh" ("-" for none)
//        VexloKeychainProbe persistence               prints "persistent" or the volatile notice
#include <cstdio>
#include <optional>
#include <string>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloKeychain/KeychainConstants.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"

using namespace VexloKeychain;

// Exits with 2 when the arguments do not fit a command, 3 when the main queue cannot be bound, and
// 0 once a command has run.
int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    if (!binding) {
        return 3;
    }
    const std::string command = argv[1];
    auto storage = KeychainStorage::makeDefault();
    SecureManager manager(SecureEnclaveHelper::accessControl(),
                          std::make_shared<QueryBuilder>(std::string(KeychainConstants::serviceName), std::nullopt),
                          storage);
    // Handled before the argument count is checked again, because this command takes neither
    // server nor email.
    if (command == "persistence") {
        const auto notice = manager.takeVolatileStorageNotice();
        std::printf("RESULT %s\n", notice ? notice->c_str() : "persistent");
        return 0;
    }
    if (argc < 4) {
        return 2;
    }
    KeychainController controller(manager, argv[2]);
    // Seven counts the program's name, the command and its five values.
    if (command == "write" && argc == 7) {
        controller.saveOnKeychain(argv[3], argv[4]);
        controller.saveAccessToken(argv[5]);
        controller.saveRefreshToken(argv[6]);
        // Lets queued writes finish before the process ends, so that the next process can read
        // them.
        storage->flush();
        return 0;
    }
    if (command == "read") {
        std::optional<std::string> password;
        controller.getPassword(argv[3], [&password](std::optional<std::string> text, auto) { password = text; });
        // The password arrives through the main queue, so the storage is flushed first and the
        // queue run after it; only then is the local filled for printing.
        storage->flush();
        scheduler.runUntilIdle();
        // The word in front lets the calling test find this line among other output. The temporary
        // strings live until printf returns, so their pointers stay valid.
        std::printf("RESULT %s|%s|%s\n", password.value_or("-").c_str(),
                    controller.getAccesstoken().value_or("-").c_str(),
                    controller.getRefreshToken().value_or("-").c_str());
        return 0;
    }
    return 2;
}
