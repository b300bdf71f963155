/*
 * Creates samples inside a context and gives typed access to their link to an Activity.
 */
#include "VexloContainer/Sample.h"

#include "VexloContainer/Activity.h"

namespace VexloContainer {

std::shared_ptr<Sample> Sample::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<Sample>(token());
    insertInto(object, context);
    return object;
}

std::shared_ptr<Activity> Sample::activity() const
{
    // The cast is unchecked and relies on this key linking to Activity; a null pointer stays null.
    return std::static_pointer_cast<Activity>(linkedObject(k(Key::activity)));
}

void Sample::setActivity(const std::shared_ptr<Activity>& value)
{
    setLinkedObject(k(Key::activity), value);
}

} // namespace VexloContainer
