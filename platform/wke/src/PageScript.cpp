#include "PageScript.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <algorithm>

namespace wke {
namespace {

// Owns its text. Newline, Bad and End carry none. Bad marks input the lexer could not read; no
// statement form accepts it, so the statement around it is skipped.
struct Token {
    enum class Kind { Name, String, Number, Punct, Newline, Bad, End };
    Kind kind = Kind::End;
    std::wstring text;  // Name: dotted name; String: value; Number: printed value; Punct: the character
};

// Everything from 0x80 up counts as a letter, so function names in Chinese and other scripts stay
// whole.
bool IsNameStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'$' || c >= 0x80;
}
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsNameChar(wchar_t c) { return IsNameStart(c) || IsDigit(c); }
bool IsNewline(wchar_t c) { return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029; }

// Returns -1 for a non-digit, which callers use both as the end of a run and as an error.
int HexDigit(wchar_t c)
{
    if (IsDigit(c))
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Single-use scanner: i_ only moves forward, and src_ is a reference, so the source must outlive
// the Lexer. The tokens hold copies and may outlive both.
class Lexer {
public:
    explicit Lexer(const std::wstring& src) : src_(src) {}

    // The list ends with exactly one End token, which StatementParser::Peek relies on.
    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        for (;;) {
            Token t = Next();
            const bool end = t.kind == Token::Kind::End;
            tokens.push_back(std::move(t));
            if (end)
                return tokens;
        }
    }

private:
    Token Make(Token::Kind kind, std::wstring text = {})
    {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        return t;
    }

    // Skips blanks and comments until a token starts, then picks the reader by the first
    // character. A character that fits nothing else becomes a one-character Punct, so the scan
    // moves on.
    Token Next()
    {
        const size_t n = src_.size();
        while (i_ < n) {
            const wchar_t c = src_[i_];
            if (IsNewline(c)) {
                ++i_;
                return Make(Token::Kind::Newline);
            }
            if (c <= L' ' || c == 0xA0 || c == 0xFEFF) {
                ++i_;
            } else if (src_.compare(i_, 2, L"//") == 0) {
                while (i_ < n && !IsNewline(src_[i_]))
                    ++i_;
            } else if (src_.compare(i_, 2, L"/*") == 0) {
                // An unclosed comment runs to the end of the source. As in JavaScript, a comment
                // that spans lines counts as a line end, so two calls separated only by such a
                // comment are two statements.
                const size_t end = src_.find(L"*/", i_ + 2);
                const size_t stop = end == std::wstring::npos ? n : end + 2;
                bool newline = false;
                for (size_t k = i_; k < stop; ++k)
                    newline = newline || IsNewline(src_[k]);
                i_ = stop;
                if (newline)
                    return Make(Token::Kind::Newline);
            } else {
                break;
            }
        }
        if (i_ >= n)
            return Make(Token::Kind::End);

        const wchar_t c = src_[i_];
        if (IsNameStart(c)) {
            std::wstring name;
            for (;;) {
                while (i_ < n && IsNameChar(src_[i_]))
                    name += src_[i_++];
                // A dot joins the name only when another name part follows directly, so
                // window.location.href is one token, while the dot in "f." is left as Punct.
                if (i_ + 1 < n && src_[i_] == L'.' && IsNameStart(src_[i_ + 1])) {
                    name += src_[i_++];
                    continue;
                }
                return Make(Token::Kind::Name, name);
            }
        }
        if (IsDigit(c) || (c == L'.' && i_ + 1 < n && IsDigit(src_[i_ + 1])))
            return Number();
        if (c == L'"' || c == L'\'')
            return String(c);
        if (c == L'`') {  // template literals are not run; skip to the closing backtick
            const size_t end = src_.find(L'`', i_ + 1);
            i_ = end == std::wstring::npos ? n : end + 1;
            return Make(Token::Kind::Bad);
        }
        ++i_;
        return Make(Token::Kind::Punct, std::wstring(1, c));
    }

    // Reads a hexadecimal or decimal literal and stores its printed text: 0x1F becomes "31", 1e3
    // becomes "1000" and 1.50 becomes "1.5".
    Token Number()
    {
        const size_t n = src_.size();
        const size_t start = i_;
        double value;
        if (src_.compare(i_, 2, L"0x") == 0 || src_.compare(i_, 2, L"0X") == 0) {
            i_ += 2;
            value = 0;
            while (i_ < n && HexDigit(src_[i_]) >= 0)
                value = value * 16 + HexDigit(src_[i_++]);
        } else {
            while (i_ < n && (IsDigit(src_[i_]) || src_[i_] == L'.'))
                ++i_;
            if (i_ < n && (src_[i_] == L'e' || src_[i_] == L'E')) {
                size_t k = i_ + 1;
                if (k < n && (src_[k] == L'+' || src_[k] == L'-'))
                    ++k;
                // The exponent is taken only when a digit follows. For "1e+" i_ stays on the e,
                // and the check after the literal then returns Bad.
                if (k < n && IsDigit(src_[k])) {
                    i_ = k;
                    while (i_ < n && IsDigit(src_[i_]))
                        ++i_;
                }
            }
            const std::wstring text = src_.substr(start, i_ - start);
            wchar_t* end = nullptr;
            value = wcstod(text.c_str(), &end);
            // wcstod stops early on text such as 1.2.3, which the loop above gathered whole.
            if (!end || *end != 0)
                return Make(Token::Kind::Bad);
        }
        // A number run together with a name, such as 12px, is not a literal.
        if (i_ < n && IsNameChar(src_[i_]))
            return Make(Token::Kind::Bad);
        return Make(Token::Kind::Number, NumberToText(value));
    }

    // Called with i_ on the opening quote. Returns the value with its escapes resolved; the other
    // kind of quote is ordinary text inside. An unescaped line end or the end of the source gives
    // Bad.
    Token String(wchar_t quote)
    {
        const size_t n = src_.size();
        std::wstring value;
        ++i_;
        while (i_ < n) {
            const wchar_t c = src_[i_++];
            if (c == quote)
                return Make(Token::Kind::String, value);
            if (IsNewline(c))
                break;
            if (c != L'\\') {
                value += c;
                continue;
            }
            if (i_ >= n)
                break;
            const wchar_t e = src_[i_++];
            switch (e) {
            case L'n': value += L'\n'; break;
            case L'r': value += L'\r'; break;
            case L't': value += L'\t'; break;
            case L'b': value += L'\b'; break;
            case L'f': value += L'\f'; break;
            case L'v': value += L'\v'; break;
            case L'0':
                // With a digit after it, \0 would be an octal escape, which is refused.
                if (i_ < n && IsDigit(src_[i_]))
                    return Bad();
                value += L'\0';
                break;
            case L'x': {
                // Both digits must lie inside the source. \x41 gives 4 * 16 + 1 = 65, the letter
                // A.
                const int h = i_ + 1 < n ? HexDigit(src_[i_]) : -1;
                const int l = i_ + 1 < n ? HexDigit(src_[i_ + 1]) : -1;
                if (h < 0 || l < 0)
                    return Bad();
                value += static_cast<wchar_t>(h * 16 + l);
                i_ += 2;
                break;
            }
            case L'u':
                if (!UnicodeEscape(value))
                    return Bad();
                break;
            case L'\r':
                // A carriage return and line feed after the backslash are one continuation;
                // otherwise the line feed would end the string as an error.
                if (i_ < n && src_[i_] == L'\n')
                    ++i_;
                break;
            case L'\n':
            case 0x2028:
            case 0x2029:
                break;  // line continuation
            default:
                value += e;
            }
        }
        return Bad();
    }

    // Called with i_ just after the u. Accepts four digits or a code point in braces and returns
    // false on malformed input, which makes the caller drop the literal. A surrogate pair written
    // as two escapes works too, since each half is appended as its own unit.
    bool UnicodeEscape(std::wstring& value)
    {
        const size_t n = src_.size();
        unsigned long cp = 0;
        if (i_ < n && src_[i_] == L'{') {
            size_t k = i_ + 1;
            // The limit on cp keeps a long run of digits from overflowing it; the check below then
            // refuses the value, as it does empty or unclosed braces.
            while (k < n && HexDigit(src_[k]) >= 0 && cp <= 0x10FFFF)
                cp = cp * 16 + HexDigit(src_[k++]);
            if (k == i_ + 1 || k >= n || src_[k] != L'}' || cp > 0x10FFFF)
                return false;
            i_ = k + 1;
        } else {
            for (int k = 0; k < 4; ++k) {
                const int d = i_ < n ? HexDigit(src_[i_]) : -1;
                if (d < 0)
                    return false;
                cp = cp * 16 + d;
                ++i_;
            }
        }
        // wchar_t has 16 bits on Windows, so a larger code point becomes a surrogate pair: 0x1F600
        // - 0x10000 = 0xF600, which gives 0xD83D and 0xDE00.
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            value += static_cast<wchar_t>(0xD800 + (cp >> 10));
            value += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            value += static_cast<wchar_t>(cp);
        }
        return true;
    }

    // Skips the rest of the line, so that the remains of a broken string are not read as code. The
    // line end itself stays for Next to return.
    Token Bad()
    {
        while (i_ < src_.size() && !IsNewline(src_[i_]))
            ++i_;
        return Make(Token::Kind::Bad);
    }

    const std::wstring& src_;
    size_t i_ = 0;
};

// Matches whole names only, so location.hash is not taken for a navigation.
bool IsLocation(const std::wstring& name)
{
    for (const wchar_t* n : {L"location", L"location.href", L"window.location", L"window.location.href",
                             L"document.location", L"document.location.href", L"self.location",
                             L"self.location.href", L"top.location", L"top.location.href"})
        if (name == n)
            return true;
    return false;
}

bool IsLocationCall(const std::wstring& name)
{
    for (const wchar_t* prefix : {L"", L"window.", L"document.", L"self.", L"top."})
        for (const wchar_t* method : {L"location.assign", L"location.replace"})
            if (name == std::wstring(prefix) + method)
                return true;
    return false;
}

// Without this check, "if (1)" at a line end would be recorded as a call to a function named "if".
bool IsKeyword(const std::wstring& name)
{
    for (const wchar_t* k : {L"if", L"else", L"for", L"while", L"do", L"switch", L"case", L"function", L"return",
                             L"var", L"let", L"const", L"new", L"delete", L"typeof", L"void", L"with", L"try",
                             L"catch", L"finally", L"throw", L"class", L"in", L"instanceof", L"yield", L"await"})
        if (name == k)
            return true;
    return false;
}

class StatementParser {
public:
    explicit StatementParser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    std::vector<ScriptStatement> Run()
    {
        std::vector<ScriptStatement> out;
        while (Peek().kind != Token::Kind::End) {
            if (IsTerminator(Peek())) {
                ++pos_;
                continue;
            }
            const size_t start = pos_;
            ScriptStatement statement;
            // A statement counts only when a terminator or the end follows. In location.href = 'a'
            // + b the assignment parses up to 'a', but the + rejects it, so no navigation to a
            // partial address is recorded.
            if (Statement(statement) && IsEnd(Peek())) {
                out.push_back(std::move(statement));
                continue;
            }
            // Going back lets SkipStatement count brackets from the beginning; from inside an
            // argument list it would miss the opening one.
            pos_ = start;
            SkipStatement();
        }
        return out;
    }

private:
    // Looking past the end yields the End token, so lookahead needs no bounds check. t_ must not
    // be empty.
    const Token& Peek(size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
    // The kind is tested first because the text of other tokens may be empty.
    static bool IsPunct(const Token& t, wchar_t c) { return t.kind == Token::Kind::Punct && t.text[0] == c; }
    static bool IsTerminator(const Token& t) { return t.kind == Token::Kind::Newline || IsPunct(t, L';'); }
    static bool IsEnd(const Token& t) { return IsTerminator(t) || t.kind == Token::Kind::End; }

    bool Statement(ScriptStatement& s)
    {
        // Labels, as in onclick="javascript:f('x')", and "return" before a call (return f('x')
        // runs the call) are passed over, however many there are.
        for (;;) {
            if (Peek().kind != Token::Kind::Name)
                return false;
            if (IsPunct(Peek(1), L':')) {
                pos_ += 2;
                continue;
            }
            if (Peek().text != L"return")
                break;
            if (Peek(1).kind == Token::Kind::Name && Peek(1).text == L"false" && IsEnd(Peek(2))) {
                pos_ += 2;
                s.kind = ScriptStatement::Kind::ReturnFalse;
                return true;
            }
            ++pos_;
        }
        const std::wstring name = Peek().text;
        ++pos_;
        if (IsLocation(name) && IsPunct(Peek(), L'=') && !IsPunct(Peek(1), L'=')) {
            ++pos_;
            if (Peek().kind != Token::Kind::String)
                return false;
            s.kind = ScriptStatement::Kind::Navigate;
            s.target = Peek().text;
            ++pos_;
            return true;
        }
        if (IsKeyword(name) || !IsPunct(Peek(), L'('))
            return false;
        ++pos_;
        std::vector<std::wstring> args;
        if (IsPunct(Peek(), L')')) {
            ++pos_;
        } else {
            for (;;) {
                std::wstring value;
                if (!Literal(value))
                    return false;
                args.push_back(std::move(value));
                if (IsPunct(Peek(), L',')) {
                    ++pos_;
                } else if (IsPunct(Peek(), L')')) {
                    ++pos_;
                    break;
                } else {
                    return false;
                }
            }
        }
        if (IsLocationCall(name)) {
            if (args.size() != 1)
                return false;
            s.kind = ScriptStatement::Kind::Navigate;
            s.target = args[0];
            return true;
        }
        s.kind = ScriptStatement::Kind::Call;
        s.target = name.compare(0, 7, L"window.") == 0 ? name.substr(7) : name;
        s.arguments = std::move(args);
        return true;
    }

    // Accepts a string, or a number with an optional sign, and moves past it. Variables, true,
    // null and nested calls are refused, which makes the whole call fail.
    bool Literal(std::wstring& value)
    {
        const Token& t = Peek();
        if (t.kind == Token::Kind::String) {
            value = t.text;
            ++pos_;
            return true;
        }
        if ((IsPunct(t, L'-') || IsPunct(t, L'+')) && Peek(1).kind == Token::Kind::Number) {
            // JavaScript prints negative zero as 0, so -0 gives "0", while -5 gives "-5" and +5
            // gives "5".
            const bool negative = IsPunct(t, L'-') && Peek(1).text != L"0";
            value = (negative ? L"-" : L"") + Peek(1).text;
            pos_ += 2;
            return true;
        }
        if (t.kind == Token::Kind::Number) {
            value = t.text;
            ++pos_;
            return true;
        }
        return false;
    }

    // Skips to the end of the statement: a ";" or line end outside brackets, or the end of a
    // top-level block.
    void SkipStatement()
    {
        int depth = 0;
        while (Peek().kind != Token::Kind::End) {
            const Token& t = Peek();
            ++pos_;
            if (IsPunct(t, L'(') || IsPunct(t, L'[') || IsPunct(t, L'{')) {
                ++depth;
            } else if (IsPunct(t, L')') || IsPunct(t, L']') || IsPunct(t, L'}')) {
                // Depth stops at zero, so a stray closing bracket does not hide later terminators.
                depth = depth > 0 ? depth - 1 : 0;
                // In function f() { g('x'); } the inner semicolon is at depth 1 and the final
                // brace ends the skip. In (function() { })(); the brace closes at depth 1, so the
                // skip goes on to the last semicolon.
                if (depth == 0 && IsPunct(t, L'}'))
                    return;
            } else if (depth == 0 && IsTerminator(t)) {
                return;
            }
        }
    }

    std::vector<Token> t_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<ScriptStatement> ParseScript(const std::wstring& source)
{
    return StatementParser(Lexer(source).Run()).Run();
}

std::wstring NumberToText(double value)
{
    // Special values are settled before any formatting. A literal such as 1e999 overflows to
    // infinity and prints as "Infinity"; negative zero equals 0 and prints as "0".
    if (isnan(value))
        return L"NaN";
    if (isinf(value))
        return value < 0 ? L"-Infinity" : L"Infinity";
    if (value == 0)
        return L"0";
    wchar_t buf[64];
    // Whole numbers below 1e21 print as plain digits, as in JavaScript; larger ones get an
    // exponent from the loop below.
    if (value == floor(value) && fabs(value) < 1e21) {
        swprintf(buf, 64, L"%.0f", value);
        return buf;
    }
    // Finds the shortest text that reads back as the same double: 3.14 is tried as 3 and 3.1
    // before 3.14 matches. Seventeen digits are enough for every double.
    for (int precision = 1; precision <= 17; ++precision) {
        swprintf(buf, 64, L"%.*g", precision, value);
        if (wcstod(buf, nullptr) == value)
            break;
    }
    std::wstring text = buf;
    const size_t e = text.find(L'e');
    if (e != std::wstring::npos) {  // C writes e-07, JavaScript e-7
        // Points past the e and its sign. The loop keeps at least one digit.
        size_t digits = e + 2;
        while (digits + 1 < text.size() && text[digits] == L'0')
            text.erase(digits, 1);
    }
    return text;
}

}  // namespace wke
