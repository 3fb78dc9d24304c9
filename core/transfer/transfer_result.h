#pragma once

#include "core/base/json.h"

#include <cstdint>
#include <string>

namespace twe::transfer {

// The answer of every successful transfer operation.
struct TransferResult {
  std::string path;
  std::uint64_t note_count = 0;
};

inline base::Json to_json(const TransferResult& result) {
  return base::Json{{"path", result.path}, {"noteCount", result.note_count}};
}

} // namespace twe::transfer
