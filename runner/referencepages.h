// The reference as files: HTML pages (an index, one page per group and one page with every
// name) and one Markdown text.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/reference.h"

namespace tarvo::runner {

// A routine's example: the script and the output it prints, from EXAMPLES/NAME.tarvo and
// EXAMPLES/NAME.out; empty texts when there is none.
struct TRefExample {
  std::string Script;
  std::string Output;
};

class TReferenceWriter {
 public:
  // [examplesDir] holds the examples by routine name; empty for none.
  TReferenceWriter(const host::TReference& reference, std::string examplesDir);

  // Writes index.html, all.html, reference.css and one page per group into [dir] (made when
  // missing); returns the number of HTML pages written.
  int WriteHtml(const std::string& dir) const;
  std::string Markdown() const;

 private:
  TRefExample ExampleOf(const host::TRefEntry& e) const;
  // [prefix] goes before every id of the entry (the single page's ids name the page too).
  std::string EntryHtml(const host::TRefEntry& e, const std::string& prefix) const;
  // [text] as HTML, with the names of other entries linked to them.
  std::string LinkedHtml(std::string_view text, const host::TRefEntry& self) const;

  const host::TReference& fReference;
  std::vector<host::TRefPage> fPages;
  std::string fExamplesDir;
  std::map<const host::TRefEntry*, std::string> fAnchors;  // unique within the entry's page;
                                                           // members too
  std::map<const host::TRefEntry*, std::string> fLinks;    // page#anchor
  std::map<std::string, const host::TRefEntry*> fByName;   // upper-case name: first entry
};

// The file name of a page: the letters and digits of its title in lower case, blanks as '-'.
std::string PageFileName(const std::string& title);

}  // namespace tarvo::runner
