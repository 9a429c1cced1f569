#include "stand_ins.h"

#include <algorithm>
#include <cstdlib>

#include "app/bound_entries.h"
#include "app/gdiplus_entries.h"
#include "e2e_support.h"
#include "import_list.h"

namespace sweep {

int RowOf(const std::string& dll, const std::string& name) {
  const std::vector<FaultRow>& table = FaultTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].dll == dll && table[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string NameOf(int row) { return FaultTable()[row].name; }

std::string CallName(int row, int call) {
  return FaultTable()[row].dll + "!" + NameOf(row) + ":" + std::to_string(call);
}

bool ReadCallName(const std::string& named, int* row, int* call) {
  const size_t bang = named.find('!');
  const size_t colon = named.rfind(':');
  if (bang == std::string::npos || colon == std::string::npos || colon < bang) return false;
  *row = RowOf(named.substr(0, bang), named.substr(bang + 1, colon - bang - 1));
  *call = std::atoi(named.c_str() + colon + 1);
  return *row >= 0 && *call > 0;
}

std::vector<Target> ProgramCalls(std::string* error) {
  const std::string program = e2e::BuiltProgram("ORVANE_UNINSTALL_EXE");
  std::vector<Target> targets;
  const std::vector<ImportedFunction> imports = ReadImports(program, error);
  if (imports.empty()) {
    *error = program + ": " + *error;
    return targets;
  }
  const std::vector<std::string>& libraries = SweptLibraries();
  for (const ImportedFunction& import : imports)
    if (std::find(libraries.begin(), libraries.end(), import.dll) != libraries.end())
      targets.push_back({import.dll, import.name, RowOf(import.dll, import.name)});
  for (const char* name : app::kGdiplusEntryNames) targets.push_back({"gdiplus.dll", name, RowOf("gdiplus.dll", name)});
  for (const app::BoundEntry& entry : app::kBoundEntries)
    targets.push_back({entry.library, entry.name, RowOf(entry.library, entry.name)});
  return targets;
}

StandIns::StandIns(const std::vector<Target>& targets) : sites_(FaultTable().size()) {
  for (size_t row = 0; row < sites_.size(); ++row) sites_[row].row = static_cast<int>(row);
  for (const Target& target : targets) {
    if (target.row < 0) continue;
    const FaultRow& row = FaultTable()[target.row];
    if (!row.install) continue;
    std::shared_ptr<void> patch = row.install(row, &sites_[target.row]);
    if (patch) patches_.push_back(std::move(patch));
  }
}

StandIns::~StandIns() {
  while (!patches_.empty()) patches_.pop_back();
}

void StandIns::Arm(int row, int call) {
  for (CallSite& site : sites_) {
    site.calls = 0;
    site.failAt = 0;
    site.failed = false;
  }
  if (row >= 0) sites_[row].failAt = call;
}

}  // namespace sweep
