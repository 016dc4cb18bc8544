// tvReference: writes the reference of every name scripts can use, read from what the
// programs register, as HTML pages and Markdown.
#include <cstdio>
#include <string>
#include <vector>

#include "host/reference.h"
#include "runner/referencepages.h"
#include "support/linefile.h"

namespace {

constexpr const char* kUsage =
    "usage: tvReference [--html DIR] [--markdown FILE] [--examples DIR]\n"
    "Writes the reference pages. Reports registered names without a description and\n"
    "descriptions of names nobody registers; with nothing to write, it then ends with\n"
    "status 1.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string htmlDir;
  std::string markdownFile;
  std::string examplesDir;
  std::vector<std::string> args(argv + 1, argv + argc);
  // An option that comes last has no value, so it falls through to the usage text and status 1. A
  // value is taken as it stands, even one that looks like an option: "--html --markdown x" sets
  // htmlDir to "--markdown" and then stops at "x".
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--html" && hasValue) {
      htmlDir = args[++i];
    } else if (args[i] == "--markdown" && hasValue) {
      markdownFile = args[++i];
    } else if (args[i] == "--examples" && hasValue) {
      examplesDir = args[++i];
    } else {
      std::fputs(kUsage, args[i] == "--help" ? stdout : stderr);
      return args[i] == "--help" ? 0 : 1;
    }
  }
  const tarvo::host::TReference reference = tarvo::host::BuildReference();
  const std::vector<std::string> missing = tarvo::host::UndescribedNames(reference);
  // Both reports go to standard error before any page is written, so standard output carries only
  // the page count.
  for (const std::string& name : missing)
    std::fprintf(stderr, "tvReference: %s has no description\n", name.c_str());
  for (const std::string& name : reference.StrayDocs)
    std::fprintf(stderr, "tvReference: not registered: %s\n", name.c_str());

  const tarvo::runner::TReferenceWriter writer(reference, examplesDir);
  if (!htmlDir.empty()) {
    const int pages = writer.WriteHtml(htmlDir);
    size_t names = 0;
    // An entry counts once for itself and once per member: one with three members adds 4.
    for (const auto& e : reference.Entries)
      names += 1 + e.Members.size();
    std::printf("tvReference: %d pages, %zu names\n", pages, names);
  }
  if (!markdownFile.empty()) {
    tarvo::support::TReplacingFile file(markdownFile, 65536);
    file.Write(writer.Markdown());
    file.Commit();
  }
  // Writing pages never fails the build over a missing description: the test does.
  const bool writes = !htmlDir.empty() || !markdownFile.empty();
  // "||" binds tighter than "?:", so the whole condition picks the status. An empty value, as in
  // --html "", counts as nothing to write, and then one missing description or stray one gives 1.
  return writes || (missing.empty() && reference.StrayDocs.empty()) ? 0 : 1;
}
