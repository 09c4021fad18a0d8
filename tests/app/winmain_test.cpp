// The command-line switch scan of the entry.
#include <gtest/gtest.h>

#include "app/startup.h"

TEST(DsnSwitch, Table) {
  struct Case {
    const char* line;
    int dsn;
  } cases[] = {
      {"", 0},
      {"/DSN", 1},
      {"-dsn", 1},
      {"/xdsn", 1},
      {"-xDsNy", 1},
      {"  \t/dsn", 1},
      {"/D S N", 0},
      {"/DS", 0},
      {"dsn", 0},
      {"/d /s /n", 0},
      {"/abc -dsn", 1},
      {"/a\x01 /dsn", 0},        // a control character ends the scan
      {"/a\x82\xa0/dsn", 0},     // so does a byte of 0x80 or above
      {"/d\x82\xa0sn /dsn", 0},
      {"/ddsn", 1},
      {"/dsndsn", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanDsnSwitch(c.line), c.dsn) << c.line;
}
