// Libraries loaded by name when first needed rather than linked: a run that never
// records or decorates maps none of them. One way to open a library, look up the
// functions its caller names and remember why it could not be had.
#pragma once

#include <span>
#include <string>

namespace loader {

// One function to look up: its name, and the pointer of its own type it goes into.
struct Symbol {
  const char* name;
  void* slot;
  void (*store)(void* slot, void* address);
};

template <typename Function>
Symbol SymbolOf(const char* name, Function* slot) {
  return {name, slot,
          [](void* to, void* address) { *static_cast<Function*>(to) = reinterpret_cast<Function>(address); }};
}

// For an X-macro list of function names: each one's Symbol, into the member of the
// same name of the caller's table of functions, which is called lib.
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define QUIB_LOADED_FUNCTION(name) loader::SymbolOf(#name, &lib.name),

// What a failure says, in the caller's words: the first before dlerror()'s account
// of a library that won't open, the second before the name of a function none has.
struct Wording {
  const char* cannot_open;
  const char* has_no;
};

// Opens each of sonames in turn, then looks each symbol up in them, the first that
// has it giving it. False at the first library that won't open or the first function
// none of them has, the reason in *why_not; what was found before stays filled. A
// library is never closed: what its functions made may outlive any caller.
bool OpenLibraries(std::span<const char* const> sonames, std::span<const Symbol> symbols, const Wording& wording,
                   std::string* why_not);

// Runs Load the first time it is asked for and gives its answer from then on, with
// the reason it failed, for the whole process.
template <bool (*Load)(std::string*)>
bool LoadOnce(std::string* why_not) {
  static std::string failure;
  static const bool loaded = Load(&failure);
  if (!loaded) *why_not = failure;
  return loaded;
}

}  // namespace loader
