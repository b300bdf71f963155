/*
 * Checks what the sharing menu offers for a list of items and what happens after a choice. The
 * picker holds the items and a two-way binding to the caller's presented flag, here a local
 * variable behind a getter and a setter. Services and link are derived from the items, the mail
 * draft from their joined text, and a choice or dismissal writes false through the binding.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/SharingsPicker.h"

namespace VexloComponents {
namespace {

using Service = SharingsPicker::Service;

// Any item at all brings copy and mail; opening in the browser also needs an item that is a
// well-formed http or https address. A text ahead of the link does not hide it, while file and
// javascript addresses, or one with a blank, yield no link.
TEST(SharingsPicker, TheItemsDecideWhatTheMenuOffers)
{
    struct Case {
        const char* name;
        std::vector<std::string> items;
        std::vector<Service> services;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"a web link",
         {"https://vexlo.example/activities/1.json"},
         {Service::copy, Service::openInBrowser, Service::mail},
         "https://vexlo.example/activities/1.json"},
        {"loopback http",
         {"http://127.0.0.1:8080/files/a.json"},
         {Service::copy, Service::openInBrowser, Service::mail},
         "http://127.0.0.1:8080/files/a.json"},
        {"a text first, then a link",
         {"My ride", "https://x.example/a"},
         {Service::copy, Service::openInBrowser, Service::mail},
         "https://x.example/a"},
        {"no web address", {"file:///etc/passwd", "javascript:alert(1)"}, {Service::copy, Service::mail}, std::nullopt},
        {"an address with a blank", {"https://x.example/a b"}, {Service::copy, Service::mail}, std::nullopt},
        {"nothing", {}, {}, std::nullopt},
    };
    for (const auto& [name, items, services, link] : cases) {
        bool presented = true;
        const SharingsPicker picker({[&] { return presented; }, [&](const bool& value) { presented = value; }}, items);
        EXPECT_EQ(picker.services(), services) << name;
        EXPECT_EQ(picker.link(), link) << name;
    }
}

TEST(SharingsPicker, AMailDraftCarriesTheItemsEncoded)
{
    bool presented = true;
    const SharingsPicker picker({[&] { return presented; }, [&](const bool& value) { presented = value; }},
                                {"https://x.example/a?b=1&c=2", "Ride & run"});
    EXPECT_EQ(picker.text(), "https://x.example/a?b=1&c=2\nRide & run");
    // Reserved characters inside the items must be escaped, or the "&" in the first one would end
    // the body field early. A blank becomes %20, the line break between items %0A, and "í" its two
    // UTF-8 bytes, %C3%AD.
    EXPECT_EQ(picker.mailDraftAddress("Día 1"),
              "mailto:?subject=D%C3%ADa%201&body=https%3A%2F%2Fx.example%2Fa%3Fb%3D1%26c%"
              "3D2%0ARide%20%26%20run");
}

TEST(SharingsPicker, AChoiceAndADismissalBothLowerTheFlag)
{
    // The empty optional stands for closing the menu without choosing a service.
    for (const auto choice :
         {std::optional<Service>(Service::copy), std::optional<Service>(Service::mail), std::optional<Service>()}) {
        bool presented = true;
        SharingsPicker picker({[&] { return presented; }, [&](const bool& value) { presented = value; }},
                              {"https://x.example/a"});
        picker.didChoose(choice);
        EXPECT_FALSE(presented);
        // The picker reads the flag back through the getter, so both views of it must agree.
        EXPECT_FALSE(picker.isPresented());
    }
}

} // namespace
} // namespace VexloComponents
