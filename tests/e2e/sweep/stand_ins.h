// The functions a sweep reaches, and their stand-ins in the test program's
// import slots: what the failing pass and the ending pass share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fault_points.h"

namespace sweep {

struct Target {
  std::string dll;
  std::string name;
  int row = -1;  // in FaultTable(); -1 for none
};

// The row of `dll`'s `name` in FaultTable(); -1 for none.
int RowOf(const std::string& dll, const std::string& name);
// The function's name of a row of FaultTable().
std::string NameOf(int row);
// "dll!function:call", the call `call` of `row` as a case's command line
// names it in a fresh process.
std::string CallName(int row, int call);
// The row and the call that `named` names; false when it names none.
bool ReadCallName(const std::string& named, int* row, int* call);

// The program's imports from the libraries swept, the GDI+ functions it
// binds and the other functions it looks up by name, as the program file on
// disk and the binding tables name them.
std::vector<Target> ProgramCalls(std::string* error);

class StandIns {
 public:
  explicit StandIns(const std::vector<Target>& targets);
  // Each patch puts back what its slot held when it came, so they go in
  // the reverse of their order: GetProcAddress's slot holds two, its own
  // stand-in and the one that answers the looked-up functions.
  ~StandIns();
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // Counts from nothing, and fails the call `call` of `row`, or none.
  void Arm(int row = -1, int call = 0);
  const CallSite& Site(int row) const { return sites_[row]; }

 private:
  std::vector<CallSite> sites_;  // by row; never resized, the stand-ins hold their addresses
  std::vector<std::shared_ptr<void>> patches_;
};

}  // namespace sweep
