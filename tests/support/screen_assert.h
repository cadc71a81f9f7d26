#pragma once
// Compact checks of the headless screen for tests:
//
//   EXPECT_TRUE(kvtest::row_reads(*machine, 22, "F1 Help  Esc Quit"));
//   EXPECT_TRUE(kvtest::text_at(*machine, 10, 5, "Name:"));
//   EXPECT_TRUE(kvtest::attribute_at(*machine, 10, 5, 0x1F));
//   EXPECT_TRUE(kvtest::span_attribute(*machine, 2, 6, 30, 0x70));
//
// Expected texts are UTF-8 and are compared in code page 437, so box
// characters are written as they look ("╔══"). On failure the message shows
// the row as text with a column ruler and marks the first difference.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace kvtest {

// The whole row reads `expected`, blanks after it ignored.
::testing::AssertionResult row_reads(pc::Machine& m, int row, std::string_view expected);
// The row holds `expected` from `column` on.
::testing::AssertionResult text_at(pc::Machine& m, int column, int row, std::string_view expected);
// Cell (column, row) has the attribute.
::testing::AssertionResult attribute_at(pc::Machine& m, int column, int row, uint8_t attribute);
// `length` cells from (column, row) all have the attribute.
::testing::AssertionResult span_attribute(pc::Machine& m, int column, int row, int length,
                                          uint8_t attribute);

}  // namespace kvtest
