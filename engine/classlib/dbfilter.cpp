// The filter expression of datasets: a small recursive-descent parser into a tree of
// comparisons, and its evaluation against one record.
#include "engine/classlib/dbfilter.h"

#include <charconv>
#include <vector>

#include "engine/classlib/dbfields.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

using executor::PSString;
using executor::TPSVariant;

// Turns filter text into a tree once and then evaluates that tree against the values of a record.
// ParseFilter hands the text to TFilterParser, whose Advance cuts it into tokens while Expr, Term,
// Factor and Comparison call one another and build TFilterNode objects. EvaluateFilter walks the
// tree, gets field values by name through the caller's reader and leaves each comparison to
// Compare. Syntax errors surface while parsing as EDatabaseError, whereas field names are not
// looked up until evaluation.
enum class TFilterOp : uint8_t { And, Or, Not, Eq, Ne, Lt, Gt, Le, Ge, IsNull, IsNotNull };

// One node for both logical operators and comparisons; Op decides which members count. The node
// holds copies of names and constants, so the tree does not depend on the filter text staying
// alive.
struct TFilterNode {
  TFilterOp Op;
  // Comparisons: the field name on the left (or empty when the left is a constant too).
  std::string Field;
  TPSVariant Left, Right;  // constants; Left is used when Field is empty
  std::string RightField;  // a field on the right, when there is one
  // Two entries for And and Or, one for Not, none for comparisons. EvaluateFilter indexes them
  // without checking, so the parser has to keep these counts.
  std::vector<TFilterTree> Children;
};

// Stands after the definition of TFilterNode because delete needs the complete type to run its
// destructor, which in turn releases the Children.
void TFilterNodeDeleter::operator()(const TFilterNode* node) const {
  delete node;
}

namespace {

struct TToken {
  enum Kind { End, Name, Number, Text, Op, LParen, RParen } K = End;
  std::string S;
};

class TFilterParser {
 public:
  // Loads the first token, as the grammar methods expect FTok to hold the next unread token on
  // entry and leave it so on return. FText is only a view, so the text must outlive the parser.
  explicit TFilterParser(std::string_view text) : FText(text) { Advance(); }

  TFilterTree Parse() {
    TFilterTree tree = Expr();
    // Anything left after a full expression is an error: in "a = 1 b" the comparison ends at 1 and
    // the name b is rejected here.
    if (FTok.K != TToken::End) Fail("unexpected '" + FTok.S + "'");
    return tree;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw EDatabaseError("Invalid filter '" + std::string(FText) + "': " + why);
  }

  // Compares in upper case, so [w] must be given in capitals. Quoted text such as 'or' is a Text
  // token and never counts as a keyword.
  bool IsWord(std::string_view w) const {
    return FTok.K == TToken::Name && executor::FastUppercase(FTok.S) == w;
  }

  void Advance() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' ||
                                   FText[FPos] == '\r' || FText[FPos] == '\n'))
      ++FPos;
    // Resetting first means that running out of text leaves an End token, and further calls keep
    // giving End.
    FTok = {};
    if (FPos >= FText.size()) return;
    const char c = FText[FPos];
    if (c == '(' || c == ')') {
      FTok = {c == '(' ? TToken::LParen : TToken::RParen, std::string(1, c)};
      ++FPos;
    } else if (c == '\'') {
      std::string s;
      for (++FPos;; ++FPos) {
        if (FPos >= FText.size()) Fail("unterminated text");
        if (FText[FPos] == '\'') {
          // A doubled quote stands for one quote: 'it''s' gives it's. The increment here and the
          // one of the loop together step over both characters.
          if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
            s += '\'';
            ++FPos;
            continue;
          }
          ++FPos;
          break;
        }
        s += FText[FPos];
      }
      FTok = {TToken::Text, s};
    } else if (c == '[') {
      // Brackets take everything up to the next ']' as the name, which lets a field name hold
      // blanks or other signs.
      const size_t close = FText.find(']', FPos);
      if (close == std::string_view::npos) Fail("missing ']'");
      FTok = {TToken::Name, std::string(FText.substr(FPos + 1, close - FPos - 1))};
      FPos = close + 1;
    } else if (c == '<' || c == '>' || c == '=') {
      std::string op(1, c);
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '=' || (c == '<' && FText[FPos] == '>')))
        op += FText[FPos++];
      FTok = {TToken::Op, op};
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      const size_t start = FPos++;
      while (FPos < FText.size() &&
             ((FText[FPos] >= '0' && FText[FPos] <= '9') || FText[FPos] == '.' ||
              FText[FPos] == 'e' || FText[FPos] == 'E'))
        ++FPos;
      FTok = {TToken::Number, std::string(FText.substr(start, FPos - start))};
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      const size_t start = FPos;
      while (FPos < FText.size() &&
             ((FText[FPos] >= 'A' && FText[FPos] <= 'Z') ||
              (FText[FPos] >= 'a' && FText[FPos] <= 'z') ||
              (FText[FPos] >= '0' && FText[FPos] <= '9') || FText[FPos] == '_'))
        ++FPos;
      FTok = {TToken::Name, std::string(FText.substr(start, FPos - start))};
    } else {
      Fail(std::string("unexpected '") + c + "'");
    }
  }

  static TFilterTree Node(TFilterOp op) {
    return TFilterTree(new TFilterNode{op, {}, {}, {}, {}, {}});
  }

  // expr := term {OR term}
  TFilterTree Expr() {
    // Each further OR wraps what was read so far as the left child: "a=1 OR b=2 OR c=3" becomes
    // Or(Or(a=1, b=2), c=3). As Term consumes the ANDs first, AND binds tighter than OR.
    TFilterTree left = Term();
    while (IsWord("OR")) {
      Advance();
      auto* n = new TFilterNode{TFilterOp::Or, {}, {}, {}, {}, {}};
      n->Children.push_back(std::move(left));
      n->Children.push_back(Term());
      left.reset(n);
    }
    return left;
  }

  // term := factor {AND factor}
  TFilterTree Term() {
    TFilterTree left = Factor();
    while (IsWord("AND")) {
      Advance();
      auto* n = new TFilterNode{TFilterOp::And, {}, {}, {}, {}, {}};
      n->Children.push_back(std::move(left));
      n->Children.push_back(Factor());
      left.reset(n);
    }
    return left;
  }

  // factor := NOT factor | '(' expr ')' | comparison
  TFilterTree Factor() {
    if (IsWord("NOT")) {
      Advance();
      auto* n = new TFilterNode{TFilterOp::Not, {}, {}, {}, {}, {}};
      // NOT takes just the next factor, so "NOT a=1 AND b=2" reads as (NOT a=1) AND b=2.
      n->Children.push_back(Factor());
      return TFilterTree(n);
    }
    if (FTok.K == TToken::LParen) {
      Advance();
      TFilterTree inner = Expr();
      if (FTok.K != TToken::RParen) Fail("missing ')'");
      Advance();
      return inner;
    }
    return Comparison();
  }

  // Reads an operand: a field name into [field], or a constant into [value].
  void Operand(std::string& field, TPSVariant& value) {
    if (FTok.K == TToken::Name) {
      field = FTok.S;
    } else if (FTok.K == TToken::Text) {
      value = TPSVariant::FromString(PSString(FTok.S));
    } else if (FTok.K == TToken::Number) {
      double d = 0;
      auto [end, ec] = std::from_chars(FTok.S.data(), FTok.S.data() + FTok.S.size(), d);
      // The token scan accepts any mix of digits and dots; requiring the conversion to reach the
      // end rejects "1.2.3", where it stops after "1.2".
      if (ec != std::errc() || end != FTok.S.data() + FTok.S.size()) Fail("bad number " + FTok.S);
      value = TPSVariant::FromDouble(d);
    } else {
      Fail(FTok.K == TToken::End ? "operand expected" : "unexpected '" + FTok.S + "'");
    }
    Advance();
  }

  // comparison := operand (op operand | IS [NOT] NULL)
  TFilterTree Comparison() {
    auto* n = new TFilterNode{TFilterOp::Eq, {}, {}, {}, {}, {}};
    // The tree owns the node before any operand is read, so a Fail on the way frees it; n is
    // merely a shortcut to its members.
    TFilterTree tree(n);
    Operand(n->Field, n->Left);
    if (IsWord("IS")) {
      Advance();
      n->Op = TFilterOp::IsNull;
      if (IsWord("NOT")) {
        n->Op = TFilterOp::IsNotNull;
        Advance();
      }
      if (!IsWord("NULL")) Fail("NULL expected");
      Advance();
      return tree;
    }
    if (FTok.K != TToken::Op) Fail("comparison expected");
    static constexpr std::pair<std::string_view, TFilterOp> kOps[] = {
        {"=", TFilterOp::Eq}, {"<>", TFilterOp::Ne}, {"<", TFilterOp::Lt},
        {">", TFilterOp::Gt}, {"<=", TFilterOp::Le}, {">=", TFilterOp::Ge}};
    for (const auto& [text, op] : kOps)
      if (FTok.S == text) n->Op = op;
    Advance();
    Operand(n->RightField, n->Right);
    return tree;
  }

  std::string_view FText;
  size_t FPos = 0;
  TToken FTok;
};

// Null or empty on either side makes every comparison false, even <>. A NOT around it therefore
// yields true: with a Null, "a <> 1" rejects the record but "NOT a = 1" accepts it.
bool Compare(const TPSVariant& a, const TPSVariant& b, TFilterOp op, bool caseInsensitive) {
  if (a.IsNull() || b.IsNull() || a.IsEmpty() || b.IsEmpty()) return false;
  TPSVariant x = a, y = b;
  if (a.IsText() && b.IsText()) {
    std::string sa(a.ToString().view()), sb(b.ToString().view());
    if (caseInsensitive) {
      sa = executor::FastUppercase(sa);
      sb = executor::FastUppercase(sb);
    }
    // A '*' at the end of the right-hand text makes = and <> a prefix test: 'Smith' = 'Sm*'
    // compares just "Sm". Elsewhere in the text, on the left side or with the ordering operators,
    // '*' is an ordinary character.
    if ((op == TFilterOp::Eq || op == TFilterOp::Ne) && !sb.empty() && sb.back() == '*') {
      const bool starts = sa.starts_with(std::string_view(sb).substr(0, sb.size() - 1));
      return op == TFilterOp::Eq ? starts : !starts;
    }
    x = TPSVariant::FromString(PSString(sa));
    y = TPSVariant::FromString(PSString(sb));
  } else if (a.IsText() != b.IsText()) {
    // A number against a text: compare as numbers when the text reads as one.
    if (a.IsText()) {
      // A text that does not convert to a number raises EDatabaseError from the evaluation instead
      // of counting as unequal.
      x = CoerceValue(a, ftFloat, "filter");
    } else {
      y = CoerceValue(b, ftFloat, "filter");
    }
  }
  const executor::TPSVarRelation r = executor::VariantCompare(x, y);
  switch (op) {
    case TFilterOp::Eq:
      return r == executor::TPSVarRelation::Equal;
    case TFilterOp::Ne:
      return r != executor::TPSVarRelation::Equal;
    case TFilterOp::Lt:
      return r == executor::TPSVarRelation::Less;
    case TFilterOp::Gt:
      return r == executor::TPSVarRelation::Greater;
    case TFilterOp::Le:
      return r != executor::TPSVarRelation::Greater;
    case TFilterOp::Ge:
      return r != executor::TPSVarRelation::Less;
    default:
      return false;
  }
}

}  // namespace

// Blank text gives a null tree, meaning no filter; callers must test for it, since EvaluateFilter
// takes a node by reference.
TFilterTree ParseFilter(std::string_view text) {
  bool blank = true;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') blank = false;
  if (blank) return nullptr;
  return TFilterParser(text).Parse();
}

bool EvaluateFilter(const TFilterNode& node, const TFilterFieldReader& field,
                    bool caseInsensitive) {
  switch (node.Op) {
    case TFilterOp::And:
      // Evaluation stops as soon as the left side decides, so fields on the right are then not
      // read and their conversion errors do not arise.
      return EvaluateFilter(*node.Children[0], field, caseInsensitive) &&
             EvaluateFilter(*node.Children[1], field, caseInsensitive);
    case TFilterOp::Or:
      return EvaluateFilter(*node.Children[0], field, caseInsensitive) ||
             EvaluateFilter(*node.Children[1], field, caseInsensitive);
    case TFilterOp::Not:
      return !EvaluateFilter(*node.Children[0], field, caseInsensitive);
    default:
      break;
  }
  const TPSVariant left = node.Field.empty() ? node.Left : field(node.Field);
  // The null tests are answered before the right operand is fetched, as these nodes have none.
  if (node.Op == TFilterOp::IsNull) return left.IsNull() || left.IsEmpty();
  if (node.Op == TFilterOp::IsNotNull) return !(left.IsNull() || left.IsEmpty());
  const TPSVariant right = node.RightField.empty() ? node.Right : field(node.RightField);
  return Compare(left, right, node.Op, caseInsensitive);
}

}  // namespace tarvo::classlib
