#pragma once

#include <functional>
#include <optional>
#include <string>

#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/SecureManagerType.h"

namespace VexloAuth {

/// Whether a password is stored for the rider.
class VEXLOAUTH_EXPORT GetExistPasswordUserCase {
public:
    virtual ~GetExistPasswordUserCase() = default;
    virtual void execute(std::function<void(bool)> completition) = 0;
};

/// The rider's stored password.
class VEXLOAUTH_EXPORT GetPasswordUseCase {
public:
    virtual ~GetPasswordUseCase() = default;
    virtual void execute(std::function<void(std::optional<std::string>, std::optional<VexloKeychain::SecureStoreError>)>
                             completition) = 0;
};

/// Thread contract: any thread; the completion runs on the main queue. `store` must outlive it.
class VEXLOAUTH_EXPORT GetExistPasswordUserCaseImpl final : public GetExistPasswordUserCase {
public:
    GetExistPasswordUserCaseImpl(VexloKeychain::SecureManagerType& store, std::string server, std::string email)
        : m_store(&store), m_server(std::move(server)), m_email(std::move(email))
    {}
    void execute(std::function<void(bool)> completition) override
    {
        m_store->existPassword(m_email, m_server, std::move(completition));
    }

private:
    VexloKeychain::SecureManagerType* m_store;
    std::string m_server;
    std::string m_email;
};

/// Thread contract: any thread; the completion runs on the main queue. `store` must outlive it.
class VEXLOAUTH_EXPORT GetPasswordUseCaseImpl final : public GetPasswordUseCase {
public:
    GetPasswordUseCaseImpl(VexloKeychain::SecureManagerType& store, std::string server, std::string email)
        : m_store(&store), m_server(std::move(server)), m_email(std::move(email))
    {}
    void execute(std::function<void(std::optional<std::string>, std::optional<VexloKeychain::SecureStoreError>)>
                     completition) override
    {
        m_store->getPassword(m_email, m_server, std::move(completition));
    }

private:
    VexloKeychain::SecureManagerType* m_store;
    std::string m_server;
    std::string m_email;
};

} // namespace VexloAuth
