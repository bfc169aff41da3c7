/*
 * Reads one Transact-SQL statement in two passes: Tokenize splits the text into words, numbers,
 * unquoted string literals and one-character symbols, each tagged with its starting line, and
 * Parser walks that list by recursive descent into a CreateDatabaseStatement or
 * LoadDatabaseStatement. Parser keeps one cursor into the tokens: Peek looks without moving, Take
 * moves on, and each Expect step raises the syntax message at the cursor when the token does not
 * fit. An overlong identifier or an unclosed quote is raised while tokenizing, so it is reported
 * before any syntax error in the same text.
 */
#include "platform/sqlserver/StatementParser.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/runtime/Text.h"
#include "platform/sqlserver/SQLServer.h"
#include "platform/sqlserver/ServerFailures.h"

namespace platform {

namespace {

// The tokenizer's message spells this limit out as 30, so the number and that text must change
// together.
constexpr size_t kMaxIdentifierLength = 30;

enum class TokenKind { Word, Number, String, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // a string literal's content, without its quotes
  int line = 1;
};

bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '#';
}
bool IsWordPart(char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Newlines only advance the line count and blanks are dropped; any other character that starts no
// token becomes a one-character Symbol rather than an error, leaving the parser to reject it.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Token token;
    token.line = line;
    const size_t start = i;
    if (IsWordStart(c)) {
      while (i < text.size() && IsWordPart(text[i])) ++i;
      token.kind = TokenKind::Word;
      token.text = text.substr(start, i - start);
      if (token.text.size() > kMaxIdentifierLength) {
        RaiseServerMessage(kSqlIdentifierTooLong, "The identifier that starts with '" +
                                                      token.text.substr(0, kMaxIdentifierLength) +
                                                      "' is too long. Maximum length is 30.");
      }
    } else if (IsDigit(c)) {
      while (i < text.size() && IsDigit(text[i])) ++i;
      token.kind = TokenKind::Number;
      token.text = text.substr(start, i - start);
    } else if (c == '\'') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '\'') {
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            token.text += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (text[i] == '\n') ++line;
        token.text += text[i++];
      }
      // The message quotes the text gathered so far and the line where the literal began, not
      // where the input ran out.
      if (!closed) {
        RaiseServerMessage(kSqlUnclosedQuote,
                           "Line " + std::to_string(token.line) +
                               ": Unclosed quotation mark before the character string '" +
                               token.text + "'.");
      }
      token.kind = TokenKind::String;
    } else {
      token.kind = TokenKind::Symbol;
      token.text = std::string(1, c);
      ++i;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  ParsedStatement Statement() {
    if (PeekKeyword("CREATE")) return Create();
    if (PeekKeyword("LOAD")) return Load();
    Fail();
  }

 private:
  CreateDatabaseStatement Create() {
    CreateDatabaseStatement statement;
    ExpectKeyword("CREATE");
    ExpectKeyword("DATABASE");
    statement.name = ExpectObjectName();
    ExpectKeyword("ON");
    statement.data = Fragments();
    // The data list ends at the first fragment with no comma after it; anything following other
    // than LOG ON is rejected by ExpectEnd.
    if (PeekKeyword("LOG")) {
      ExpectKeyword("LOG");
      ExpectKeyword("ON");
      statement.log = Fragments();
    }
    ExpectEnd();
    return statement;
  }

  LoadDatabaseStatement Load() {
    LoadDatabaseStatement statement;
    ExpectKeyword("LOAD");
    ExpectKeyword("DATABASE");
    // ExpectName, not ExpectObjectName, so a LOAD name starting with @ or # is accepted here.
    statement.name = ExpectName();
    ExpectKeyword("FROM");
    ExpectKeyword("DISK");
    ExpectSymbol('=');
    if (Peek().kind != TokenKind::String) Fail();
    statement.dumpPath = Take().text;
    ExpectEnd();
    return statement;
  }

  // At least one fragment is required, and a trailing comma makes the next ExpectObjectName fail
  // on whatever follows it.
  std::vector<DeviceFragment> Fragments() {
    std::vector<DeviceFragment> fragments;
    for (;;) {
      DeviceFragment fragment;
      fragment.device = ExpectObjectName();
      ExpectSymbol('=');
      fragment.sizeMB = ExpectSize();
      fragments.push_back(std::move(fragment));
      if (!PeekSymbol(',')) return fragments;
      Take();
    }
  }

  // A size is an int constant: leading zeros count for nothing, and a
  // number beyond the range of int is an arithmetic overflow, never a
  // smaller or a clamped number.
  int64_t ExpectSize() {
    if (Peek().kind != TokenKind::Number) Fail();
    std::string digits = Take().text;
    // Keeps at least one digit: "000" finds no non-zero, erases size-1 and leaves "0"; "007"
    // erases two and leaves "7".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    constexpr size_t kMaxIntDigits = 10;
    // The length test runs first so stoll never sees a number too big for long long; "2147483648"
    // has 10 digits but exceeds INT32_MAX and raises 232.
    if (digits.size() > kMaxIntDigits || std::stoll(digits) > INT32_MAX) {
      RaiseServerMessage(kSqlArithmeticOverflow,
                         "Arithmetic overflow error for type int, value = " + digits + ".000000.");
    }
    return std::stoll(digits);
  }

  // Names that begin with "@" are variables, those with "#" temporary
  // objects; the server reads neither where a database or a device is named.
  std::string ExpectObjectName() {
    // Word tokens are never empty, so reading text[0] after the kind check is in range.
    if (Peek().kind == TokenKind::Word && (Peek().text[0] == '@' || Peek().text[0] == '#')) Fail();
    return ExpectName();
  }

  const Token& Peek() const {
    // Past the last token Peek returns a static End token, so lookahead at the end never indexes
    // out of range; Take is only called after Peek matched.
    static const Token end;
    return position_ < tokens_.size() ? tokens_[position_] : end;
  }
  Token Take() { return tokens_[position_++]; }

  bool PeekKeyword(const char* keyword) const {
    return Peek().kind == TokenKind::Word && SameText(Peek().text, keyword);
  }
  bool PeekSymbol(char symbol) const {
    return Peek().kind == TokenKind::Symbol && Peek().text[0] == symbol;
  }
  void ExpectKeyword(const char* keyword) {
    if (!PeekKeyword(keyword)) Fail();
    Take();
  }
  void ExpectSymbol(char symbol) {
    if (!PeekSymbol(symbol)) Fail();
    Take();
  }
  std::string ExpectName() {
    // Keywords are barred as names in any case, so CREATE DATABASE on ON fails near 'on'.
    if (Peek().kind != TokenKind::Word || IsStatementKeyword(Peek().text)) Fail();
    return Take().text;
  }
  // Only checks that nothing follows; a trailing semicolon is a Symbol and so a syntax error.
  void ExpectEnd() {
    if (Peek().kind != TokenKind::End) Fail();
  }

  // The server names the token it stopped at, or the last one when the
  // statement ended too early.
  [[noreturn]] void Fail() const {
    const Token* near = nullptr;
    if (position_ < tokens_.size()) {
      near = &tokens_[position_];
    } else if (!tokens_.empty()) {
      near = &tokens_.back();
    }
    const int line = near ? near->line : 1;
    const std::string text = near ? near->text : std::string();
    RaiseServerMessage(kSqlIncorrectSyntax,
                       "Line " + std::to_string(line) + ": Incorrect syntax near '" + text + "'.");
  }

  std::vector<Token> tokens_;
  size_t position_ = 0;
};

}  // namespace

// Both ExpectName and IsSqlIdentifier consult this list, so a word added here is barred as a
// database or device name too.
bool IsStatementKeyword(const std::string& word) {
  static const std::array<const char*, 7> keywords = {"CREATE", "DATABASE", "ON",  "LOG",
                                                      "LOAD",   "FROM",     "DISK"};
  for (const char* keyword : keywords) {
    if (SameText(word, keyword)) return true;
  }
  return false;
}

// Applies the tokenizer's word rules to a whole name: an empty name, a first character that cannot
// start a word, any non-word character or a keyword makes it false.
bool IsSqlIdentifier(const std::string& name) {
  if (name.empty() || name.size() > kMaxIdentifierLength || !IsWordStart(name[0])) return false;
  for (char c : name) {
    if (!IsWordPart(c)) return false;
  }
  return !IsStatementKeyword(name);
}

ParsedStatement ParseStatement(const std::string& text) {
  Parser parser(Tokenize(text));
  return parser.Statement();
}

}  // namespace platform
