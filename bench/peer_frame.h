// A peer's frame: the recorded operations in order, then its flip and its palette
// lookup. With stage_ns given, each stage's nanoseconds are added there.
#pragma once

#include <cstdint>

#include "bench/frame_ops.h"
#include "bench/timing.h"

namespace bench {

template <class DoOp, class Flip, class Lookup>
void RunPeerFrame(const FrameOps& ops, int64_t* stage_ns, DoOp do_op, Flip flip, Lookup lookup) {
  if (!stage_ns) {
    for (const Op& op : ops) do_op(op);
    flip();
    lookup();
    return;
  }
  size_t i = 0;
  while (i < ops.size()) {
    const Stage stage = ops[i].stage;
    const int64_t start = Now();
    for (; i < ops.size() && ops[i].stage == stage; ++i) do_op(ops[i]);
    stage_ns[static_cast<int>(stage)] += Now() - start;
  }
  int64_t start = Now();
  flip();
  stage_ns[static_cast<int>(Stage::Flip)] += Now() - start;
  start = Now();
  lookup();
  stage_ns[static_cast<int>(Stage::Lookup)] += Now() - start;
}

}  // namespace bench
