/*
 * Forwards user requests to m_client with their arguments unchanged and returns its publishers, so
 * callers depend on this interface instead of the client. Nothing is stored, retried or translated
 * on the way: errors reach the subscriber as the client raised them.
 */
#include "VexloApiUser/UserClient.h"
#include "VexloAuth/UserRemoteApi.h"

namespace VexloAuth {

using Reactive::AnyPublisher;
using VexloApiUser::Error;
using VexloApiUser::LoginDataDTO;
using VexloApiUser::UserDTO;

AnyPublisher<LoginDataDTO, Error> UserRemoteApiImpl::login(const std::string& username,
                                                           const std::string& password) const
{
    return m_client->loginUser(username, password);
}

// The refresh token is optional here, while refresh below requires one.
AnyPublisher<UserDTO, Error> UserRemoteApiImpl::getUserProfile(const std::string& username,
                                                               const std::string& accessToken,
                                                               const std::optional<std::string>& refreshToken) const
{
    return m_client->getUserProfile(username, accessToken, refreshToken);
}

AnyPublisher<UserDTO, Error> UserRemoteApiImpl::registerUser(const std::string& username, const std::string& password,
                                                             const std::string& firstname,
                                                             const std::string& surname) const
{
    return m_client->createUserWithusername(username, password, firstname, surname);
}

// Gives the same type as login, so the new tokens can go through
// SaveTokensOnStorageImpl::saveTokens just like the first ones.
AnyPublisher<LoginDataDTO, Error> UserRemoteApiImpl::refresh(const std::string& username,
                                                             const std::string& accessToken,
                                                             const std::string& refreshToken) const
{
    return m_client->refreshToken(username, accessToken, refreshToken);
}

} // namespace VexloAuth
