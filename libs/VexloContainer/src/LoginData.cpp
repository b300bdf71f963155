/*
 * Creates login records, looks one up by its access token and reads or sets the user it links to.
 */
#include "VexloContainer/LoginData.h"

#include "VexloContainer/User.h"

namespace VexloContainer {

std::shared_ptr<LoginData> LoginData::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<LoginData>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<LoginData> LoginData::fetchRequest(const std::string& accessToken)
{
    FetchRequest<LoginData> request;
    request.predicate = Predicate<LoginData>::equal(Key::accessToken, accessToken);
    // There is no sort order, so if several records held the same token, which one is returned is
    // not defined here.
    request.fetchLimit = 1;
    return request;
}

std::shared_ptr<User> LoginData::loginData_user() const
{
    // The static cast relies on the schema naming User as the target of this link.
    return std::static_pointer_cast<User>(linkedObject(k(Key::loginData_user)));
}

void LoginData::setLoginData_user(const std::shared_ptr<User>& value)
{
    setLinkedObject(k(Key::loginData_user), value);
}

} // namespace VexloContainer
