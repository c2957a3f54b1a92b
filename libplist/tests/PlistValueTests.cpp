/*
 * Tests Date conversions, comparison and refusal of early or unrepresentable moments, and Object
 * deep copying and typed access. The date tests run under several POSIX TZ settings through
 * TimeZone, which restores the previous zone so later tests see the original one.
 */
#include "data/PlistError.h"
#include "data/PlistObject.h"

#include "PlistTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace Plist;

namespace {

// Sets the process time zone for the life of the object.
class TimeZone {
public:
  explicit TimeZone(const char* zone)
  {
    // Copied before setenv, since setenv may overwrite the string getenv returned; hadPrevious_
    // tells an unset TZ from a set one.
    const char* previous = getenv("TZ");
    hadPrevious_ = previous != nullptr;
    if (hadPrevious_)
      previous_ = previous;
    setenv("TZ", zone, 1);
    // tzset makes localtime and mktime read the new TZ.
    tzset();
  }
  ~TimeZone()
  {
    if (hadPrevious_)
      setenv("TZ", previous_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  bool hadPrevious_;
  std::string previous_;
};

TEST(PlistDate, AppleEpochConversions)
{
  struct Case {
    double seconds;
    time_t unixTime;
    const char* text;
  } cases[] = {
    {0.0, 978307200, "2001-01-01T00:00:00Z"},
    {-0.5, 978307199, "2000-12-31T23:59:59Z"}, // dropped toward zero
    {0.9, 978307200, "2001-01-01T00:00:00Z"},
    {-978307200.0, 0, "1970-01-01T00:00:00Z"},
    {646876800.0, 1625184000, "2021-07-02T00:00:00Z"},
  };
  // Each Apple-epoch value adds 978307200: -978307200 gives Unix 0, and 646876800 gives
  // 1625184000, 2021-07-02.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Date date;
    date.setTimeFromAppleEpoch(c.seconds);
    EXPECT_EQ(date.timeAsEpoch(), c.unixTime);
    EXPECT_EQ(date.timeAsXMLConvention(), c.text);
  }
  Date epoch;
  epoch.setTimeFromAppleEpoch(0);
  EXPECT_EQ(epoch.timeAsAppleEpoch(), 0.0);
}

TEST(PlistDate, AppleEpochOutsideAnyCalendarIsRefused)
{
  // 1e19 lies past the 2^62 bound, -1e300 below its negative, and NaN and infinity are not finite.
  for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e19}) {
    SCOPED_TRACE(seconds);
    Date date;
    EXPECT_THROW(date.setTimeFromAppleEpoch(seconds), Plist::Error);
  }
}

TEST(PlistDate, XMLTextIsUTCInEveryLocalZone)
{
  // POSIX TZ strings: fixed UTC, a fixed zone nine hours ahead, and two zones with daylight saving
  // in opposite halves of the year, so each case falls in summer somewhere.
  for (const char* zone : {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    SCOPED_TRACE(zone);
    TimeZone local(zone);
    struct Case {
      const char* text;
      time_t unixTime;
      const char* written;
    } cases[] = {
      {"1970-01-01T00:00:00Z", 0, "1970-01-01T00:00:00Z"},
      {"2021-07-01T12:30:45Z", 1625142645, "2021-07-01T12:30:45Z"}, // summer in the north
      {"2021-01-15T23:59:59Z", 1610755199, "2021-01-15T23:59:59Z"}, // summer in the south
      {"2020-05-06", 1588723200, "2020-05-06T00:00:00Z"},           // missing fields are 0
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      Date date;
      date.setTimeFromXMLConvention(c.text);
      EXPECT_EQ(date.timeAsEpoch(), c.unixTime);
      EXPECT_EQ(date.timeAsXMLConvention(), c.written);
    }
  }
}

TEST(PlistDate, MomentsBeforeTheEpochAreRefused)
{
  // 23:59:58Z gives -2, below the -1 that set accepts; "not a date" and "" leave every field 0,
  // year 0, also refused.
  for (const char* text : {"1969-12-31T23:59:58Z", "not a date", ""}) {
    SCOPED_TRACE(text);
    Date date;
    try {
      date.setTimeFromXMLConvention(text);
      ADD_FAILURE() << "no error";
    } catch (const Plist::Error& error) {
      EXPECT_STREQ(error.what(), "Plist::Date::set() date invalid");
    }
  }
  Date lastAccepted;
  lastAccepted.setTimeFromXMLConvention("1969-12-31T23:59:59Z");
  EXPECT_EQ(lastAccepted.timeAsEpoch(), -1);
}

TEST(PlistDate, ComparisonsAndDifferences)
{
  Date midnight(1, 1, 2001, 0, 0, 0, true);
  Date oneHourLater(1, 1, 2001, 1, 0, 0, true);
  // Both dates are built from UTC fields, so the difference is exactly one hour in either order.
  EXPECT_EQ(oneHourLater.secondsSinceDate(midnight), 3600);
  EXPECT_EQ(midnight.secondsSinceDate(oneHourLater), -3600);
  EXPECT_EQ(Date::compare(midnight, oneHourLater), -1);
  EXPECT_EQ(Date::compare(oneHourLater, midnight), 1);
  EXPECT_EQ(Date::compare(midnight, Date(1, 1, 2001, 0, 0, 0, true)), 0);
  EXPECT_TRUE(midnight < oneHourLater);
  EXPECT_TRUE(oneHourLater > midnight);
  EXPECT_TRUE(midnight == Date(1, 1, 2001, 0, 0, 0, true));
  EXPECT_EQ(midnight.timeAsAppleEpoch(), 0.0);
}

TEST(PlistObject, CopiesShareNothing)
{
  dictionary_type tree;
  tree["list"] = Object(array_type{Object(1L), Object(string_type("two"))});
  Object original(tree);
  Object copy(original);
  // Changes the copy two levels down and adds a key; the original must stay as it was.
  obj_cast<array_type>(obj_cast<dictionary_type>(copy)["list"])[1] = Object(3.5);
  obj_cast<dictionary_type>(copy)["added"] = Object(true);
  EXPECT_EQ(dumpPlist(original), "{list=[1,\"two\"]}");
  EXPECT_EQ(dumpPlist(copy), "{added=true,list=[1,3.5]}");

  Object assigned;
  assigned = original;
  // Clears the source after assignment to show the assigned tree holds its own copy.
  obj_cast<dictionary_type>(original).clear();
  EXPECT_EQ(dumpPlist(assigned), "{list=[1,\"two\"]}");
}

TEST(PlistObject, TypedAccess)
{
  Object number(42L);
  EXPECT_EQ(number.type(), typeid(integer_type));
  EXPECT_EQ(obj_cast<integer_type>(number), 42);
  EXPECT_EQ(obj_cast<real_type>(&number), nullptr);
  EXPECT_THROW(obj_cast<string_type>(number), Plist::bad_obj_cast);
  // bad_obj_cast derives from std::bad_cast, so it is caught as either; an empty object fails
  // every cast.
  EXPECT_THROW(obj_cast<integer_type>(static_cast<const Object&>(Object())), std::bad_cast);

  Object empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.type(), typeid(void));

  // Moving takes the holder pointer and leaves the source empty.
  Object moved(std::move(number));
  EXPECT_TRUE(number.empty());
  EXPECT_EQ(obj_cast<integer_type>(moved), 42);
}

} // namespace
