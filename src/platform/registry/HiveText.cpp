/*
 * Converts between the key tree and REGEDIT4 text. Parser splits the text into numbered lines and
 * requires the header. It then holds comment lines until the next section or value, and makes each
 * [key] path below the root. Value lines become REG_SZ, REG_DWORD or hex values, and hex continues
 * over backslash-ended lines, keeping those lines as source text. FormatHive writes the header and
 * then each key depth-first in subkey order, followed by the root's trailing comments, with CRLF
 * line ends. Format errors throw HiveFormatError naming the file and line.
 */
#include "platform/registry/HiveText.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/runtime/Text.h"

namespace platform::registry {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kLineEnd = "\r\n";
// The registry editor wraps hex values before this column.
constexpr size_t kHexLineWidth = 76;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Line {
  size_t number;
  std::string_view text;  // without its line end
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t number = 1;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({number++, line});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

class Parser {
 public:
  Parser(std::string_view text, const std::string& fileName)
      : lines_(SplitLines(text)), fileName_(fileName) {}

  std::unique_ptr<RegKey> Parse() {
    auto root = std::make_unique<RegKey>(std::string(kRootName));
    if (lines_.empty() || TrimBlanks(lines_[0].text) != kHeader) {
      Fail(1, "the first line is not \"REGEDIT4\"");
    }
    RegKey* key = nullptr;
    // index_ is a member because HexValue moves it over continuation lines and Number reads it for
    // messages.
    for (index_ = 1; index_ < lines_.size(); ++index_) {
      std::string_view text = TrimBlanks(lines_[index_].text);
      if (text.empty()) continue;
      if (text.front() == ';') {
        comments_.emplace_back(text);
        continue;
      }
      if (text.front() == '[') {
        key = &Section(*root, text);
        auto& kept = key->Comments();
        // Comments held since the last section or value go to this key; a key named twice collects
        // both sets.
        kept.insert(kept.end(), comments_.begin(), comments_.end());
        comments_.clear();
      } else if (text.front() == '"' || text.front() == '@') {
        if (!key) Fail(Number(), "a value stands before the first [key] line");
        Value(*key, text);
      } else {
        Fail(Number(), "neither a [key] line nor a \"name\"=value line");
      }
    }
    // Comments after the last value belong to the root, and FormatHive writes them at the end of
    // the text.
    root->Comments().insert(root->Comments().end(), comments_.begin(), comments_.end());
    return root;
  }

 private:
  size_t Number() const { return lines_[index_].number; }

  std::vector<std::string> TakeComments() { return std::exchange(comments_, {}); }

  [[noreturn]] void Fail(size_t line, const std::string& what) const {
    throw HiveFormatError(fileName_ + ", line " + std::to_string(line) + ": " + what);
  }

  RegKey& Section(RegKey& root, std::string_view text) {
    if (text.back() != ']') Fail(Number(), "a [key] line without its closing ]");
    std::string_view path = text.substr(1, text.size() - 2);
    if (!path.empty() && path.front() == '-') Fail(Number(), "deleting keys is not supported");
    // The first level must be the root name in any case. "[<root>\SOFTWARE\ODBC]" walks SOFTWARE
    // and then ODBC, making any missing level, while "[<root>]" and "[<root>\]" both name the root
    // itself.
    std::string_view rootPart = path.substr(0, path.find('\\'));
    if (!SameRegistryName(rootPart, kRootName)) {
      Fail(Number(), "the key is not below HKEY_LOCAL_MACHINE");
    }
    path.remove_prefix(rootPart.size());
    if (!path.empty()) path.remove_prefix(1);  // the backslash after the root
    auto levels = SplitKeyPath(path);
    if (!levels || (levels->empty() && !path.empty())) Fail(Number(), "an empty key name");
    RegKey* key = &root;
    for (const auto& level : *levels) {
      bool created = false;
      key = &key->SubkeyCreated(level, created);
    }
    return *key;
  }

  // A "..." text with \\ and \" escaped; `pos` is at the opening quote and
  // ends behind the closing one.
  std::string QuotedText(std::string_view text, size_t& pos) const {
    std::string result;
    for (++pos; pos < text.size(); ++pos) {
      char c = text[pos];
      if (c == '"') {
        ++pos;
        return result;
      }
      if (c == '\\') {
        if (pos + 1 >= text.size() || (text[pos + 1] != '\\' && text[pos + 1] != '"')) {
          Fail(Number(), "a backslash in a quoted text must be written \\\\");
        }
        c = text[++pos];
      }
      result += c;
    }
    Fail(Number(), "a quoted text without its closing \"");
  }

  void Value(RegKey& key, std::string_view text) {
    // Keeps the line where the value starts, so HexValue can collect all of its lines.
    size_t firstIndex = index_;
    size_t pos = 0;
    std::string name;
    if (text.front() == '@') {
      pos = 1;
    } else {
      name = QuotedText(text, pos);
    }
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] != '=') Fail(Number(), "a value name without \"=\"");
    std::string_view data = TrimBlanks(text.substr(pos + 1));

    if (!data.empty() && data.front() == '"') {
      size_t dataPos = 0;
      std::string value = QuotedText(data, dataPos);
      if (dataPos != data.size()) Fail(Number(), "text after the closing \" of a value");
      // Text data is stored with a terminating NUL, which FitsQuotedText looks for when writing.
      value += '\0';
      key.SetValueFromSource(name, REG_SZ, std::move(value), std::nullopt, TakeComments());
      return;
    }
    if (data.starts_with("dword:")) {
      std::string_view digits = data.substr(6);
      // At most 8 digits, so the number fits 32 bits. It is stored low byte first:
      // "dword:0000012c" is 300, stored as bytes 2c 01 00 00.
      if (digits.empty() || digits.size() > 8) Fail(Number(), "a dword needs 1 to 8 hex digits");
      uint32_t number = 0;
      for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) Fail(Number(), "a dword needs 1 to 8 hex digits");
        number = number * 16 + static_cast<uint32_t>(d);
      }
      std::string bytes;
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
      key.SetValueFromSource(name, REG_DWORD, std::move(bytes), std::nullopt, TakeComments());
      return;
    }
    if (data.starts_with("hex")) {
      HexValue(key, name, data.substr(3), firstIndex);
      return;
    }
    if (data == "-") Fail(Number(), "deleting values is not supported");
    Fail(Number(), "a value that is neither \"text\", dword: nor hex:");
  }

  // `rest` follows "hex": ":01,02" or "(7):01,02", continued on the next
  // line after a trailing backslash.
  void HexValue(RegKey& key, const std::string& name, std::string_view rest, size_t firstIndex) {
    uint32_t type = REG_BINARY;
    if (!rest.empty() && rest.front() == '(') {
      size_t close = rest.find(')');
      // close at most 9 allows 1 to 8 type digits: "hex(7):" gives type 7, while "hex():" fails
      // with close 1.
      if (close == std::string_view::npos || close == 1 || close > 9) {
        Fail(Number(), "hex( needs a type in hex digits and )");
      }
      type = 0;
      for (char c : rest.substr(1, close - 1)) {
        int d = HexDigit(c);
        if (d < 0) Fail(Number(), "hex( needs a type in hex digits and )");
        type = type * 16 + static_cast<uint32_t>(d);
      }
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest.front() != ':') Fail(Number(), "hex needs a \":\" before its bytes");
    rest.remove_prefix(1);

    std::string bytes;
    while (true) {
      std::string_view part = TrimBlanks(rest);
      bool continued = !part.empty() && part.back() == '\\';
      if (continued) part.remove_suffix(1);
      ReadHexBytes(part, bytes);
      if (!continued) break;
      // Stepped back so the message names the last line, the one ending in the backslash.
      if (++index_ >= lines_.size()) {
        --index_;
        Fail(Number(), "the value continues past the end of the file");
      }
      rest = lines_[index_].text;
    }
    // Joins the untrimmed lines with CRLF; ValueText writes them back as they were until SetValue
    // changes the value.
    std::string source;
    for (size_t i = firstIndex; i <= index_; ++i) {
      if (i > firstIndex) source += kLineEnd;
      source += lines_[i].text;
    }
    key.SetValueFromSource(name, type, std::move(bytes), std::move(source), TakeComments());
  }

  void ReadHexBytes(std::string_view part, std::string& bytes) const {
    while (!part.empty()) {
      size_t comma = part.find(',');
      std::string_view token = TrimBlanks(part.substr(0, comma));
      bool last = comma == std::string_view::npos;
      part = last ? std::string_view{} : part.substr(comma + 1);
      // An empty token is accepted only at the end, so "01,ff," gives 01 ff, while "01,,ff" fails;
      // a single digit "1" gives 01.
      if (token.empty() && last) break;  // the comma before a line break
      if (token.empty() || token.size() > 2 || HexDigit(token[0]) < 0 ||
          (token.size() == 2 && HexDigit(token[1]) < 0)) {
        Fail(Number(), "hex bytes are two hex digits each, separated by commas");
      }
      int value = HexDigit(token[0]);
      if (token.size() == 2) value = value * 16 + HexDigit(token[1]);
      bytes += static_cast<char>(value);
    }
  }

  std::vector<Line> lines_;
  // Comment lines read since the last section or value, which they precede.
  std::vector<std::string> comments_;
  // Both this name and the views in lines_ point into the caller's data, which must outlive the
  // parser; ParseHive builds and uses it within one expression.
  const std::string& fileName_;
  size_t index_ = 0;
};

std::string Quoted(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    // Writes the two escapes QuotedText reads back.
    if (c == '\\' || c == '"') result += '\\';
    result += c;
  }
  return result + '"';
}

// A REG_SZ that fits in a quoted text: one terminating NUL, no NUL before it
// and no line break inside.
bool FitsQuotedText(const RegValue& value) {
  const std::string& d = value.data;
  // Any other REG_SZ, such as one with an inner NUL or a line break, falls through to the
  // hex(type) form.
  return value.type == REG_SZ && !d.empty() && d.back() == '\0' &&
         d.find('\0') == d.size() - 1 && d.find_first_of("\r\n") == std::string::npos;
}

std::string HexText(const std::string& start, const std::string& bytes) {
  std::string out = start;
  size_t lineLength = out.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(bytes[i]));
    out += byte;
    lineLength += 2;
    if (i + 1 == bytes.size()) break;
    out += ',';
    ++lineLength;
    // Each byte adds three characters. With a start of 8 characters, the 23rd byte's comma brings
    // the line to 77, so the line breaks there with a backslash and continues indented by two,
    // which the parser reads as a continuation.
    if (lineLength >= kHexLineWidth) {
      out += "\\";
      out += kLineEnd;
      out += "  ";
      lineLength = 2;
    }
  }
  return out;
}

std::string ValueText(const RegValue& value) {
  if (value.sourceText) return *value.sourceText;
  std::string start = value.name.empty() ? "@=" : Quoted(value.name) + "=";
  if (FitsQuotedText(value)) {
    return start + Quoted(std::string_view(value.data).substr(0, value.data.size() - 1));
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    uint32_t number = 0;
    // Bytes are read from last to first: 2c 01 00 00 gives 0x12c, written as "dword:0000012c".
    for (int i = 3; i >= 0; --i) number = number * 256 + static_cast<unsigned char>(value.data[i]);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", number);
    return start + "dword:" + digits;
  }
  // Any other type is written as "hex(<type in hex>):", which HexValue reads back to the same
  // type.
  if (value.type == REG_BINARY) return HexText(start + "hex:", value.data);
  char type[16];
  std::snprintf(type, sizeof type, "%x", value.type);
  return HexText(start + "hex(" + type + "):", value.data);
}

void AddLines(const std::vector<std::string>& lines, std::string& out) {
  for (const auto& line : lines) {
    out += line;
    out += kLineEnd;
  }
}

// A key with no values and no comments of its own needs no [key] line while
// a key below it has one: reading a [key] line makes every missing level of
// its path, as the registry editor's import does. A line for every level
// would repeat the whole path once per level, and a deep key's text would
// grow with the square of its depth; so only keys with something of their
// own, and keys with nothing below them, get a line.
bool NeedsSection(const RegKey& key, bool isRoot) {
  // The root's comments are written at the end by FormatHive, so the root needs a line only for
  // its values.
  if (isRoot) return !key.Values().empty();
  // For the seed, SOFTWARE and ODBC get no line, while the empty leaf "ODBC Data Sources" gets one
  // so that it survives reading.
  return !key.Values().empty() || !key.Comments().empty() || key.Subkeys().empty();
}

// `path` is the key's path; it is grown for each subkey and given back as it
// was, so no level copies the path above it.
void FormatKey(const RegKey& key, std::string& path, bool isRoot, std::string& out) {
  if (NeedsSection(key, isRoot)) {
    if (!isRoot) AddLines(key.Comments(), out);
    out += '[';
    out += path;
    out += ']';
    out += kLineEnd;
    for (const auto& value : key.Values()) {
      AddLines(value.comments, out);
      out += ValueText(value);
      out += kLineEnd;
    }
    out += kLineEnd;
  }
  const size_t length = path.size();
  for (const auto& subkey : key.Subkeys()) {
    path += '\\';
    path += subkey->Name();
    FormatKey(*subkey, path, false, out);
    path.resize(length);
  }
}

}  // namespace

std::unique_ptr<RegKey> ParseHive(std::string_view text, const std::string& fileName) {
  return Parser(text, fileName).Parse();
}

std::string FormatHive(const RegKey& root) {
  std::string out(kHeader);
  out += kLineEnd;
  out += kLineEnd;
  std::string path(kRootName);
  FormatKey(root, path, true, out);
  // The root's trailing comments come last, where Parser picks them up again.
  AddLines(root.Comments(), out);
  return out;
}

}  // namespace platform::registry
