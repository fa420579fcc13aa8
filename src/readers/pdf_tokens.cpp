#include "readers/pdf_tokens.h"

namespace pdfsyntax {

namespace {

constexpr qint64 kIntMax = 2147483647;

// White space (PDF Reference 3.1.1, table 3.1).
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Delimiters (PDF Reference 3.1.1): they end a run of regular characters.
bool isDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Numbers (PDF Reference 3.2.2): an optional sign, digits with at most one
// period, at least one digit.
TokenKind numberKind(QByteArrayView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    bool period = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            digits = true;
        } else if (s[i] == '.' && !period) {
            period = true;
        } else {
            return TokenKind::Keyword;
        }
    }
    if (!digits)
        return TokenKind::Keyword;
    return period ? TokenKind::Real : TokenKind::Integer;
}

// A name's bytes without "/", "#xx" escapes decoded (PDF Reference 3.2.4).
QByteArray decodeName(QByteArrayView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '#' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.append(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.append(s[i]);
        }
    }
    return out;
}

// An integer token's value, kept within +-2^62 so that it never overflows.
qint64 saturatedInteger(QByteArrayView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    constexpr qint64 kCap = qint64(1) << 62;
    qint64 v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (v > (kCap - 9) / 10) {
            v = kCap;
            break;
        }
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

bool isKeyword(Tokenizer& t, const Token& tok, QByteArrayView word)
{
    return tok.kind == TokenKind::Keyword && t.bytes(tok) == word;
}

} // namespace

Tokenizer::Tokenizer(QByteArrayView text, qsizetype pos)
    : text_(text), pos_(pos < 0 ? 0 : (pos > text.size() ? text.size() : pos))
{
}

void Tokenizer::skipWhiteSpaceAndComments()
{
    const qsizetype n = text_.size();
    while (pos_ < n) {
        const char c = text_[pos_];
        if (isWhiteSpace(c)) {
            ++pos_;
        } else if (c == '%') {
            // A comment runs to the end of its line (PDF Reference 3.1.2).
            while (pos_ < n && text_[pos_] != '\r' && text_[pos_] != '\n')
                ++pos_;
        } else {
            return;
        }
    }
}

qsizetype Tokenizer::endOfRegular(qsizetype p) const
{
    while (p < text_.size() && !isWhiteSpace(text_[p]) && !isDelimiter(text_[p]))
        ++p;
    return p;
}

// Just after the ")" that balances the "(" at `open`, or -1 when the text
// ends first. A backslash takes the byte after it, so an escaped
// parenthesis is not counted (PDF Reference 3.2.3).
qsizetype Tokenizer::endOfLiteralString(qsizetype open) const
{
    qsizetype depth = 0;
    const qsizetype n = text_.size();
    for (qsizetype i = open; i < n; ++i) {
        const char c = text_[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

Token Tokenizer::next()
{
    skipWhiteSpaceAndComments();
    const qsizetype n = text_.size();
    Token t;
    t.from = pos_;
    t.to = pos_;
    if (pos_ >= n)
        return t;
    const char c = text_[pos_];
    qsizetype end = pos_ + 1;
    switch (c) {
    case '(': {
        const qsizetype e = endOfLiteralString(pos_);
        if (e < 0) {
            t.kind = TokenKind::Unterminated;
            end = n;
        } else {
            t.kind = TokenKind::LiteralString;
            end = e;
        }
        break;
    }
    case '<':
        if (pos_ + 1 < n && text_[pos_ + 1] == '<') {
            t.kind = TokenKind::DictOpen;
            end = pos_ + 2;
        } else {
            const qsizetype close = text_.indexOf('>', pos_ + 1);
            if (close < 0) {
                t.kind = TokenKind::Unterminated;
                end = n;
            } else {
                t.kind = TokenKind::HexString;
                end = close + 1;
            }
        }
        break;
    case '>':
        if (pos_ + 1 < n && text_[pos_ + 1] == '>') {
            t.kind = TokenKind::DictClose;
            end = pos_ + 2;
        } else {
            t.kind = TokenKind::Stray;
        }
        break;
    case '[':
        t.kind = TokenKind::ArrayOpen;
        break;
    case ']':
        t.kind = TokenKind::ArrayClose;
        break;
    case ')': case '{': case '}':
        t.kind = TokenKind::Stray;
        break;
    case '/':
        t.kind = TokenKind::Name;
        end = endOfRegular(pos_ + 1);
        break;
    default:
        end = endOfRegular(pos_);
        t.kind = numberKind(text_.sliced(pos_, end - pos_));
        break;
    }
    t.to = end;
    pos_ = end;
    return t;
}

Token Tokenizer::peek()
{
    const qsizetype p = pos_;
    const Token t = next();
    pos_ = p;
    return t;
}

Value readValue(Tokenizer& t)
{
    Value v;
    const qsizetype start = t.pos();
    const Token tok = t.next();
    switch (tok.kind) {
    case TokenKind::End:
    case TokenKind::DictClose:
        t.seek(start);
        return v;
    case TokenKind::Unterminated:
        return v;
    case TokenKind::LiteralString:
    case TokenKind::HexString:
        v.kind = tok.kind == TokenKind::LiteralString ? Value::Kind::LiteralString : Value::Kind::HexString;
        v.bytes = t.text().sliced(tok.from + 1, tok.to - tok.from - 2).toByteArray();
        return v;
    case TokenKind::Name:
        v.kind = Value::Kind::Name;
        v.bytes = decodeName(t.text().sliced(tok.from + 1, tok.to - tok.from - 1));
        return v;
    case TokenKind::Real:
        v.kind = Value::Kind::Real;
        v.bytes = t.bytes(tok).toByteArray();
        return v;
    case TokenKind::Keyword:
        v.kind = Value::Kind::Keyword;
        v.bytes = t.bytes(tok).toByteArray();
        return v;
    case TokenKind::Integer: {
        v.kind = Value::Kind::Integer;
        v.bytes = t.bytes(tok).toByteArray();
        v.number = saturatedInteger(v.bytes);
        // "n g R" (PDF Reference 3.2.9): two unsigned integers and "R".
        const qsizetype after = t.pos();
        const Token g = t.next();
        if (g.kind == TokenKind::Integer && isDigit(t.text()[tok.from]) && isDigit(t.text()[g.from])) {
            const Token r = t.next();
            if (isKeyword(t, r, "R")) {
                v.kind = Value::Kind::Reference;
                v.generation = saturatedInteger(t.bytes(g));
                return v;
            }
        }
        t.seek(after);
        return v;
    }
    case TokenKind::DictOpen:
    case TokenKind::ArrayOpen: {
        // Stepped over whole: opening and closing tokens of both kinds are
        // counted together, so a damaged nesting still ends.
        v.kind = Value::Kind::Other;
        qsizetype depth = 1;
        while (depth > 0) {
            const Token in = t.next();
            if (in.kind == TokenKind::End || in.kind == TokenKind::Unterminated)
                return Value{};
            if (in.kind == TokenKind::DictOpen || in.kind == TokenKind::ArrayOpen)
                ++depth;
            else if (in.kind == TokenKind::DictClose || in.kind == TokenKind::ArrayClose)
                --depth;
        }
        return v;
    }
    case TokenKind::ArrayClose:
    case TokenKind::Stray:
        v.kind = Value::Kind::Other;
        return v;
    }
    return v;
}

void readDictionary(QByteArrayView text, const std::function<bool(const QByteArray& key, const Value& value)>& entry)
{
    Tokenizer t(text);
    // What comes before the dictionary: the object's header, or nothing.
    while (true) {
        const Token tok = t.peek();
        if (tok.kind == TokenKind::End || tok.kind == TokenKind::Unterminated)
            return;
        if (tok.kind == TokenKind::DictOpen) {
            t.next();
            break;
        }
        if (tok.kind == TokenKind::Name)
            break;
        if (isKeyword(t, tok, "endobj") || isKeyword(t, tok, "stream"))
            return;
        if (tok.kind == TokenKind::DictClose)
            t.next();
        else
            readValue(t);
    }
    while (true) {
        const Token tok = t.peek();
        switch (tok.kind) {
        case TokenKind::End:
        case TokenKind::Unterminated:
        case TokenKind::DictClose:
        case TokenKind::Keyword:
            // A keyword where a key should be ("endobj", "stream", the next
            // object's "obj"): the dictionary was left unclosed.
            return;
        case TokenKind::Name: {
            t.next();
            const QByteArray key = decodeName(t.text().sliced(tok.from + 1, tok.to - tok.from - 1));
            const Value v = readValue(t);
            if (v.kind == Value::Kind::None)
                continue; // the next token ends the dictionary
            if (v.kind == Value::Kind::Keyword && v.bytes != "true" && v.bytes != "false" && v.bytes != "null")
                return;
            if (!entry(key, v))
                return;
            break;
        }
        default:
            // Not a key: stepped over as a value.
            readValue(t);
            break;
        }
    }
}

std::optional<Value> readIndirectObject(QByteArrayView text, qint64 number)
{
    Tokenizer t(text);
    const Token n = t.next();
    const Token g = t.next();
    const Token obj = t.next();
    if (n.kind != TokenKind::Integer || g.kind != TokenKind::Integer || !isKeyword(t, obj, "obj"))
        return std::nullopt;
    const auto objectNumber = integerOf(t.bytes(n));
    if (!objectNumber || *objectNumber != number)
        return std::nullopt;
    Value v = readValue(t);
    if (v.kind == Value::Kind::None)
        return std::nullopt;
    return v;
}

std::optional<qint64> integerOf(QByteArrayView token)
{
    if (numberKind(token) != TokenKind::Integer)
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        ++i;
    }
    qint64 v = 0;
    for (; i < token.size(); ++i) {
        v = v * 10 + (token[i] - '0');
        if (v > kIntMax + 1)
            return std::nullopt;
    }
    v = negative ? -v : v;
    if (v > kIntMax || v < -kIntMax - 1)
        return std::nullopt;
    return v;
}

} // namespace pdfsyntax
