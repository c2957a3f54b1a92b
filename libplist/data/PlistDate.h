#pragma once

#include <ctime>
#include <string>

namespace Plist {

// A moment in whole seconds since 1970-01-01 00:00:00 UTC.  Property lists
// carry it as "%Y-%m-%dT%H:%M:%SZ" text (XML) or as seconds since
// 2001-01-01 00:00:00 UTC (binary).
class Date {
public:
  // Seconds between the two epochs.
  static const long kAppleEpochOffset = 978307200;

  Date();
  Date(int month, int day, int year, int hour, int minute, int second, bool UTC);

  // Calendar fields (month 1 to 12, full year) in UTC or local time.  A
  // moment before 1969-12-31T23:59:59Z raises Plist::Error.
  void set(int month, int day, int year, int hour, int minute, int second, bool UTC);
  void setToCurrentTime();

  long secondsSinceDate(const Date& other) const;
  static int compare(const Date& a, const Date& b);
  bool operator>(const Date& other) const { return unixTime > other.unixTime; }
  bool operator<(const Date& other) const { return unixTime < other.unixTime; }
  bool operator==(const Date& other) const { return unixTime == other.unixTime; }

  // UTC text form; empty when the year cannot be represented.
  std::string timeAsXMLConvention() const;
  // Reads the UTC text form; fields missing from the text count as 0.
  void setTimeFromXMLConvention(const std::string& text);

  // Fractions are dropped toward zero; values that are not finite or lie
  // beyond any representable calendar raise Plist::Error.
  void setTimeFromAppleEpoch(double seconds);
  time_t timeAsEpoch() const { return unixTime; }
  double timeAsAppleEpoch() const { return static_cast<double>(unixTime - kAppleEpochOffset); }

private:
  time_t unixTime;
};

} // namespace Plist
