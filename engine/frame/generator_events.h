// The outgoing events of the generator, through which it reports progress to its host and
// asks it to show messages. A host implements the ones it needs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/output/writer_events.h"

namespace quillet {

// The writer's events, and the run's own.
class HTMLGeneratorEvents : public WriterEvents {
 public:
  // The user chose to stop; the host must call nothing further.
  virtual void AbortProcessing(bool abort) {}
};

}  // namespace quillet
