// The bytecode listing: the text form of a compiled container that the editor shows, made by
// loading the container into an executor that needs no host routines.
#pragma once

#include <string>
#include <string_view>

#include "engine/executor/exec.h"

namespace tarvo::executor {

// Loads any container: every named external procedure is bound to a routine that always
// fails, so listing never depends on what a host registered.
class TMyPSExec : public TPSExec {
 public:
  bool BindExternal(std::string_view name, TPSExternalProcRec& proc) override;
};

// Replaces [output] with the listing of [container] (lines ending in CR LF) and returns true;
// returns false and leaves [output] alone when the container does not load.
bool ContainerToText(std::string_view container, std::string& output);

}  // namespace tarvo::executor
