// Writes the reference as HTML pages and as Markdown.
#include "runner/referencepages.h"

#include <algorithm>
#include <map>

#include "platform/files.h"
#include "platform/folders.h"
#include "support/linefile.h"

namespace tarvo::runner {

namespace {

using host::TRefEntry;
using host::TRefKind;

constexpr size_t kWriteBuffer = 65536;

std::string_view KindTitle(TRefKind kind) {
  switch (kind) {
    case TRefKind::Routine:
      return "Routines";
    case TRefKind::Constant:
      return "Constants";
    case TRefKind::Type:
      return "Types";
    case TRefKind::Class:
      return "Classes";
    case TRefKind::Interface:
      return "Interfaces";
    case TRefKind::Variable:
      return "Variables";
    case TRefKind::Member:
      return "Members";
  }
  return {};
}

constexpr TRefKind kKindOrder[] = {TRefKind::Routine,   TRefKind::Class,    TRefKind::Type,
                                   TRefKind::Interface, TRefKind::Constant, TRefKind::Variable};

std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A title as a file name or Markdown anchor: letters and digits in lower case, blanks as '-'.
std::string Slug(std::string_view title) {
  std::string slug;
  for (char c : Lower(title))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      slug += c;
    } else if (c == ' ') {
      slug += '-';
    }
  return slug;
}

void WriteFile(const std::string& path, std::string_view text) {
  support::TReplacingFile file(path, kWriteBuffer);
  file.Write(text);
  file.Commit();
}

// One anchor per entry, unique within its page: the name in lower case, with a number from
// the second entry of a name on.
class TAnchors {
 public:
  std::string Next(const std::string& name) {
    const std::string base = Lower(name);
    const int n = ++fSeen[base];
    return n == 1 ? base : base + "-" + std::to_string(n);
  }

 private:
  std::map<std::string, int> fSeen;
};

constexpr std::string_view kCss =
    R"(body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }
nav { margin-bottom: 1em; }
pre, code { font-family: monospace; }
pre.decl { background: #f2f4f7; padding: .4em .6em; border-left: 3px solid #5577aa; white-space: pre-wrap; }
pre.example { background: #f7f7f2; padding: .4em .6em; }
.entry { margin-bottom: 1.2em; }
.entry h3 { margin-bottom: .2em; }
.group { color: #666; font-size: smaller; }
.members { margin-left: 1.5em; }
.members pre.decl { border-left-color: #99aacc; }
ul.names { columns: 4; list-style: none; padding-left: 0; }
input#filter { font-size: larger; width: 100%; margin-bottom: 1em; }
)";

std::string PageHead(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         Html(title) +
         " - Tarvo reference</title>\n<link rel=\"stylesheet\" href=\"reference.css\">\n"
         "</head>\n<body>\n<nav><a href=\"index.html\">Reference</a> &middot; <a "
         "href=\"all.html\">All names</a> &middot; <a href=\"../index.html\">Help</a></nav>\n<h1>" +
         Html(title) + "</h1>\n";
}

constexpr std::string_view kPageTail = "</body>\n</html>\n";

// The filter of the single page: it hides every entry whose name does not contain the text.
constexpr std::string_view kFilterScript = R"(<script>
document.getElementById('filter').addEventListener('input', function () {
  var text = this.value.toLowerCase();
  document.querySelectorAll('.entry').forEach(function (e) {
    e.style.display = e.dataset.name.indexOf(text) >= 0 ? '' : 'none';
  });
});
</script>
)";

}  // namespace

std::string PageFileName(const std::string& title) {
  return Slug(title) + ".html";
}

TReferenceWriter::TReferenceWriter(const host::TReference& reference, std::string examplesDir)
    : fReference(reference),
      fPages(host::ReferencePages(reference)),
      fExamplesDir(std::move(examplesDir)) {
  for (const host::TRefPage& page : fPages) {
    TAnchors anchors;
    for (TRefKind kind : kKindOrder)
      for (const TRefEntry* e : page.Entries)
        if (e->Kind == kind) {
          fAnchors[e] = anchors.Next(e->Name);
          fLinks[e] = PageFileName(page.Title) + "#" + fAnchors[e];
          fByName.emplace(Upper(e->Name), e);
          // Members: CLASS.MEMBER, overloads numbered as entries are.
          TAnchors members;
          for (const TRefEntry& m : e->Members) {
            fAnchors[&m] = fAnchors[e] + "." + members.Next(m.Name);
            fLinks[&m] = PageFileName(page.Title) + "#" + fAnchors[&m];
          }
        }
  }
}

std::string TReferenceWriter::LinkedHtml(std::string_view text, const TRefEntry& self) const {
  std::string html;
  for (const host::TTextPiece& piece : host::TextPieces(text)) {
    auto it = piece.Word ? fByName.find(Upper(piece.Text)) : fByName.end();
    // Plain words (Date, Time, Text) stay words; names written as code are linked.
    if (it != fByName.end() && it->second != &self && host::IsCodeName(piece.Text)) {
      html += "<a href=\"" + fLinks.at(it->second) + "\"><code>" + Html(piece.Text) + "</code></a>";
    } else {
      html += Html(piece.Text);
    }
  }
  return html;
}

TRefExample TReferenceWriter::ExampleOf(const TRefEntry& e) const {
  TRefExample example;
  if (fExamplesDir.empty() || e.Kind != TRefKind::Routine) return example;
  const std::string base = fExamplesDir + "/" + e.Name;
  if (platform::IsRegularFile(base + ".tarvo"))
    example.Script = platform::ReadWholeFile(base + ".tarvo");
  if (!example.Script.empty() && platform::IsRegularFile(base + ".out"))
    example.Output = platform::ReadWholeFile(base + ".out");
  return example;
}

std::string TReferenceWriter::EntryHtml(const TRefEntry& e, const std::string& prefix) const {
  // The filter of the single page finds a class by its members' names too.
  std::string names = Lower(e.Name);
  for (const TRefEntry& m : e.Members)
    names += " " + Lower(e.Name + "." + m.Name);
  std::string html = "<div class=\"entry\" id=\"" + prefix + fAnchors.at(&e) + "\" data-name=\"" +
                     names + "\">\n<h3>" + Html(e.Name) + "</h3>\n<pre class=\"decl\">" +
                     Html(e.Declaration) + "</pre>\n<p>" + LinkedHtml(e.Doc, e) + "</p>\n";
  const TRefExample example = ExampleOf(e);
  if (!example.Script.empty()) {
    html += "<p>Example:</p>\n<pre class=\"example\">" + Html(example.Script) + "</pre>\n";
    if (!example.Output.empty())
      html += "<p>Output:</p>\n<pre class=\"example\">" + Html(example.Output) + "</pre>\n";
  }
  if (!e.Members.empty()) {
    html += "<div class=\"members\">\n";
    for (const TRefEntry& m : e.Members)
      html += "<div id=\"" + prefix + fAnchors.at(&m) + "\">\n<pre class=\"decl\">" +
              Html(m.Declaration) + "</pre>\n<p>" + LinkedHtml(m.Doc, e) + "</p>\n</div>\n";
    html += "</div>\n";
  }
  return html + "</div>\n";
}

int TReferenceWriter::WriteHtml(const std::string& dir) const {
  platform::CreateFolderTree(dir);
  WriteFile(dir + "/reference.css", kCss);
  int pages = 0;
  for (const host::TRefPage& page : fPages) {
    const std::string file = PageFileName(page.Title);
    std::string html = PageHead(page.Title);
    for (TRefKind kind : kKindOrder) {
      bool heading = false;
      for (const TRefEntry* e : page.Entries) {
        if (e->Kind != kind) continue;
        if (!heading) html += "<h2>" + std::string(KindTitle(kind)) + "</h2>\n";
        heading = true;
        html += EntryHtml(*e, {});
      }
    }
    WriteFile(dir + "/" + file, html + std::string(kPageTail));
    ++pages;
  }

  std::string index = PageHead("Reference");
  index +=
      "<p>Every routine, class, type, constant and variable a script can name, as the "
      "programs register them. <a href=\"all.html\">All names on one page</a>.</p>\n<ul>\n";
  for (const host::TRefPage& page : fPages)
    index += "<li><a href=\"" + PageFileName(page.Title) + "\">" + Html(page.Title) + "</a> (" +
             std::to_string(page.Entries.size()) + ")</li>\n";
  index += "</ul>\n<h2>Names</h2>\n<ul class=\"names\">\n";
  // Every name, members as CLASS.MEMBER, in alphabetical order.
  std::vector<std::pair<std::string, const TRefEntry*>> sorted;
  for (const TRefEntry& e : fReference.Entries) {
    sorted.emplace_back(e.Name, &e);
    for (const TRefEntry& m : e.Members)
      sorted.emplace_back(e.Name + "." + m.Name, &m);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return Lower(a.first) < Lower(b.first); });
  for (const auto& [name, e] : sorted)
    index += "<li><a href=\"" + fLinks.at(e) + "\">" + Html(name) + "</a></li>\n";
  WriteFile(dir + "/index.html", index + "</ul>\n" + std::string(kPageTail));
  ++pages;

  std::string all = PageHead("All names");
  all += "<input id=\"filter\" type=\"search\" placeholder=\"Filter by name\" autofocus>\n";
  for (const host::TRefPage& page : fPages) {
    all += "<h2><a href=\"" + PageFileName(page.Title) + "\">" + Html(page.Title) + "</a></h2>\n";
    for (const TRefEntry* e : page.Entries)
      all += EntryHtml(*e, Slug(page.Title) + "-");
  }
  WriteFile(dir + "/all.html", all + std::string(kFilterScript) + std::string(kPageTail));
  return pages + 1;
}

std::string TReferenceWriter::Markdown() const {
  std::string md =
      "# Reference\n\nEvery routine, class, type, constant and variable a script can name, as "
      "the programs register them, page by page. This file is generated by `tvReference "
      "--markdown` from the registrations in the code; do not edit it.\n\n";
  for (const host::TRefPage& page : fPages)
    md += "- [" + page.Title + "](#" + Slug(page.Title) + ")\n";
  for (const host::TRefPage& page : fPages) {
    md += "\n## " + page.Title + "\n";
    for (TRefKind kind : kKindOrder) {
      bool heading = false;
      for (const TRefEntry* e : page.Entries) {
        if (e->Kind != kind) continue;
        if (!heading) md += "\n### " + std::string(KindTitle(kind)) + "\n";
        heading = true;
        md += "\n```pascal\n" + e->Declaration + "\n```\n\n" + e->Doc + "\n";
        const TRefExample example = ExampleOf(*e);
        if (!example.Script.empty()) {
          md += "\nExample:\n\n```pascal\n" + example.Script + "```\n";
          if (!example.Output.empty()) md += "\nOutput:\n\n```\n" + example.Output + "```\n";
        }
        for (const TRefEntry& m : e->Members)
          md += "\n- `" + m.Declaration + "` " + m.Doc + "\n";
      }
    }
  }
  return md;
}

}  // namespace tarvo::runner
