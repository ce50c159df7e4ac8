/*
 * Checks the text form of a DateTime, which holds a date, a time with exactly seven fraction
 * digits and a UTC offset. Fixed cases pin down the written text, a grid of instants and offsets
 * goes through formatRoundTrip and back through parseRoundTrip, and lists of near misses mark what
 * the parser must refuse. A final loop damages valid text at random and requires that anything
 * still accepted survives another round trip.
 */
#include "dailyrewards/RoundTripText.h"

#include <gtest/gtest.h>

#include <random>

using namespace tp;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Adds the time of day to midnight UTC of the given date, both counted in Ticks. The date is not
// checked, so callers must pass a real one.
DateTime utc(int y, unsigned mo, unsigned d, Ticks timeOfDay = Ticks(0)) {
    return DateTime(DateTime::TimePoint(duration_cast<Ticks>(sys_days(year(y) / mo / d).time_since_epoch()) + timeOfDay));
}

// A tick is 100 ns, so 1234567 ticks make the fraction .1234567. The digits all differ, which
// exposes a lost or swapped one.
const DateTime kNoonWithDigits = utc(2024, 3, 10, 12h + Ticks(1234567));

TEST(RoundTripTextTest, WritesLocalWallTimeWithSevenDigitsAndTheOffset) {
    struct Case {
        minutes offset;
        const char* text;
    };
    // The offset is added to the UTC time before writing. Noon less 12:30 is 23:30 on the 9th, and
    // noon plus 14:00 is 02:00 on the 11th, so the date must move both ways.
    const Case cases[] = {
        {0min, "2024-03-10T12:00:00.1234567+00:00"},
        {330min, "2024-03-10T17:30:00.1234567+05:30"},
        {-480min, "2024-03-10T04:00:00.1234567-08:00"},
        {-750min, "2024-03-09T23:30:00.1234567-12:30"},
        {840min, "2024-03-11T02:00:00.1234567+14:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatRoundTrip(kNoonWithDigits, c.offset), c.text);
}

TEST(RoundTripTextTest, ReadsBackWhatItWrites) {
    // The earliest instant is 14 hours after the minimum because the largest negative offset below
    // is 840 minutes: its local time is then exactly the start of year 1 and can still be written.
    // The 1969 value covers times before the Unix epoch.
    const DateTime instants[] = {kNoonWithDigits, DateTime::minValue() + TimeSpan(14h), utc(9999, 12, 31),
                                 utc(2000, 2, 29, 23h + 59min + 59s + Ticks(9999999)), utc(1969, 12, 31, 23h)};
    for (DateTime t : instants)
        for (minutes offset : {0min, 60min, -300min, 345min, -840min}) {
            std::string text = formatRoundTrip(t, offset);
            auto back = parseRoundTrip(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(back->instant(), t.instant()) << text;
        }
    auto local = parseRoundTrip(formatRoundTripLocal(kNoonWithDigits));
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, kNoonWithDigits);
}

TEST(RoundTripTextTest, ReadsTheUtcAndTheZonelessForms) {
    EXPECT_EQ(parseRoundTrip("2024-03-10T12:00:00.1234567Z"), kNoonWithDigits);
    // Text without a zone is read as local time. The first 27 characters are the date, time and
    // fraction, so cutting there drops the offset and the check holds in whatever zone the machine
    // uses.
    auto zoneless = parseRoundTrip("2024-03-10T12:00:00.1234567");
    ASSERT_TRUE(zoneless);
    EXPECT_EQ(formatRoundTripLocal(*zoneless).substr(0, 27), "2024-03-10T12:00:00.1234567");
}

TEST(RoundTripTextTest, RejectsAnythingElse) {
    const char* bad[] = {
        "",
        "2024-03-10",
        "2024-03-10T12:00:00",
        "2024-03-10T12:00:00.123456+00:00",    // six digits
        "2024-03-10T12:00:00.12345678+00:00",  // eight digits
        "2024-03-10 12:00:00.1234567+00:00",
        "2024/03/10T12:00:00.1234567+00:00",
        "0000-03-10T12:00:00.1234567+00:00",
        "2024-00-10T12:00:00.1234567+00:00",
        "2024-13-10T12:00:00.1234567+00:00",
        "2024-04-31T12:00:00.1234567+00:00",
        "2023-02-29T12:00:00.1234567+00:00",
        "1900-02-29T12:00:00.1234567+00:00",
        "2024-03-10T24:00:00.1234567+00:00",
        "2024-03-10T12:60:00.1234567+00:00",
        "2024-03-10T12:00:60.1234567+00:00",
        "2024-03-10T12:00:00.1234567+14:01",
        "2024-03-10T12:00:00.1234567+05:60",
        "2024-03-10T12:00:00.1234567 05:00",
        "2024-03-10T12:00:00.1234567+0500",
        "2024-03-10T12:00:00.1234567+05:00 ",
        "2024-03-10T12:00:00.1234567z",
        "2024-03-10T12:00:00.1234567ZZ",
        "+024-03-10T12:00:00.1234567+00:00",
        "2024-03-1aT12:00:00.1234567+00:00",
        "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa4-03-10T12:00:00.1234567+00:00",  // Arabic-Indic digits
    };
    for (const char* text : bad) EXPECT_FALSE(parseRoundTrip(text)) << '"' << text << '"';
    // The instant itself must lie in years 1 to 9999.
    EXPECT_FALSE(parseRoundTrip("0001-01-01T00:00:00.0000000+00:01"));
    // A negative offset puts UTC later than the written time, so this one falls in year 10000
    // although its text shows 9999. The same offset on the first minute of year 1 moves it into
    // range, as the next line expects.
    EXPECT_FALSE(parseRoundTrip("9999-12-31T23:59:59.9999999-00:01"));
    EXPECT_TRUE(parseRoundTrip("0001-01-01T00:00:00.0000000-00:01"));
    EXPECT_TRUE(parseRoundTrip("9999-12-31T23:59:59.9999999+00:00"));
    // 2000 is a leap year because it divides by 400, while 1900 in the list above is not.
    EXPECT_TRUE(parseRoundTrip("2000-02-29T00:00:00.0000000+00:00"));
    EXPECT_TRUE(parseRoundTrip("2024-02-29T00:00:00.0000000-14:00"));
}

TEST(RoundTripTextTest, MutatedTextIsEitherRejectedOrAConsistentDateTime) {
    const std::string seed = formatRoundTrip(kNoonWithDigits, 330min);
    const char kAlphabet[] = "0123456789-+:.TZ \0\xff";
    // The length is passed because the alphabet contains a NUL: built from the pointer alone, the
    // string would stop after 17 characters and lose both the NUL and the 0xff byte. The 1 taken
    // off is the terminator.
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    // A fixed seed gives the same mutations on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string s = seed;
        int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // An earlier edit may have emptied the string, and a remainder by zero must be
            // avoided. Position 0 is still valid for the insert and the resize, while replacing
            // and erasing are skipped.
            size_t at = s.empty() ? 0 : rng() % s.size();
            char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 4) {
                case 0: if (!s.empty()) s[at] = c; break;
                case 1: s.insert(s.begin() + long(at), c); break;
                case 2: if (!s.empty()) s.erase(at, 1); break;
                // Cuts the tail off, keeping the characters before the chosen position.
                case 3: s.resize(at); break;
            }
        }
        auto parsed = parseRoundTrip(s);
        if (!parsed) continue;
        ++accepted;
        // Whatever was accepted writes and reads back to the same instant.
        auto again = parseRoundTrip(formatRoundTrip(*parsed, 0min));
        ASSERT_TRUE(again) << s;
        EXPECT_EQ(*again, *parsed) << s;
    }
    // If every mutation were rejected, the loop would have checked no round trip at all.
    EXPECT_GT(accepted, 0);
}

}  // namespace
