// The filter texts of datasets: comparisons of fields with constants, joined by AND, OR and
// NOT, with parentheses:  Result = 'ok' and (Build > 10 or Version <> '1.0').
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/executor/variant.h"

namespace tarvo::classlib {

struct TFilterNode;
struct TFilterNodeDeleter {
  void operator()(const TFilterNode* node) const;
};
using TFilterTree = std::unique_ptr<const TFilterNode, TFilterNodeDeleter>;

// The value of the field named [name]; raises EDatabaseError for an unknown field.
using TFilterFieldReader = std::function<executor::TPSVariant(std::string_view name)>;

// Reads [text]:
//   expr := term {OR term};  term := factor {AND factor};
//   factor := NOT factor | '(' expr ')' | operand [op operand | IS [NOT] NULL]
//   op := '=' | '<>' | '<' | '>' | '<=' | '>=';  operand := name | [name] | number | 'text'
// A text ending in '*' compared with '=' matches every value that starts with what comes
// before. Raises EDatabaseError for a text that does not parse; an empty text gives nullptr.
TFilterTree ParseFilter(std::string_view text);

// True when the record [field] reads passes [tree]; comparisons with Null are false.
bool EvaluateFilter(const TFilterNode& tree, const TFilterFieldReader& field, bool caseInsensitive);

}  // namespace tarvo::classlib
