// File time conversions: FILETIME (100 ns ticks since 1601, UTC), the local
// form shifted by the current time-zone offset as Windows does it, SYSTEMTIME
// fields and the MS-DOS date and time words of archive records.
#include <ctime>

#include "platform/kernel/files.h"

// Does all its arithmetic on signed 64-bit tick counts: Ticks joins the two halves of a FILETIME
// and FromTicks splits a result again. Calendar fields go through a day count, with CivilFromDays
// and DaysFromCivil as inverses that count from 1970 while ticks count from 1601.
// SystemTimeToFileTime checks the fields, so the DOS conversion only fills a SYSTEMTIME and passes
// it on. Functions returning BOOL set the last error when they fail.
static const int64_t TicksPerSecond = 10000000;
static const int64_t TicksPerDay = TicksPerSecond * 86400;
static const int64_t UnixEpochTicks = 116444736000000000LL;  // 1970-01-01 in FILETIME ticks
static const int64_t DaysFrom1601To1970 = 134774;

// A FILETIME with its top bit set comes out negative, which FileTimeToSystemTime refuses.
static int64_t Ticks(const FILETIME& t) { return (int64_t)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime); }

static FILETIME FromTicks(int64_t ticks) {
  FILETIME t;
  t.dwLowDateTime = (DWORD)(uint64_t)ticks;
  t.dwHighDateTime = (DWORD)((uint64_t)ticks >> 32);
  return t;
}

FILETIME FileTimeFromUnix(int64_t seconds, long nanoseconds) {
  int64_t ticks = UnixEpochTicks + seconds * TicksPerSecond + nanoseconds / 100;
  return FromTicks(ticks < 0 ? 0 : ticks);
}

void FileTimeToUnix(const FILETIME& time, int64_t* seconds, long* nanoseconds) {
  int64_t rel = Ticks(time) - UnixEpochTicks;
  int64_t sec = rel / TicksPerSecond, rem = rel % TicksPerSecond;
  // Division truncates toward zero, so half a second before 1970 gives sec 0 and rem -5000000.
  // Borrowing a second makes that -1 and 5000000, which keeps the nanoseconds from going negative.
  if (rem < 0) {
    rem += TicksPerSecond;
    sec--;
  }
  *seconds = sec;
  *nanoseconds = (long)(rem * 100);
}

// The current offset of local time from UTC, in ticks.
static int64_t LocalBias() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return (int64_t)local.tm_gmtoff * TicksPerSecond;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  int64_t t = Ticks(*utc) + LocalBias();
  if (t < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local = FromTicks(t);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  int64_t t = Ticks(*local) - LocalBias();
  if (t < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *utc = FromTicks(t);
  return TRUE;
}

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
static void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  // Moves day 0 to 0000-03-01, so that the leap day falls at the end of a counted year.
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // March is month 0 here, and the five months from March or from August take 153 days. For
  // 1970-01-01 doy is 306, so mp is 10, which becomes January of the following civil year.
  int64_t mp = (5 * doy + 2) / 153;
  *day = (int)(doy - (153 * mp + 2) / 5 + 1);
  *month = (int)(mp < 10 ? mp + 3 : mp - 9);
  *year = (int)(yoe + era * 400 + (*month <= 2));
}

static int64_t DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yoe = year - era * 400;
  // 1601-01-01 counts as month 10 of year 1600: doy is 306 and the final result -134774, the
  // negative of DaysFrom1601To1970.
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

static int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out) {
  int64_t t = Ticks(*time);
  if (t < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = t / TicksPerDay, rest = t % TicksPerDay;
  int year, month, day;
  CivilFromDays(days - DaysFrom1601To1970, &year, &month, &day);
  out->wYear = (WORD)year;
  out->wMonth = (WORD)month;
  out->wDay = (WORD)day;
  out->wDayOfWeek = (WORD)((days + 1) % 7);  // 1601-01-01 was a Monday
  out->wHour = (WORD)(rest / (TicksPerSecond * 3600));
  out->wMinute = (WORD)(rest / (TicksPerSecond * 60) % 60);
  out->wSecond = (WORD)(rest / TicksPerSecond % 60);
  out->wMilliseconds = (WORD)(rest / 10000 % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out) {
  const SYSTEMTIME& s = *time;
  // The month is checked before DaysInMonth uses it as an array index, so keep this order.
  // wDayOfWeek is ignored.
  if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wDay > DaysInMonth(s.wYear, s.wMonth) || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 ||
      s.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(s.wYear, s.wMonth, s.wDay) + DaysFrom1601To1970;
  int64_t seconds = s.wHour * 3600 + s.wMinute * 60 + s.wSecond;
  *out = FromTicks(days * TicksPerDay + seconds * TicksPerSecond + s.wMilliseconds * 10000LL);
  return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* out) {
  SYSTEMTIME s = {};
  // The date word holds year, month and day in 7, 4 and 5 bits: 0x5821 is 44, 1 and 1, or
  // 2024-01-01.
  s.wYear = (WORD)(1980 + (dosDate >> 9));
  s.wMonth = (WORD)((dosDate >> 5) & 15);
  s.wDay = (WORD)(dosDate & 31);
  s.wHour = (WORD)(dosTime >> 11);
  s.wMinute = (WORD)((dosTime >> 5) & 63);
  // Seconds are stored halved; a field of 30 or 31 gives 60 or 62, which SystemTimeToFileTime
  // refuses.
  s.wSecond = (WORD)((dosTime & 31) * 2);
  *out = FILETIME{0, 0};
  return SystemTimeToFileTime(&s, out);
}

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
  SYSTEMTIME s;
  if (!FileTimeToSystemTime(time, &s)) return FALSE;
  // Seven bits of year reach 1980 + 127 = 2107.
  if (s.wYear < 1980 || s.wYear > 2107) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *dosDate = (WORD)(((s.wYear - 1980) << 9) | (s.wMonth << 5) | s.wDay);
  *dosTime = (WORD)((s.wHour << 11) | (s.wMinute << 5) | (s.wSecond / 2));
  return TRUE;
}
