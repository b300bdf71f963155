#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include <QObject>

namespace VexloComponents::testing {

/// Counts the change signals a screen model emits, under its properties' names, for the tests of
/// what a change announces: `take()` hands over the counts since the last take (a property not
/// announced is not listed), so a step compares them with what it should have announced.
///
///     Announcements announced(&screen, {{"title", &DetailScreenModel::titleChanged}, ...});
///     screen.selectOtherClass(0);
///     EXPECT_EQ(announced.take(), (Announcements::Counts{{"title", 1}}));
///
/// Thread contract: the model's thread; it stops counting when it goes.
class Announcements {
public:
    using Counts = std::map<std::string, int>;

    template <class Owner>
    Announcements(const Owner* model,
                  std::initializer_list<std::pair<const char*, void (std::type_identity_t<Owner>::*)()>> notifies)
    {
        for (const auto& [name, notify] : notifies) {
            QObject::connect(model, notify, &m_receiver, [this, key = std::string(name)] { ++m_counts[key]; });
        }
    }

    [[nodiscard]] Counts take() { return std::exchange(m_counts, {}); }

private:
    QObject m_receiver;
    Counts m_counts;
};

} // namespace VexloComponents::testing
