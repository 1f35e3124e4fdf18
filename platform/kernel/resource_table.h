// The executable's resources as the build compiles them in from res/resources.list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernel {

struct ResourceRecord {
  uint16_t type_id;       // RT_BITMAP's 2, RT_GROUP_ICON's 14, ...; 0 when the type is named
  const char* type_name;  // null when the type is an integer
  uint16_t id;            // the integer identifier; 0 when the resource is named
  const char* name;       // null when the resource has an integer identifier
  const unsigned char* data;
  uint32_t size;
};

extern const ResourceRecord kResourceTable[];
extern const size_t kResourceTableSize;

}  // namespace kernel
