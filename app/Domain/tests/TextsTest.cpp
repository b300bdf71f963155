/*
 * Pins down the exact texts and values of the date, number, collection and option helpers, and the
 * ordering rules of ReadWriteLock. The formatting tests pass their locale, and the date tests
 * their time zone, explicitly, so results do not depend on the machine's settings. The cases sit
 * on edges: ties in rounding, ends of a month or year, empty lists and indexes just outside. The
 * lock tests use real threads, with flags and promises that show which block ran when.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Domain/CollectionHelpers.h"
#include "Domain/DateTexts.h"
#include "Domain/LocalicedMultipleOptions.h"
#include "Domain/NumberFormatting.h"
#include "Domain/ReadWriteLock.h"
#include "Reactive/AnyCancellable.h"

namespace VexloDomain {
namespace {

const Foundation::Locale english("en_US");
const Foundation::Locale spanish("es_ES");
const Foundation::TimeZone utc = Foundation::TimeZone::utc();

// Midnight UTC of the given day plus the hour, so utcDate(2026, 12, 16, 15) is 15:00 UTC on 16
// December.
Foundation::Date utcDate(int year, unsigned month, unsigned day, int hour = 12)
{
    return std::chrono::sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) +
           std::chrono::hours(hour);
}

TEST(DateTextsTest, DateTextsInTwoLocales)
{
    using namespace DateTexts;
    const auto newYork = Foundation::TimeZone::named("America/New_York").value();
    EXPECT_EQ(formatDayMonthYear(0, english, utc), "01/01/1970");
    // The same instant is 19:00 on the previous day in New York, five hours behind UTC, so both
    // day and year change. The order stays day, month, year even for en_US.
    EXPECT_EQ(formatDayMonthYear(0, english, newYork), "31/12/1969");
    const auto date = utcDate(2026, 12, 16, 15);
    EXPECT_EQ(mediumDateString(date, english, utc), "Dec 16, 2026");
    EXPECT_EQ(mediumDateString(date, spanish, utc), "16 dic 2026");
    // Just the clock digits are searched for, which leaves the separators and the day-half marker
    // to the locale data. "15:00" does not contain "3:00", so this does tell a 12-hour clock from
    // a 24-hour one.
    EXPECT_NE(mediumDateTimeString(date, english, utc).find("3:00"), std::string::npos);
    EXPECT_NE(mediumDateTimeString(date, spanish, utc).find("15:00"), std::string::npos);
    EXPECT_EQ(dayMonthTimeString(date, spanish, utc), "16/12, 15:00");
    // The calendar year, not the week-numbering one (29 December 2025 lies in week 1 of 2026).
    EXPECT_EQ(monthYearString(utcDate(2025, 12, 29), english, utc), "12 2025");
    // The opposite edge: 1 January 2027 is a Friday and lies in ISO week 53 of 2026, so a
    // week-numbering year would print 2026.
    EXPECT_EQ(monthYearString(utcDate(2027, 1, 1), spanish, utc), "01 2027");
}

TEST(DateTextsTest, MillisecondsAndMonths)
{
    using namespace DateTexts;
    // Parts of a millisecond are cut toward zero: 1000.9 gives 1000, and -1.5 gives -1, where
    // rounding down would give -2.
    EXPECT_EQ(millisecondsSince1970(Foundation::Date(std::chrono::microseconds(1'000'900))), 1000);
    EXPECT_EQ(millisecondsSince1970(Foundation::Date(std::chrono::microseconds(-1'500))), -1);
    // One day apart but in different months, then thirty days apart in the same one. The third
    // pair shares the month number and differs in year, so the year must count too.
    EXPECT_FALSE(isSameMonth(utcDate(2026, 1, 31), utcDate(2026, 2, 1), english, utc));
    EXPECT_TRUE(isSameMonth(utcDate(2026, 3, 1), utcDate(2026, 3, 31), english, utc));
    EXPECT_FALSE(isSameMonth(utcDate(2025, 3, 1), utcDate(2026, 3, 1), english, utc));
}

TEST(NumberFormattingTest, FieldTextsKeepEveryIntegerDigitInBothLocales)
{
    using NumberFormatting::formatNumber;
    using NumberFormatting::formatTwoDecimals;
    struct Case {
        float value;
        const char* english;
        const char* spanish;
    };
    // Ties go away from zero: 7.5 becomes 08 and -2.5 becomes -03, where rounding to even would
    // give -02. 1034 keeps its four digits and gets no grouping mark in either locale.
    for (const auto& [value, inEnglish, inSpanish] : std::vector<Case>{{7.0F, "07", "07"},
                                                                       {7.5F, "08", "08"},
                                                                       {-2.5F, "-03", "-03"},
                                                                       {1034.0F, "1034", "1034"},
                                                                       {123.4F, "123", "123"}}) {
        EXPECT_EQ(formatNumber(value, 2, 2, 3, 0, 0, english), inEnglish) << value;
        EXPECT_EQ(formatNumber(value, 2, 2, 3, 0, 0, spanish), inSpanish) << value;
    }
    // 0.125 is exact in binary, so it is a true tie at two decimals. It must give 0.12, not 0.13.
    // Whole numbers still show both decimals.
    for (const auto& [value, inEnglish, inSpanish] : std::vector<Case>{{0.5F, "0.50", "0,50"},
                                                                       {128.0F, "128.00", "128,00"},
                                                                       {123.4F, "123.40", "123,40"},
                                                                       {0.125F, "0.12", "0,12"}}) {
        EXPECT_EQ(formatTwoDecimals(value, english), inEnglish) << value;
        EXPECT_EQ(formatTwoDecimals(value, spanish), inSpanish) << value;
    }
}

TEST(NumberFormattingTest, FormatterFactories)
{
    // Rounds down, not toward zero: 1.239 gives 1.23 but -1.231 gives -1.24. Two decimals are a
    // maximum, so 1234.5 shows one, and thousands are grouped here.
    const auto decimal = NumberFormatting::decimalTwoDigits(english);
    EXPECT_EQ(decimal.string(1.239), "1.23");
    EXPECT_EQ(decimal.string(-1.231), "-1.24");
    EXPECT_EQ(decimal.string(1234.5), "1,234.5");
    EXPECT_EQ(NumberFormatting::decimalTwoDigits(spanish).string(12345.678), "12.345,67");
    // Ties go up here: 72.5 gives 73, where rounding to even would give 72. Unlike the decimal
    // formatter, this one puts no grouping mark into 12345.
    const auto rounded = NumberFormatting::roundedInteger(english);
    EXPECT_EQ(rounded.string(72.5), "73");
    EXPECT_EQ(rounded.string(72.49), "72");
    EXPECT_EQ(rounded.string(12345.0), "12345");
    EXPECT_EQ(NumberFormatting::roundedInteger(spanish).string(12345.5), "12346");
}

TEST(NumberFormattingTest, ScaledPosition)
{
    using NumberFormatting::scaledPosition;
    // A value above the range is held at the full length. Inside it the position is proportional:
    // 5 in 0 to 10 over a length of 100 gives 50.
    EXPECT_EQ(scaledPosition(15.0, 0.0, 10.0, 100.0), 100.0);
    EXPECT_EQ(scaledPosition(5.0, 0.0, 10.0, 100.0), 50.0);
    EXPECT_EQ(scaledPosition(-5.0, 0.0, 10.0, 100.0), 0.0);
    EXPECT_EQ(scaledPosition(-5.0, -10.0, 0.0, 100.0), 0.0);
    // A range without width would mean dividing zero by zero, and the answer is 0 instead.
    EXPECT_EQ(scaledPosition(3.0F, 3.0F, 3.0F, 1.0F), 0.0F);
    // NaN compares false with everything, so plain clamping could let it through; the result must
    // still be 0.
    EXPECT_EQ(scaledPosition(std::nan(""), 0.0, 10.0, 100.0), 0.0);
}

TEST(CollectionHelpersTest, AveragesMergesAndCancelling)
{
    using namespace CollectionHelpers;
    EXPECT_EQ(average(std::vector<float>{}), 0.0F);
    EXPECT_EQ(average(std::vector<float>{1, 2}), 1.5F);
    EXPECT_EQ(integerAverage(std::vector<int>{}), 0);
    // Integer division cuts toward zero: 3 / 2 gives 1, and -3 / 2 gives -1 in the next line. An
    // empty list gives 0 rather than a division by zero.
    EXPECT_EQ(integerAverage(std::vector<int>{1, 2}), 1);
    EXPECT_EQ(integerAverage(std::vector<std::int16_t>{-1, -2}), -1);

    std::map<std::string, int> receiver{{"a", 1}};
    // Keys the receiver already has win, so "a" keeps 1 and just "b" is added.
    append(receiver, std::map<std::string, int>{{"a", 2}, {"b", 3}});
    EXPECT_EQ(receiver, (std::map<std::string, int>{{"a", 1}, {"b", 3}}));
    std::map<std::string, std::string> texts{{"a", "1"}};
    appendValue(texts, "a", "2");
    // A missing value adds no entry at all, not an empty text.
    appendValue(texts, "b", std::nullopt);
    appendValue(texts, "c", "3");
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"a", "1"}, {"c", "3"}}));

    // Declared before the handles, so it outlives them and the reference their callbacks hold
    // stays valid.
    int cancelled = 0;
    std::vector<Reactive::AnyCancellable> handles;
    handles.emplace_back([&cancelled] { ++cancelled; });
    handles.emplace_back([&cancelled] { ++cancelled; });
    cancelAll(handles);
    EXPECT_EQ(cancelled, 2);
    // Cancelling leaves the handles in the list; emptying it is up to the caller.
    EXPECT_EQ(handles.size(), 2U);

    const std::vector<int> three{10, 20, 30};
    EXPECT_EQ(element(three, 0), 10);
    EXPECT_EQ(element(three, 2), 30);
    // The index equal to the size is the first one outside. Negative indexes are accepted and give
    // no element, like an index into an empty list.
    EXPECT_EQ(element(three, 3), std::nullopt);
    EXPECT_EQ(element(three, -1), std::nullopt);
    EXPECT_EQ(element(std::vector<int>{}, 0), std::nullopt);
}

TEST(LocalicedMultipleOptionsTest, OptionsTranslateInOrderAndOutsideTheListGiveTheEmptyKey)
{
    // The brackets show what went through the localizer. An index outside the list still calls it
    // with the empty key, hence "[]" rather than an empty text.
    const Localizer bracketed = [](std::string_view key) { return "[" + std::string(key) + "]"; };
    EXPECT_EQ(TrainingHoursAdapter::localizedKeys().size(), 5U);
    EXPECT_EQ(TrainingHoursAdapter::localizedKeys()[2].key, "from3to5Hours");
    EXPECT_EQ(GenderAdapter::localizedTexts(bracketed),
              (std::vector<std::string>{"[user_main_profile_male_text]", "[user_main_profile_female_text]"}));
    EXPECT_EQ(GenderAdapter::localizedOption(1, bracketed), "[user_main_profile_female_text]");
    EXPECT_EQ(GenderAdapter::localizedOption(5, bracketed), "[]");
    EXPECT_EQ(GenderAdapter::localizedOption(-1, bracketed), "[]");
}

TEST(ReadWriteLockTest, WritesRunAloneInOrderAndReadsSeeEarlierWrites)
{
    ReadWriteLock lock("images");
    // A plain vector without a mutex of its own: it relies on the lock running one write at a
    // time.
    std::vector<int> order;
    std::atomic<bool> firstRunning{false};
    std::atomic<bool> overlapped{false};
    lock.write([&] {
        // The flag is up while the block yields, which gives a second write running at the same
        // time a chance to see it.
        firstRunning = true;
        std::this_thread::yield();
        firstRunning = false;
        order.push_back(1);
    });
    lock.write([&] {
        overlapped = overlapped || firstRunning.load();
        order.push_back(2);
    });
    std::vector<int> seen;
    // The read returns after its block has run, since seen is checked right away. It was asked for
    // after both writes, so it must find 1 and 2.
    lock.read([&] { seen = order; });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_FALSE(overlapped);

    // Locks compare by name, not by identity, and equal locks must hash alike to work as keys in
    // unordered containers.
    ReadWriteLock same("images");
    ReadWriteLock other("Image");
    EXPECT_TRUE(lock == same);
    EXPECT_FALSE(lock == other);
    EXPECT_EQ(std::hash<ReadWriteLock>{}(lock), std::hash<ReadWriteLock>{}(same));
}

// A picture loader goes on the UI thread while its save is queued: the lock goes at once, and
// the writes it had queued still run, in order.
TEST(ReadWriteLockTest, ALockGoesWithoutWaitingAndItsQueuedWritesStillRun)
{
    std::promise<void> dropped;
    // Shared, so the write block can hold its own copy of the future.
    auto droppedSeen = dropped.get_future().share();
    std::promise<void> ran;
    std::vector<int> order;
    bool lockWentFirst = false;
    {
        ReadWriteLock lock("going");
        lock.write([&, droppedSeen] {
            // Bounded only so that a lock that waits for its writes fails instead of hanging.
            lockWentFirst = droppedSeen.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            order.push_back(1);
        });
        lock.write([&] {
            order.push_back(2);
            ran.set_value();
        });
    }
    // Reached once the lock is destroyed. A destructor that waited for its writes would keep this
    // from running until the first block gave up after 30 seconds, leaving lockWentFirst false.
    dropped.set_value();
    // The blocks write to locals of this test by reference, so the test must not go on before the
    // last one has signalled.
    ran.get_future().wait();
    EXPECT_TRUE(lockWentFirst) << "the lock waited for its queued writes";
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ReadWriteLockTest, ReadsOverlap)
{
    ReadWriteLock lock("reads");
    std::atomic<int> inside{0};
    std::atomic<bool> together{false};
    // Each reader stays inside its read until it sees the other there as well. If reads excluded
    // one another, inside would never reach 2 and both loops would run out after a million turns,
    // so the test fails rather than hangs.
    const auto reader = [&] {
        lock.read([&] {
            ++inside;
            for (int spin = 0; spin < 1'000'000 && !together; ++spin) {
                together = inside.load() == 2;
                std::this_thread::yield();
            }
            --inside;
        });
    };
    std::thread first(reader);
    std::thread second(reader);
    first.join();
    second.join();
    EXPECT_TRUE(together);
}

} // namespace
} // namespace VexloDomain
