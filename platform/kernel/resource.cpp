// FindResourceA, LoadResource, LockResource and SizeofResource over the resources
// compiled into the executable. An HRSRC and the HGLOBAL of a loaded resource both
// point at its record in the table, so a handle that isn't one is refused, not followed.
#include "kernel/resource.h"

#include <strings.h>

#include "fault/fault.h"

namespace kernel {
namespace {

struct Table {
  const ResourceRecord* records = nullptr;
  size_t count = 0;
};

Table& TestTable() {
  static Table table;
  return table;
}

Table Current() {
  if (TestTable().records) return TestTable();
  return {kResourceTable, kResourceTableSize};
}

// The record a handle points at, when it is one of the current table's.
const ResourceRecord* RecordOf(const void* handle) {
  const Table table = Current();
  for (size_t i = 0; i < table.count; ++i) {
    if (handle == &table.records[i]) return &table.records[i];
  }
  return nullptr;
}

// "#123" as identifier 123; 0 when the text is no such number.
unsigned NumberText(const char* text) {
  if (text[0] != '#' || text[1] == '\0') return 0;
  unsigned value = 0;
  for (const char* c = text + 1; *c; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(*c - '0');
    if (value > 0xFFFF) return 0;
  }
  return value;
}

// Whether a record's identifier or name is the one asked for.
bool Matches(uint16_t id, const char* record_name, LPCSTR wanted) {
  if (IS_INTRESOURCE(wanted)) return !record_name && id == reinterpret_cast<ULONG_PTR>(wanted);
  if (const unsigned number = NumberText(wanted)) return !record_name && id == number;
  return record_name && strcasecmp(record_name, wanted) == 0;
}

}  // namespace

const ResourceRecord* FindResourceRecord(LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;  // identifier 0 names no resource
  const Table table = Current();
  for (size_t i = 0; i < table.count; ++i) {
    const ResourceRecord& r = table.records[i];
    if (Matches(r.type_id, r.type_name, type) && Matches(r.id, r.name, name)) return &r;
  }
  return nullptr;
}

const ResourceRecord* FirstResourceRecord(LPCSTR type) {
  const Table table = Current();
  const ResourceRecord* first = nullptr;
  for (size_t i = 0; i < table.count; ++i) {
    const ResourceRecord& r = table.records[i];
    if (r.name || !Matches(r.type_id, r.type_name, type)) continue;
    if (!first || r.id < first->id) first = &r;
  }
  return first;
}

bool IsOwnModule(HMODULE module) { return !module || module == GetModuleHandleA(nullptr); }

void ResourceTableForTesting(const ResourceRecord* records, size_t count) {
  TestTable() = records ? Table{records, count} : Table{};
}

}  // namespace kernel

using kernel::ResourceRecord;

// The resource of that name and type in the executable (module null or its own);
// null when there is none or for any other module.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (fault::Injected(FaultOp::FindResourceA)) return nullptr;
  if (!kernel::IsOwnModule(module)) return nullptr;
  return reinterpret_cast<HRSRC>(const_cast<ResourceRecord*>(kernel::FindResourceRecord(name, type)));
}

// Resources are in memory from the start: loading only checks the handle.
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC info) {
  if (!kernel::IsOwnModule(module)) return nullptr;
  return const_cast<ResourceRecord*>(kernel::RecordOf(info));
}

// The first byte of a loaded resource; null for a handle LoadResource didn't give.
LPVOID WINAPI LockResource(HGLOBAL data) {
  if (fault::Injected(FaultOp::LockResource)) return nullptr;
  const ResourceRecord* record = kernel::RecordOf(data);
  return record ? const_cast<unsigned char*>(record->data) : nullptr;
}

// The resource's size in bytes; 0 for a handle FindResourceA didn't give.
DWORD WINAPI SizeofResource(HMODULE module, HRSRC info) {
  if (!kernel::IsOwnModule(module)) return 0;
  const ResourceRecord* record = kernel::RecordOf(info);
  return record ? record->size : 0;
}
