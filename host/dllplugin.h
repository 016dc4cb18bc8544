// The plug-in that lets scripts declare and call routines of shared libraries.
#pragma once
#include "host/psscript.h"

namespace tarvo::host {

class TPSDllPlugin final : public TPSPlugin {
 public:
  TPSDllPlugin() { Name = "PSDllPlugin1"; }
  // Sets the compiler's external-declaration hook, so that `external` routines compile.
  void CompOnUses(TPSScript& compExec) override;
  // Installs the executor's binding of those routines.
  void ExecOnUses(TPSScript& compExec) override;
};

}  // namespace tarvo::host
