/*
 * Keeps a Date as whole seconds since the Unix epoch and converts it to and from calendar fields,
 * the UTC text form and seconds since the 2001 epoch. Every setter ends by storing one time_t, so
 * comparisons and differences are plain integer arithmetic on that field.
 */
#include "data/PlistDate.h"

#include "data/PlistError.h"

#include <cmath>
#include <cstdio>

namespace Plist {

namespace {

// Bound on |unixTime| that keeps every difference of two dates in range.
const double kLargestTime = 4611686018427387904.0; // 2^62

} // namespace

Date::Date()
{
  setToCurrentTime();
}

Date::Date(int month, int day, int year, int hour, int minute, int second, bool UTC) : unixTime(0)
{
  set(month, day, year, hour, minute, second, UTC);
}

void Date::set(int month, int day, int year, int hour, int minute, int second, bool UTC)
{
  struct tm fields = {};
  time_t now = time(nullptr);
  struct tm local = {};
  // Seeds tm_isdst from the current local time for mktime; the UTC branch below overrides it.
  if (localtime_r(&now, &local) != nullptr)
    fields.tm_isdst = local.tm_isdst;
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  if (UTC) {
    // The fields are UTC already: no local zone or daylight saving applies.
    fields.tm_isdst = 0;
    unixTime = timegm(&fields);
  } else {
    unixTime = mktime(&fields);
  }
  // Results of -1 and above pass, so 1969-12-31T23:59:59Z (-1) is the earliest accepted moment,
  // while 23:59:58Z gives -2 and raises.
  if (unixTime < -1)
    throw Error("Plist::Date::set() date invalid");
}

void Date::setToCurrentTime()
{
  unixTime = time(nullptr);
}

long Date::secondsSinceDate(const Date& other) const
{
  return static_cast<long>(unixTime - other.unixTime);
}

int Date::compare(const Date& a, const Date& b)
{
  if (a.unixTime < b.unixTime)
    return -1;
  return a.unixTime == b.unixTime ? 0 : 1;
}

std::string Date::timeAsXMLConvention() const
{
  struct tm fields = {};
  if (gmtime_r(&unixTime, &fields) == nullptr)
    return std::string();
  char text[64];
  size_t length = strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
  return std::string(text, length);
}

void Date::setTimeFromXMLConvention(const std::string& text)
{
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Fields the text lacks stay 0: "2020-05-06" yields midnight, while text with no year leaves
  // year 0, which set refuses.
  sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &year, &month, &day, &hour, &minute, &second);
  set(month, day, year, hour, minute, second, true);
}

void Date::setTimeFromAppleEpoch(double seconds)
{
  // Example: -0.5 becomes 978307199.5, and the cast below drops it toward zero to 978307199.
  double moment = seconds + static_cast<double>(kAppleEpochOffset);
  if (!std::isfinite(moment) || std::fabs(moment) >= kLargestTime)
    throw Error("Plist::Date::setTimeFromAppleEpoch() date invalid");
  unixTime = static_cast<time_t>(moment);
}

} // namespace Plist
