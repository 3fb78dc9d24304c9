#pragma once

#include "core/base/error.h"

#include <utility>

// One-line propagation of failures: evaluates `expression`, a Result or a
// Status; on failure returns its error from the enclosing function, else
// yields its value (nothing for a Status), moved out. A statement expression,
// which g++ and clang accept.
#define TWE_TRY(expression)                                                                        \
  ({                                                                                               \
    auto&& twe_try_result_ = (expression);                                                         \
    if (!twe_try_result_) [[unlikely]] {                                                           \
      return std::unexpected(std::move(twe_try_result_).error());                                  \
    }                                                                                              \
    *std::move(twe_try_result_);                                                                   \
  })
